#include "shared/widgets/snack_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace qm {

namespace {
constexpr int kMargin = 16;
constexpr int kMaxWidth = 600;
} // namespace

SnackBar::SnackBar(QWidget* window, const QString& text, SnackKind kind, int durationMs)
    : QWidget(window)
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
    window->installEventFilter(this);
}

SnackBar* SnackBar::current(const QWidget* anywhereInWindow)
{
    if (!anywhereInWindow)
        return nullptr;
    for (SnackBar* s : anywhereInWindow->window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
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

SnackBar* SnackBar::show(QWidget* anywhereInWindow, const QString& text, SnackKind kind, int durationMs)
{
    if (!anywhereInWindow)
        return nullptr;
    QWidget* window = anywhereInWindow->window();
    if (SnackBar* old = current(window))
        old->dismiss();
    auto* bar = new SnackBar(window, text, kind, durationMs);
    bar->place();
    bar->QWidget::show();
    bar->raise();
    bar->timer_->start();
    return bar;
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
    timer_->stop();
    place();
    return action_;
}

void SnackBar::dismiss()
{
    timer_->stop();
    hide();
    deleteLater();
}

QColor SnackBar::colorFor(SnackKind kind)
{
    switch (kind) {
    case SnackKind::error: return QColor::fromRgba(theme::named::snackError);
    case SnackKind::success: return QColor::fromRgba(theme::named::snackSuccess);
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
    QWidget* window = parentWidget();
    const int width = std::min(window->width() - 2 * kMargin, kMaxWidth);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - kMargin - height, width, height);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colorFor(kind_));
    p.drawRoundedRect(QRectF(rect()), 4, 4);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
