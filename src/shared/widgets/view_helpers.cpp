/*
 * Supplies column layouts, text labels and fields, and behaviours attached to a widget from
 * outside. The behaviours that watch events are QObject children of their widget and install
 * themselves as its event filter, so the caller keeps no handle and they die with the widget. The
 * label makers go through setTextColor, which remembers the theme role behind a colour so that it
 * can be looked up again when the theme changes.
 */
#include "shared/widgets/view_helpers.h"

#include "shared/theme/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QCalendarWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QFontMetrics>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace qm::ui {

// Adds only the upper stretch: the caller adds its items and then a closing stretch, without which
// they sit at the bottom.
QVBoxLayout* centredColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(theme::spacing::xl, theme::spacing::xl, theme::spacing::xl, theme::spacing::xl);
    layout->setSpacing(0);
    layout->addStretch();
    return layout;
}

int textWidth(const QFont& font, const QString& text)
{
    // Rounded up so that a whole-pixel width does not cut the text: 41.2 becomes 42.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QWidget* readableColumn(QWidget* content)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setMaximumWidth(theme::readableWidth);
    // The content takes the width first; what is left beyond its maximum
    // goes to the two sides alike.
    layout->addStretch(1);
    layout->addWidget(content, 1000000);
    layout->addStretch(1);
    return row;
}

// Takes over the items, skipping null ones, and carries the scroll position from the old column to
// the new one.
QWidget* replaceScrollColumn(QScrollArea* scroll, const QList<QWidget*>& items, const QMargins& margins, int spacing)
{
    const int keep = scroll->verticalScrollBar()->value();
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(margins);
    column->setSpacing(spacing);
    for (QWidget* item : items)
        if (item)
            column->addWidget(item);
    column->addStretch(1);
    // The old column is taken out first because setWidget would delete it at once; deleteLater
    // lets a handler of one of its own widgets ask for the replacement.
    if (QWidget* old = scroll->takeWidget())
        old->deleteLater();
    scroll->setWidget(list);
    // The bar clamps this to its current range, so a shorter list cannot be scrolled past its end.
    scroll->verticalScrollBar()->setValue(keep);
    return list;
}

// Merges a burst of palette changes into one queued restyle. The queued call keeps the address of
// pending, so the flag must live as long as the widget; if the widget dies first, Qt drops the
// call. The flag is cleared before restyle runs, so a change arriving during it queues another
// pass.
void restyleAfterPaletteChange(QWidget* widget, const QEvent* event, bool& pending, std::function<void()> restyle)
{
    if (event->type() != QEvent::PaletteChange || pending)
        return;
    pending = true;
    bool* flag = &pending;
    QMetaObject::invokeMethod(
        widget,
        [flag, restyle = std::move(restyle)] {
            *flag = false;
            restyle();
        },
        Qt::QueuedConnection);
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping makes the tags show literally, and pre-wrap keeps the line breaks and runs of
    // spaces that rich text would collapse.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

QPlainTextEdit* linesField(int minLines, int maxLines, QWidget* parent)
{
    auto* field = new QPlainTextEdit(parent);
    field->setTabChangesFocus(true);
    const int line = QFontMetrics(field->font()).lineSpacing();
    // With a 16-pixel line, a frame of 1 and a document margin of 4, this is 2 * (1 + 4) + 4 = 14,
    // so three lines need 62.
    const int frame = 2 * (field->frameWidth() + int(field->document()->documentMargin())) + 4;
    field->setMinimumHeight(minLines * line + frame);
    field->setMaximumHeight(maxLines * line + frame);
    return field;
}

QString breakableText(const QString& text)
{
    // A word this long fits no column of the app's lists; the pieces are
    // short enough for the narrowest.
    constexpr int kLongWord = 24;
    constexpr int kPiece = 12;
    QString out;
    out.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c == QChar(0x200B) ? 0 : run + 1;
        // The first break goes before character 25, then one before every twelfth after it: 40
        // characters split into 24, 12 and 4. A word of up to 24 stays whole. Since a zero-width
        // space resets the run, text already broken this way passes through unchanged.
        if (run > kLongWord && (run - 1) % kPiece == 0)
            out += QChar(0x200B);
        out += c;
    }
    return out;
}

