#include "shared/widgets/snack_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace qm {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;
const char* const kFloorProperty = "qmSnackFloor";

// The window the bar belongs to: a dialog's widgets count as the window's the
// dialog opens over.
QWidget* rootOf(const QWidget* w)
{
    QWidget* win = w->window();
    while (win->parentWidget())
        win = win->parentWidget()->window();
    return win;
}

// Where the bar shows: the top-most modal dialog open over the root (not the
// one closing), else the root.
QWidget* hostFor(QWidget* root, const QWidget* leaving)
{
    QWidget* top = QApplication::activeModalWidget();
    if (top && top == leaving)
        top = leaving->parentWidget() ? leaving->parentWidget()->window() : nullptr;
    if (!top || top == root || !top->isVisible() || rootOf(top) != root)
        return root;
    return top;
}
} // namespace

SnackBar::SnackBar(QWidget* window, const QString& text, SnackKind kind, int durationMs)
    : QWidget(window)
    , root_(rootOf(window))
    , kind_(kind)
    , label_(new QLabel(text, this))
    , timer_(new QTimer(this))
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setFont(theme::currentTheme().font(theme::TextRole::bodyMedium));
    ui::setTextColor(label_, kind == SnackKind::plain ? theme::currentTheme().colors.onInverseSurface : QColor(Qt::white));
    layout->addWidget(label_);
    timer_->setSingleShot(true);
    timer_->setInterval(durationMs);
    connect(timer_, &QTimer::timeout, this, &SnackBar::dismiss);
    if (root_ && root_ != window)
        root_->installEventFilter(this);
    window->installEventFilter(this);
    watchFloors();
}

SnackBar* SnackBar::current(const QWidget* anywhereInWindow)
{
    if (!anywhereInWindow)
        return nullptr;
    for (SnackBar* s : rootOf(anywhereInWindow)->findChildren<SnackBar*>())
        if (!s->isHidden())
            return s;
    return nullptr;
}

QString SnackBar::currentText(const QWidget* anywhereInWindow)
{
    const SnackBar* bar = current(anywhereInWindow);
    return bar ? bar->text() : QString();
}

void SnackBar::hideCurrent(const QWidget* anywhereInWindow)
{
    if (SnackBar* bar = current(anywhereInWindow))
        bar->dismiss();
}

void SnackBar::restack(const QWidget* anywhereInWindow, const QWidget* leaving)
{
    SnackBar* bar = anywhereInWindow ? current(anywhereInWindow) : nullptr;
    if (!bar || !bar->root_ || bar->gone_)
        return;
    bar->moveTo(hostFor(bar->root_, leaving));
}

void SnackBar::keepClearOf(QWidget* bottomBar)
{
    if (bottomBar)
        bottomBar->setProperty(kFloorProperty, true);
}

SnackBar* SnackBar::show(QWidget* anywhereInWindow, const QString& text, SnackKind kind, int durationMs)
{
    if (!anywhereInWindow)
        return nullptr;
    QWidget* root = rootOf(anywhereInWindow);
    if (SnackBar* old = current(root))
        old->dismiss();
    auto* bar = new SnackBar(hostFor(root, nullptr), text, kind, durationMs);
    bar->place();
    bar->QWidget::show();
    bar->raise();
    bar->timer_->start();
    return bar;
}

void SnackBar::moveTo(QWidget* host)
{
    if (parentWidget() != host) {
        if (parentWidget() != root_)
            parentWidget()->removeEventFilter(this);
        setParent(host);
        host->installEventFilter(this);
    }
    watchFloors();  // a sheet opened since keeps it clear of its panel
    place();
    QWidget::show();
    raise();
}

void SnackBar::watchFloors()
{
    if (!root_)
        return;
    for (QWidget* w : root_->findChildren<QWidget*>())
        if (w->property(kFloorProperty).toBool() && w->window() == root_)
            w->installEventFilter(this);
}

QPushButton* SnackBar::setAction(const QString& label, std::function<void()> action)
{
    if (!action_) {
        action_ = new QPushButton(label, this);
        action_->setFlat(true);
        action_->setCursor(Qt::PointingHandCursor);
        action_->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0 4px; font-weight: 600; color: %1; }")
                                   .arg(theme::currentTheme().colors.inversePrimary.name()));
        static_cast<QHBoxLayout*>(layout())->addWidget(action_);
    }
    action_->setText(label);
    disconnect(action_, &QPushButton::clicked, nullptr, nullptr);
    connect(action_, &QPushButton::clicked, this, [this, action = std::move(action)] {
        dismiss();
        if (action)
            action();
    });
    place();
    return action_;
}

void SnackBar::dismiss()
{
    gone_ = true;
    timer_->stop();
    hide();
    deleteLater();
}

QColor SnackBar::colorFor(SnackKind kind)
{
    switch (kind) {
    // The white text reads on them (the green is darkened as far as that needs).
    case SnackKind::error: return theme::readableOn(QColor::fromRgba(theme::named::snackError), QColor(Qt::white));
    case SnackKind::success: return theme::readableOn(QColor::fromRgba(theme::named::snackSuccess), QColor(Qt::white));
    case SnackKind::plain: break;
    }
    return theme::currentTheme().colors.inverseSurface;
}

QString SnackBar::text() const
{
    return label_->text();
}

void SnackBar::place()
{
    QWidget* host = parentWidget();
    int bottom = host->height() - kMargin;
    if (host == root_) {
        for (QWidget* w : host->findChildren<QWidget*>())
            if (w->property(kFloorProperty).toBool() && w->window() == host && w->isVisibleTo(host))
                bottom = std::min(bottom, w->mapTo(host, QPoint(0, 0)).y() - kMargin / 2);
    }
    const int width = std::max(0, std::min(host->width() - 2 * kMargin, kMaxWidth));
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Above a tall sheet there may be less room than the bar needs: it then
    // keeps to the window's top, over the sheet's title rather than its buttons.
    setGeometry((host->width() - width) / 2, std::max(kMargin / 2, bottom - height), width, height);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFor(kind_));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

void SnackBar::mousePressEvent(QMouseEvent* event)
{
    // A click on the message (not on its action) puts it away.
    event->accept();
    dismiss();
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (gone_)
        return QWidget::eventFilter(watched, event);
    if (watched == parent() && watched != root_ && type == QEvent::Hide && root_) {
        // The dialog it showed in closes: back to the window (or the dialog below).
        moveTo(hostFor(root_, static_cast<QWidget*>(watched)));
        return false;
    }
    if (watched == parent() && type == QEvent::Resize)
        place();
    else if (watched != parent() && watched != root_
             && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move || type == QEvent::Resize))
        place(); // a bar it keeps clear of came, went or moved
    // Escape that reached the host itself (nothing inside took it) puts the bar away.
    if (watched == parent() && type == QEvent::KeyPress && !isHidden()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        dismiss();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
