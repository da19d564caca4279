/*
 * Lists a board's labels and lets the user create, edit and delete them. Creating and editing
 * share one form in a bottom sheet, which calls the board's label notifier and emits done() so
 * that the screen closes the sheet. Deleting is optimistic: the id goes into deleting_,
 * applyList() hides the row at once, and the request then runs on its own. rebuild() keeps the
 * provider's last list in held_, and what is shown is held_ without the ids in deleting_. A failed
 * deletion takes its id out again, which brings the row back.
 */
#include "features/settings/screens/labels_screen.h"

#include "shared/navigation/page_navigation.h"
#include "features/settings/state/board_labels_notifier.h"
#include "shared/colors/hex_color.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/failure_snack.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/label_chip.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kPadX = 16;
constexpr int kDot = 24;
constexpr int kButton = 32;
constexpr int kSwatch = 36;
const char* const kDefaultColor = "#61BD4F";

// Text that is not a usable hex colour is drawn grey, so a label with a bad or empty colour still
// gets a visible dot.
QColor drawnColor(const QString& text)
{
    return hexColorOr(text, QColor::fromRgba(theme::named::grey));
}

// One colour choice: a filled circle; the chosen one wears a white ring, a
// glow in its own colour and a white check.
class ColorSwatch : public QAbstractButton {
public:
    ColorSwatch(const QString& color, QWidget* parent) : QAbstractButton(parent)
    {
        // The button's text is never painted as text: it carries the colour, which paintEvent()
        // draws and selectColor() compares.
        setText(color);
        setAccessibleName(color);
        setCheckable(true);
        // The 8 extra pixels leave 4 on each side of the 36 pixel circle, room for the glow and
        // the focus ring.
        setFixedSize(kSwatch + 8, kSwatch + 8);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = drawnColor(text());
        const QRectF circle(4, 4, kSwatch, kSwatch);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::withAlpha(c, 0.35));
            // Grown by 4 on each side, the glow is (0, 0, 44, 44) and fills the widget exactly. It
            // is drawn before the circle, so only its rim stays visible.
            p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(circle);
        if (isChecked()) {
            p.setPen(QPen(Qt::white, 3));
            p.setBrush(Qt::NoBrush);
            // The inset is half the pen's width of 3, which puts the ring's outer edge on the edge
            // of the circle.
            p.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
            ui::paintIcon(p, ui::Icon::check, circle.adjusted(9, 9, -9, -9), Qt::white);
        }
        if (hasFocus()) {
            p.setPen(QPen(theme::currentTheme().colors.primary, 2));
            p.setBrush(Qt::NoBrush);
            // Grown by 3 with a pen of 2, the focus ring covers 2 to 4 pixels outside the circle
            // and ends at the widget's edge; a wider one would be clipped.
            p.drawEllipse(circle.adjusted(-3, -3, 3, 3));
        }
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Return and Enter pick the colour as well; other keys, Space among them, are left to the
        // base class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

const QStringList& labelColorChoices()
{
    // The first entry equals kDefaultColor, so the form for a new label opens with the first
    // swatch checked. Changing one without the other would open it with a different swatch
    // checked, or none.
    static const QStringList colors{"#61BD4F", "#F2D600", "#FF9F1A", "#EB5A46", "#C377E0",
                                    "#0079BF", "#00C2E0", "#51E898", "#FF78CB", "#344563"};
    return colors;
}

// ---------------------------------------------------------------- model


QVariant LabelListModel::data(const QModelIndex& index, int role) const
{
    const Label* l = at(index);
    if (!l)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return l->name;
    case IdRole:
        return l->id;
    case ColorRole:
        return l->color;
    default:
        return {};
    }
}

// ---------------------------------------------------------------- delegate

QSize LabelRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width() > 0 ? option.rect.width() : 360, 56};
}

// The right-hand button of a row. For a row at 0,0 of 400 × 56, right() is 399 and the centre y is
// 27, so it is 32 × 32 at (351, 11).
QRect LabelRowDelegate::deleteRect(const QRect& row)
{
    return QRect(row.right() - kPadX - kButton, row.center().y() - kButton / 2, kButton, kButton);
}

QRect LabelRowDelegate::editRect(const QRect& row)
{
    // Shifted left by the button's width and a gap of 4: from x 351 to 315, so the two hit areas
    // never overlap.
    return deleteRect(row).translated(-kButton - 4, 0);
}

void LabelRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const theme::AppTheme& t = theme::currentTheme();
    const QRect row = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(row, theme::withAlpha(t.colors.onSurface, 0.05));
    painter->setPen(Qt::NoPen);
    painter->setBrush(drawnColor(index.data(LabelListModel::ColorRole).toString()));
    painter->drawEllipse(QRect(row.left() + kPadX, row.center().y() - kDot / 2, kDot, kDot));
    const int left = row.left() + kPadX + kDot + kPadX;
    const QRect edit = editRect(row);
    const QFont font = t.font(theme::TextRole::bodyLarge);
    painter->setFont(font);
    painter->setPen(t.colors.onSurface);
    // The name gets what is left between the dot and the edit button: in a 400 wide row at x 0
    // from 56 to 299, 243 pixels, and longer names end in an ellipsis.
    painter->drawText(QRect(left, row.top(), edit.left() - kPadX - left, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, edit.left() - kPadX - left));
    ui::paintIcon(*painter, ui::Icon::edit, QRectF(edit).adjusted(6, 6, -6, -6), t.colors.onSurfaceVariant);
    ui::paintIcon(*painter, ui::Icon::deleteOutline, QRectF(deleteRect(row)).adjusted(6, 6, -6, -6), t.colors.error);
    ui::paintRowDivider(*painter, row, index.row() == index.model()->rowCount() - 1);
    ui::paintRowFocus(*painter, row, (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Selected));
    painter->restore();
}

// ---------------------------------------------------------------- sheet

LabelFormSheet::LabelFormSheet(QString boardId, std::optional<Label> label, QWidget* parent)
    : QWidget(parent), boardId_(std::move(boardId)), label_(std::move(label))
{
    const theme::AppTheme& t = theme::currentTheme();
    const bool editing = label_.has_value();
    // A label without a colour starts from the default one. A colour outside the choices is kept
    // as it is, so saving without picking a swatch sends it back unchanged.
    selected_ = editing && !label_->color.isEmpty() ? label_->color : QString::fromLatin1(kDefaultColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);
    title_ = ui::plainText(editing ? QStringLiteral("Edit Label") : QStringLiteral("Create Label"),
                           t.font(theme::TextRole::titleLarge), t.colors.onSurface, this);
    layout->addWidget(title_);
    layout->addWidget(ui::plainText(QStringLiteral("Name"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, this));
    name_ = new QLineEdit(this);
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setText(editing ? label_->name : QString());
    layout->addWidget(name_);
    nameError_ = ui::plainText(QStringLiteral("Name is required"), t.font(theme::TextRole::bodySmall), t.colors.error, this);
    nameError_->hide();
    layout->addWidget(nameError_);
    // textEdited fires only for the user's own edits, not for setText(), which is why the
    // constructor draws the first preview itself at its end.
    connect(name_, &QLineEdit::textEdited, this, [this] {
        nameError_->hide();
        refreshPreview();
    });
    layout->addWidget(ui::plainText(QStringLiteral("Color"), t.font(theme::TextRole::labelLarge), t.colors.onSurface, this));
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(theme::spacing::xs);
    for (const QString& color : labelColorChoices()) {
        auto* swatch = new ColorSwatch(color, this);
        // Case is ignored so that a stored "#61bd4f" still checks the "#61BD4F" swatch.
        swatch->setChecked(color.compare(selected_, Qt::CaseInsensitive) == 0);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { selectColor(color); });
        swatches->addWidget(swatch);
        swatches_ << swatch;
    }
    swatches->addStretch(1);
    layout->addLayout(swatches);
    previewRow_ = new QWidget(this);
    previewLayout_ = new QVBoxLayout(previewRow_);
    previewLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(previewRow_);
    save_ = new MutationButton(editing ? QStringLiteral("Save Label") : QStringLiteral("Create Label"),
                               [this] { return save(); }, this);
    save_->setMinimumHeight(theme::AppTheme::filledButtonHeight);
    // Return goes through the button, so it does nothing while the button is disabled.
    connect(name_, &QLineEdit::returnPressed, save_, &QAbstractButton::click);
    layout->addWidget(save_);
    refreshPreview();
    setFocusProxy(name_);
}

QWidget* LabelFormSheet::preview() const
{
    // Null while no preview is shown, that is for a new label with an empty name.
    return previewRow_->findChild<LabelChip*>();
}

void LabelFormSheet::selectColor(const QString& color)
{
    selected_ = color;
    // Sets every swatch, the clicked one included: clicking a checkable button that is already
    // checked unchecks it first, and this checks it again. It also makes the swatches exclusive,
    // as they are in no button group.
    for (QAbstractButton* s : swatches_)
        s->setChecked(s->text() == color);
    refreshPreview();
}

