#include "features/email/widgets/mail_palette.h"

#include "shared/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QTimer>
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
    if (darkFlag.exchange(value) == value)
        return;
    // The colours of the other half that mail widgets kept in their own
    // palettes and style sheets turn over, wherever the widgets are (a
    // drawer or a sheet lies outside the mail views).
    // Their palettes once every mail view has taken the new half.
    std::vector<std::function<void()>> steps;
    for (QWidget* w : QApplication::topLevelWidgets())
        steps.push_back(theme::recolourTree(w, otherHalf, "qmMailLook", value ? 1 : 0));
    QTimer::singleShot(0, qApp, [steps = std::move(steps)] {
        for (const auto& step : steps)
            step();
    });
    emit brightness().changed(value);
}

namespace {

// Each pair of the mail palette taken so far, light to dark and back: what a
// widget kept of one half is found in the other when the brightness turns.
QHash<QRgb, QRgb>& counterparts(bool toDark)
{
    static QHash<QRgb, QRgb> lightToDark, darkToLight;
    return toDark ? lightToDark : darkToLight;
}

} // namespace

QColor pick(QRgb light, QRgb darkValue)
{
    if (QHash<QRgb, QRgb>& pairs = counterparts(true); light != darkValue && !pairs.contains(light)) {
        pairs.insert(light, darkValue);
        counterparts(false).insert(darkValue, light);
    }
    return QColor::fromRgba(dark() ? darkValue : light);
}

std::optional<std::pair<QColor, QColor>> halvesOf(const QColor& color)
{
    // The half in force tells which of the pair the colour is.
    const QHash<QRgb, QRgb>& pairs = counterparts(!dark());
    const auto it = pairs.constFind(color.rgba() | 0xFF000000);
    if (it == pairs.constEnd())
        return std::nullopt;
    QColor other = QColor::fromRgba(*it);
    other.setAlpha(color.alpha());
    return dark() ? std::pair{other, color} : std::pair{color, other};
}

std::optional<QColor> otherHalf(const QColor& color)
{
    const QRgb rgb = color.rgba() | 0xFF000000;
    if (color.rgb() == QColor(Qt::white).rgb() || color.rgb() == QColor(Qt::black).rgb())
        return std::nullopt;
    const QHash<QRgb, QRgb>& pairs = counterparts(dark());
    const auto it = pairs.constFind(rgb);
    if (it == pairs.constEnd())
        return std::nullopt;
    QColor out = QColor::fromRgba(*it);
    out.setAlpha(color.alpha());
    return out;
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
