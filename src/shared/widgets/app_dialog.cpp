#include "shared/widgets/app_dialog.h"

#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace qm::ui {

namespace {

// A layer over a whole window in the theme's scrim colour; it follows the
// window's size, takes the clicks that would reach the window below and
// casts the shadow of the dialog that lies over it.
class Scrim : public QWidget {
public:
    Scrim(QWidget* window, QWidget* dialog) : QWidget(window), dialog_(dialog)
    {
        setObjectName(QStringLiteral("dialogScrim"));
        setAttribute(Qt::WA_NoSystemBackground);
        window->installEventFilter(this);
        dialog->installEventFilter(this);
        setGeometry(window->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor scrim = theme::currentTheme().colors.scrim;
        scrim.setAlphaF(0.32f);
        p.fillRect(rect(), scrim);
        if (!dialog_ || !dialog_->isVisible())
            return;
        // A soft shadow: rings of falling opacity around the dialog, a little lower than it.
        const QRect box(mapFromGlobal(dialog_->frameGeometry().topLeft()), dialog_->frameGeometry().size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        constexpr int kRings = 12;
        for (int i = kRings; i > 0; --i) {
            QColor ring = theme::currentTheme().colors.shadow;
            ring.setAlphaF(0.05f);
            p.setBrush(ring);
            p.drawRoundedRect(QRectF(box.adjusted(-i, -i + 4, i, i + 4)), 8 + i, 8 + i);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        if (watched == dialog_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                   event->type() == QEvent::Show))
            update();
        return QWidget::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> dialog_;
};

} // namespace

AppDialog::AppDialog(QWidget* parent, const QString& title) : QDialog(parent)
{
    const theme::AppTheme& t = theme::currentTheme();
    setModal(true);
    setWindowTitle(title);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::spacing::xl, theme::spacing::xl, theme::spacing::xl, theme::spacing::l);
    layout->setSpacing(theme::spacing::l);

    title_ = plainText(title, t.font(theme::TextRole::titleLarge), t.colors.onSurface, this, true);
    title_->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(title_);

    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    content_->setSpacing(theme::spacing::m);
    layout->addLayout(content_, 1);

    actions_ = new QHBoxLayout;
    actions_->setSpacing(theme::spacing::s);
    actions_->addStretch();
    layout->addLayout(actions_);
}

AppDialog::~AppDialog()
{
    undim();
}

PushButton* AppDialog::addAction(const QString& text, theme::ButtonKind kind)
{
    auto* button = new PushButton(text, kind, this);
    if (kind == theme::ButtonKind::destructive)
        button->setProperty("qmDestructiveAction", true);
    addActionButton(button);
    return button;
}

void AppDialog::addActionButton(PushButton* button)
{
    button->setParent(this);
    actions_->addWidget(button);
    actionButtons_.append(button);
}

PushButton* AppDialog::defaultAction() const
{
    QList<PushButton*> shown;
    for (const QPointer<PushButton>& b : actionButtons_)
        if (b && !b->isHidden())
            shown.append(b);
    for (PushButton* b : shown)
        if (b->isDefault())
            return b;
    if (shown.isEmpty())
        return nullptr;
    return shown.last()->property("qmDestructiveAction").toBool() ? shown.first() : shown.last();
}

void AppDialog::showEvent(QShowEvent* event)
{
    // QDialog clicks the default button for an Enter no field took.
    if (PushButton* chosen = defaultAction())
        chosen->setDefault(true);
    QDialog::showEvent(event);
    // The keyboard goes to the dialog at once, also where no window manager
    // activates a new window.
    raise();
    activateWindow();
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    if (over && !scrim_) {
        scrim_ = new Scrim(over, this);
        scrim_->show();
        scrim_->raise();
    }
    // A message shown over the window moves above the dialog once it is up.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            SnackBar::restack(this);
    });
}

void AppDialog::paintEvent(QPaintEvent*)
{
    // Raised above the page: the surface of a raised container inside a frame
    // line, with or without a window manager's frame around it.
    const theme::ColorScheme& c = theme::currentTheme().colors;
    QPainter p(this);
    p.fillRect(rect(), c.surfaceContainerHigh);
    p.setPen(QPen(c.outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void AppDialog::hideEvent(QHideEvent* event)
{
    undim();
    QDialog::hideEvent(event);
    // The keyboard goes back to the window under the dialog at once: where no
    // window manager hands it back, the next key, the next field's focus and
    // the next sheet's Escape would be lost until a click activates it.
    if (QWidget* over = parentWidget() ? parentWidget()->window() : nullptr; over && over->isVisible())
        over->activateWindow();
}

void AppDialog::undim()
{
    if (scrim_)
        delete scrim_.data();
}

} // namespace qm::ui
