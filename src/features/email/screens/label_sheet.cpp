/*
 * Lets the user tick the labels of one mail thread, add a new label to its mailbox, and hand the
 * outcome to a callback. The chosen ids live in a list that starts from the thread's own ids; the
 * check boxes are a view of it, rebuilt from that list and the label list after each successful
 * creation. Creation runs as a coroutine that may outlive the sheet, so it holds a guarded
 * pointer. Apply and cancel both end in one signal, sent at most once, which delivers the ids or
 * nothing and then closes the bottom sheet.
 */
#include "features/email/screens/label_sheet.h"

#include "features/email/api/email_actions.h"
#include "features/email/widgets/mail_palette.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

// The thread is declared before the two lists in the class, so it is initialised first and they
// copy from the member, not from the moved-from parameter.
LabelSheet::LabelSheet(EmailThread thread, QWidget* parent)
    : state::ConsumerWidget(parent), thread_(std::move(thread)), on_(thread_.labelIds), labels_(thread_.labels)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* title = new QLabel(QStringLiteral("Etiquetar como"), this);
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPointSize(18);
    title->setFont(tf);
    layout->addWidget(title);
    // The label rows scroll when there are more than fit, so that the name
    // field and the buttons stay in view.
    auto* rowsArea = new QScrollArea(this);
    rowsArea->setObjectName(QStringLiteral("labelRows"));
    rowsArea->setFrameShape(QFrame::NoFrame);
    rowsArea->setWidgetResizable(true);
    rowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rowsWidget = new QWidget(rowsArea);
    rowsWidget->setAutoFillBackground(false);
    rows_ = new QVBoxLayout(rowsWidget);
    rows_->setContentsMargins(0, 0, 0, 0);
    // This stretch must stay the last item: fillRows() removes the items before it and inserts new
    // rows ahead of it.
    rows_->addStretch(1);
    rowsArea->setWidget(rowsWidget);
    rowsArea->viewport()->setAutoFillBackground(false);
    layout->addWidget(rowsArea, 1);

    auto* createRow = new QHBoxLayout;
    name_ = new QLineEdit(this);
    name_->setPlaceholderText(QStringLiteral("Nueva etiqueta"));
    name_->setMaxLength(40);
    connect(name_, &QLineEdit::returnPressed, this, &LabelSheet::create);
    createRow->addWidget(name_, 1);
    createButton_ = new QToolButton(this);
    createButton_->setIcon(ui::makeIcon(ui::Icon::add, mail::muted()));
    createButton_->setToolTip(QStringLiteral("Crear etiqueta"));
    connect(createButton_, &QToolButton::clicked, this, &LabelSheet::create);
    createRow->addWidget(createButton_);
    // While a label is being created the button gives way to a spinner.
    busyIndicator_ = new ui::ProgressCircle(20, 2, mail::blue(), this);
    busyIndicator_->setFixedSize(20, 20);
    busyIndicator_->hide();
    createRow->addWidget(busyIndicator_);
    layout->addLayout(createRow);
    error_ = new QLabel(this);
    error_->setTextFormat(Qt::PlainText);
    QPalette ep = error_->palette();
    ep.setColor(QPalette::WindowText, mail::red());
    error_->setPalette(ep);
    error_->hide();
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton->setFlat(true);
    connect(cancelButton, &QPushButton::clicked, this, &LabelSheet::cancel);
    auto* applyButton = new QPushButton(QStringLiteral("Aplicar"), this);
    applyButton->setMinimumSize(64, 40);
    applyButton->setDefault(true);
    connect(applyButton, &QPushButton::clicked, this, &LabelSheet::apply);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);
    layout->addLayout(buttons);
    fillRows();
}

QString LabelSheet::errorText() const
{
    // A non-empty text counts even while the label is not visible, as when the sheet itself has
    // not been shown.
    return error_->isVisible() || !error_->text().isEmpty() ? error_->text() : QString();
}

