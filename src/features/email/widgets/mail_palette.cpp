#include "features/email/widgets/mail_palette.h"

#include "shared/theme/theme.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <atomic>

namespace qm::mail {

namespace {
std::atomic<bool> darkFlag{false};
} // namespace

bool dark()
{
    return darkFlag.load();
}

Brightness& brightness()
{
    // Never destroyed: no signal may run after main.
    static auto* one = new Brightness;
    return *one;
}

void styleWithBrightness(QObject* context, std::function<void()> style)
{
    style();
    QObject::connect(&brightness(), &Brightness::changed, context, [style] { style(); }, Qt::QueuedConnection);
}

void setDark(bool value)
{
    if (darkFlag.exchange(value) != value)
        emit brightness().changed(value);
}

QColor pick(QRgb light, QRgb darkValue)
{
    return QColor::fromRgba(dark() ? darkValue : light);
}

QPalette mailQtPalette()
{
    QPalette p = theme::currentTheme().palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::Window, surface());
        p.setColor(g, QPalette::Base, surface());
        p.setColor(g, QPalette::AlternateBase, tile());
        p.setColor(g, QPalette::WindowText, ink());
        p.setColor(g, QPalette::Text, ink());
        p.setColor(g, QPalette::ButtonText, ink());
        p.setColor(g, QPalette::Button, card());
        p.setColor(g, QPalette::Highlight, selectedFill());
        p.setColor(g, QPalette::HighlightedText, selectedInk());
        p.setColor(g, QPalette::Link, blue());
        p.setColor(g, QPalette::PlaceholderText, muted());
        p.setColor(g, QPalette::ToolTipBase, card());
        p.setColor(g, QPalette::ToolTipText, ink());
    }
    return p;
}

MailView::MailView(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child_)
        layout->addWidget(child_);
    follow();
}

void MailView::follow()
{
    const bool isDark = theme::currentTheme().dark();
    setDark(isDark);
    const int now = isDark ? 1 : 0;
    if (brightness_ == now)
        return;
    brightness_ = now;
    // Every widget below gets the mail palette and a PaletteChange event, on
    // which mail widgets take their colours again.
    setPalette(mailQtPalette());
    update();
    for (QWidget* w : findChildren<QWidget*>())
        w->update();
}

void MailView::changeEvent(QEvent* event)
{
    // The app's theme arrives as a palette or style change of the window.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        if ((theme::currentTheme().dark() ? 1 : 0) != brightness_)
            follow();
    }
    QWidget::changeEvent(event);
}

void MailView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), surface());
}

} // namespace qm::mail