void LabelFormSheet::refreshPreview()
{
    // The old widgets are deleted at once rather than later, so preview() can never find a chip of
    // the previous round.
    while (QLayoutItem* item = previewLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString text = name_->text();
    // A new label shows no preview until a name is typed. An existing one keeps it when the name
    // is cleared, with "Label" standing in for the text.
    if (text.isEmpty() && !label_)
        return;
    const theme::AppTheme& t = theme::currentTheme();
    previewLayout_->addWidget(ui::plainText(QStringLiteral("Preview:"), t.font(theme::TextRole::bodySmall),
                                            t.colors.onSurfaceVariant, previewRow_));
    previewLayout_->addWidget(new LabelChip(text.isEmpty() ? QStringLiteral("Label") : text, selected_, nullptr, false,
                                            LabelChipSize::medium, previewRow_),
                              0, Qt::AlignLeft);
}

QCoro::Task<void> LabelFormSheet::save()
{
    QPointer<LabelFormSheet> self(this);
    const QString name = name_->text().trimmed();
    // Checked after trimming, so a name of spaces alone is refused too. The message stays until
    // the next edit of the field.
    if (name.isEmpty()) {
        nameError_->show();
        co_return;
    }
    state::Container* c = ui::containerOrReport(this);
    if (!c)
        co_return;
    auto& notifier = c->notifier(boardLabelsProvider(boardId_));
    // Copied into the coroutine before the wait, so the choice of message afterwards does not
    // depend on label_.
    const bool editing = label_.has_value();
    try {
        if (editing)
            co_await notifier.updateLabel(label_->id, name, selected_);
        else
            co_await notifier.createLabel(name, selected_);
        // The form may have been closed and destroyed while the request ran; no member may be
        // touched then.
        if (!self)
            co_return;
        showSuccessSnack(self, editing ? QStringLiteral("Label updated") : QStringLiteral("Label created"));
        // Emitted last, because the screen answers it by closing the sheet that holds this form.
        // After an error it is not emitted, so the form stays open with its input.
        emit self->done();
    } catch (...) {
        const QString text = state::describeException(std::current_exception());
        if (self)
            showErrorSnack(self, text);
    }
}

// ---------------------------------------------------------------- screen

LabelsScreen::LabelsScreen(QString boardId, QWidget* parent) : ConsumerWidget(parent), boardId_(std::move(boardId))
{
    setObjectName(QStringLiteral("LabelsScreen"));
    const theme::AppTheme& t = theme::currentTheme();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame_ = new ui::PageFrame(QStringLiteral("Labels"), [this] { popFromPage(this); }, this);
    layout->addWidget(frame_);
    auto* add = new QToolButton(frame_);
    add->setIcon(ui::makeIcon(ui::Icon::add, t.colors.onSurface));
    add->setIconSize(QSize(24, 24));
    add->setAutoRaise(true);
    add->setToolTip(QStringLiteral("Create Label"));
    add->setAccessibleName(QStringLiteral("Create Label"));
    connect(add, &QToolButton::clicked, this, [this] { showLabelSheet(); });
    frame_->addAction(add);
    add_ = add;

    frame_->setEmptyView(new EmptyState(ui::Icon::label, QStringLiteral("No labels yet"),
                                        QStringLiteral("Create your first label"), QStringLiteral("Create Label"),
                                        [this] { showLabelSheet(); }));
    model_ = new LabelListModel(this);
    list_ = new ui::RowListView;
    list_->setItemDelegate(new LabelRowDelegate(list_));
    list_->setModel(model_);
    list_->setAccessibleName(QStringLiteral("Labels"));
    // The delete button counts only with a real position, so an activation with a negative x can
    // open the editor but never delete. A click elsewhere on the row does nothing.
    connect(list_, &ui::RowListView::rowActivated, this, [this](const QModelIndex& index, const QPoint& pos) {
        const QRect row = list_->visualRect(index);
        if (pos.x() >= 0 && LabelRowDelegate::deleteRect(row).contains(pos)) {
            deleteRow(index.row());
            return;
        }
        if (pos.x() < 0 || LabelRowDelegate::editRect(row).contains(pos))
            if (const Label* l = model_->at(index))
                showLabelSheet(*l);
    });
    auto* remove = new QShortcut(QKeySequence::Delete, list_);
    // Delete acts only while the list itself has the focus, so the key keeps its usual meaning in
    // a text field.
    remove->setContext(Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, [this] {
        if (list_->currentIndex().isValid())
            deleteRow(list_->currentIndex().row());
    });
    frame_->setContent(list_);

    auto* create = new QShortcut(QKeySequence::New, this);
    // The wider context lets the "new" key work with the focus on any child of the screen, not
    // just on the screen itself.
    create->setContext(Qt::WidgetWithChildrenShortcut);
    connect(create, &QShortcut::activated, this, [this] { showLabelSheet(); });
    ui::addRefreshShortcut(this, [this] { refresh(); });
}

LabelsScreen::~LabelsScreen()
{
    // A sheet still open is ended together with the page it belongs to.
    if (sheet_)
        sheet_->finish(true);
}

LabelFormSheet* LabelsScreen::sheet() const
{
    return sheet_ ? qobject_cast<LabelFormSheet*>(sheet_->content()) : nullptr;
}

void LabelsScreen::rebuild()
{
    const auto labels = watch(boardLabelsProvider(boardId_));
    if (const auto* list = labels.valueOrNull()) {
        // The full list is kept, hidden rows included, so that restoreRow() can bring a row back
        // without waiting for the server.
        held_ = *list;
        // Rows whose deletion has gone through are no longer listed.
        QSet<QString> still;
        for (const Label& l : held_)
            if (deleting_.contains(l.id))
                still.insert(l.id);
        // An id is forgotten once a settled list no longer has it: with "b" in deleting_, a list
        // of "a" and "c" empties the set. During loading the value may be an older list, so the
        // set is left alone.
        if (!labels.isLoading())
            deleting_ = still;
        applyList();
        return;
    }
    if (labels.hasError()) {
        frame_->showError(labels.errorMessage(), [this] { refresh(); });
        return;
    }
    frame_->showLoading();
}

// Also run without new data from the provider, when a deletion starts or fails; hiding the last
// visible row switches to the empty view.
void LabelsScreen::applyList()
{
    QList<Label> shown;
    for (const Label& l : held_)
        if (!deleting_.contains(l.id))
            shown << l;
    model_->setRecords(shown);
    if (shown.isEmpty())
        frame_->showEmpty();
    else
        frame_->showContent();
}

void LabelsScreen::restoreRow(const QString& labelId)
{
    // The id has to go first, or applyList() would hide the row again. The row returns from held_
    // at once, and the refresh then brings the server's state.
    deleting_.remove(labelId);
    applyList();
    refresh();
}

void LabelsScreen::refresh()
{
    if (state::Container* c = container())
        c->invalidate(boardLabelsProvider(boardId_));
}

void LabelsScreen::showLabelSheet(std::optional<Label> label)
{
    // One sheet at a time: the toolbar button, the empty view, the shortcut and the rows all end
    // up here, and a second request is ignored while one is open.
    if (sheet_)
        return;
    auto* form = new LabelFormSheet(boardId_, std::move(label));
    sheet_ = new ui::BottomSheet(this, form, 1.0);
    // The handler captures a guarded copy, so it does nothing if this sheet is already gone when
    // done() arrives.
    QPointer<ui::BottomSheet> sheet = sheet_;
    connect(form, &LabelFormSheet::done, this, [sheet] {
        if (sheet)
            sheet->finish(false);
    });
    form->nameField()->setFocus();
}

namespace {

// Sends the deletion after the row has been hidden. The ids are taken by value, so the request
// does not depend on the page staying open; only the error message and the row's return need it.
QCoro::Task<void> runDeletion(QPointer<LabelsScreen> page, QString boardId, QString labelId)
{
    state::Container* c = page ? page->container() : nullptr;
    if (!c)
        co_return;
    try {
        co_await c->notifier(boardLabelsProvider(boardId)).deleteLabel(labelId);
    } catch (...) {
        const QString text = state::describeException(std::current_exception());
        if (page) {
            showErrorSnack(page, text);
            page->restoreRow(labelId);
        }
    }
}

} // namespace

// The label is a copy, because the model's records may be replaced while the question is open.
QCoro::Task<void> confirmDeletion(QPointer<LabelsScreen> page, Label label)
{
    ConfirmOptions options;
    options.content = QStringLiteral("This will remove the label from all cards.");
    const std::optional<bool> answer = co_await showConfirmDialog(page, QStringLiteral("Delete Label?"), options);
    // Closing the question without an answer gives an empty optional and counts as a no.
    if (!page || answer != true)
        co_return;
    // The id goes in before applyList(), which filters by it. The success message is shown before
    // the server has replied; if the request fails, runDeletion() shows an error and puts the row
    // back.
    page->deleting_.insert(label.id);
    page->applyList();
    showSuccessSnack(page, QStringLiteral("Label deleted"));
    // Not awaited: the task starts at once and runs on by itself, so further rows can be deleted
    // in the meantime.
    runDeletion(page, page->boardId_, label.id);
}

void LabelsScreen::deleteRow(int row)
{
    // A row number outside the model gives an invalid index and so no label, and nothing is asked.
    const Label* label = model_->at(model_->index(row, 0));
    if (label)
        confirmDeletion(this, *label);
}

} // namespace qm