void LabelSheet::fillRows()
{
    // Everything but the closing stretch goes.
    while (rows_->count() > 1) {
        // takeAt() hands over the layout item but not its widget, so each is disposed of
        // separately; the widget goes once control is back in the event loop.
        QLayoutItem* item = rows_->takeAt(0);
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    QWidget* holder = rows_->parentWidget();
    if (labels_.isEmpty()) {
        rows_->insertWidget(0, new QLabel(QStringLiteral("Este buzón aún no tiene etiquetas."), holder));
        return;
    }
    int at = 0;
    for (const EmailLabel& l : labels_) {
        auto* box = new QCheckBox(l.name, holder);
        box->setIcon(ui::makeIcon(ui::Icon::label, QColor::fromRgba(l.swatch())));
        // Set before the connection below, so filling the rows does not call setChecked() and
        // alter the list being read.
        box->setChecked(on_.contains(l.id));
        const QString id = l.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { setChecked(id, on); });
        rows_->insertWidget(at++, box);
    }
}

void LabelSheet::setChecked(const QString& id, bool on)
{
    // Keeps ids unique and in the order checked: with [a, b], checking a again changes nothing,
    // while unchecking and rechecking it gives [b, a]. Ids that have no row stay in the list and
    // are returned too.
    if (on && !on_.contains(id))
        on_ << id;
    else if (!on)
        on_.removeAll(id);
}

void LabelSheet::create()
{
    const QString name = name_->text().trimmed();
    // The busy flag also covers Return in the name field, so a second creation cannot start while
    // one is pending.
    if (name.isEmpty() || busy_)
        return;
    busy_ = true;
    error_->clear();
    error_->hide();
    name_->setEnabled(false);
    createButton_->hide();
    busyIndicator_->show();
    createStep(QPointer<LabelSheet>(this), thread_.address.id, name);
}

// The parameters are taken by value because the coroutine still needs its own copies after it
// suspends.
QCoro::Task<void> LabelSheet::createStep(QPointer<LabelSheet> self, QString addressId, QString name)
{
    std::optional<QString> failure;
    std::optional<EmailLabel> made;
    try {
        state::Container* c = self ? self->container() : nullptr;
        if (!c)
            co_return;
        // The shared pointer held here keeps the actions object alive across the await.
        const std::shared_ptr<const EmailActions> actions = c->read(emailActionsProvider);
        made = co_await actions->createLabel(addressId, name);
    } catch (const EmailError& e) {
        failure = e.message();
    } catch (...) {
        failure = QStringLiteral("No se pudo crear la etiqueta.");
    }
    // The sheet may have been destroyed or closed during the await, so its members are touched
    // only after this check.
    if (!self || self->done_)
        co_return;
    if (made) {
        self->labels_ << *made;
        // The id is added before the rows are rebuilt, since fillRows() takes each box's state
        // from the list; the new label thus appears ticked. On failure the typed name is kept for
        // another try.
        self->setChecked(made->id, true);
        self->name_->clear();
        self->fillRows();
    } else if (failure) {
        self->error_->setText(*failure);
        self->error_->show();
    }
    self->busy_ = false;
    self->name_->setEnabled(true);
    self->busyIndicator_->hide();
    self->createButton_->show();
}

void LabelSheet::apply()
{
    if (done_)
        return;
    // Set before the signal, because its handlers close the bottom sheet and may lead back into
    // cancel(), which must then do nothing.
    done_ = true;
    emit finished(on_);
}

void LabelSheet::cancel()
{
    if (done_)
        return;
    done_ = true;
    emit finished(std::nullopt);
}

LabelSheet* LabelSheet::open(QWidget* anchor, const EmailThread& thread,
                             std::function<void(std::optional<QStringList>)> done)
{
    auto* sheet = new LabelSheet(thread);
    auto* bottom = new ui::BottomSheet(anchor, new mail::MailView(sheet));
    QPointer<ui::BottomSheet> guard(bottom);
    // The callback runs before the sheet is closed; the guard covers the case where it destroys
    // the bottom sheet.
    connect(sheet, &LabelSheet::finished, bottom, [guard, done](std::optional<QStringList> ids) {
        if (done)
            done(ids);
        if (guard)
            guard->finish(false);
    });
    // A dismissal is turned into cancel(), so the callback gets nothing, just as with the button;
    // after an apply it has no effect.
    connect(bottom, &ui::BottomSheet::finished, sheet, [sheet](bool dismissed) {
        if (dismissed)
            sheet->cancel();
    });
    return sheet;
}

} // namespace qm
