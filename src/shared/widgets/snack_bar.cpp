#include "shared/widgets/snack_bar.h"

#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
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
    ui::setTextColor(label_, Qt::white);
    layout->addWidget(label_);
    timer_->setSingleShot(true);
    timer_->setInterval(durationMs);
    connect(timer_, &QTimer::timeout, this, &SnackBar::dismiss);
    window->installEventFilter(this);
}

SnackBar* SnackBar::current(QWidget* anywhereInWindow)
{
    if (!anywhereInWindow)
        return nullptr;
    for (SnackBar* s : anywhereInWindow->window()->findChildren<SnackBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (!s->isHidden())
            return s;
    return nullptr;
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

void SnackBar::dismiss()
{
    timer_->stop();
    hide();
    deleteLater();
}

QColor SnackBar::colorFor(SnackKind kind)
{
    return QColor::fromRgba(kind == SnackKind::error ? theme::named::snackError : theme::named::snackSuccess);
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