QLabel* plainText(const QString& text, const QFont& font, const QColor& color, QWidget* parent, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

QLabel* centredText(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    QLabel* label = plainText(text, font, color, parent, true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

namespace {

// Starts and stops the animation with the widget's show and hide events, so a hidden widget costs
// no ticks.
class ShownGate : public QObject {
public:
    ShownGate(QWidget* widget, QVariantAnimation* animation)
        : QObject(widget)
        , animation_(animation)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            animation_->start();
        else if (event->type() == QEvent::Hide)
            animation_->stop();
        return false;
    }

private:
    QVariantAnimation* animation_;
};

} // namespace

QVariantAnimation* runWhileShown(QWidget* widget, qreal from, qreal to, int durationMs, std::function<void(qreal)> onValue)
{
    auto* animation = new QVariantAnimation(widget);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(durationMs);
    // Loops without end, so only the gate or the caller stops it.
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
        [onValue = std::move(onValue)](const QVariant& v) { onValue(v.toReal()); });
    new ShownGate(widget, animation);
    // A widget already on screen gets no new show event, so the gate alone would not start it.
    if (widget->isVisible())
        animation->start();
    return animation;
}

namespace {

using Role = theme::ColorRole;

void applyTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

// Keeps a text colour that is one of the theme's roles in that role when the
// app turns light or dark: the widget takes the role's colour of the new
// theme (at the same opacity).
class TextColorFollower : public QObject {
public:
    // The class has no Q_OBJECT, so findChild cannot tell it from other QObject children by type;
    // the name does that.
    static constexpr const char* kName = "qm-text-color-follower";
    explicit TextColorFollower(QWidget* widget) : QObject(widget)
    {
        setObjectName(QLatin1String(kName));
        widget->installEventFilter(this);
    }
    Role role = nullptr;
    float alpha = 1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The theme arrives as the application's palette and style sheet.
        const QEvent::Type type = event->type();
        if (role && (type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange ||
                     type == QEvent::PaletteChange || type == QEvent::Show)) {
            QColor c = theme::currentTheme().colors.*role;
            c.setAlphaF(alpha);
            auto* widget = static_cast<QWidget*>(watched);
            // Applying a colour raises another PaletteChange that comes back to this filter; the
            // comparison ends that loop.
            if (widget->palette().color(QPalette::WindowText) != c)
                applyTextColor(widget, c);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void setTextColor(QWidget* widget, const QColor& color)
{
    applyTextColor(widget, color);
    const Role role = theme::roleOf(color);
    auto* follower = widget->findChild<TextColorFollower*>(QLatin1String(TextColorFollower::kName),
                                                           Qt::FindDirectChildrenOnly);
    // A colour outside the theme has no role to follow, and a follower left behind would bring the
    // old role's colour back at the next theme change.
    if (!role) {
        delete follower;
        return;
    }
    if (!follower)
        follower = new TextColorFollower(widget);
    follower->role = role;
    follower->alpha = color.alphaF();
}

namespace {

class EscapeFilter : public QObject {
public:
    EscapeFilter(QWidget* widget, std::function<void()> act) : QObject(widget), act_(std::move(act))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends ShortcutOverride before trying shortcuts; accepting it makes Escape arrive as
        // an ordinary key press instead of triggering a shortcut.
        const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (!escape)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            act_();
        // The override is accepted, not eaten: the key press follows and acts.
        return event->type() == QEvent::KeyPress;
    }

private:
    std::function<void()> act_;
};

} // namespace

// Each call adds another filter. Qt runs the latest first and that one eats the key press, so a
// second call on the same widget takes over from the first.
void onEscape(QWidget* widget, std::function<void()> act)
{
    new EscapeFilter(widget, std::move(act));
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    // Setting even an identical sheet makes Qt restyle the widget and its children.
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

QCalendarWidget* spanishCalendar(QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    // Set after the locale, because a locale change resets the first day to the locale's own.
    calendar->setFirstDayOfWeek(Qt::Monday);
    return calendar;
}

} // namespace qm::ui
