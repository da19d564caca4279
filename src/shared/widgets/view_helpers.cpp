#include "shared/widgets/view_helpers.h"

#include "shared/theme/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace qm::ui {

QVBoxLayout* centredColumn(QWidget* owner)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(theme::spacing::xl, theme::spacing::xl, theme::spacing::xl, theme::spacing::xl);
    layout->setSpacing(0);
    layout->addStretch();
    return layout;
}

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
    if (QWidget* old = scroll->takeWidget())
        old->deleteLater();
    scroll->setWidget(list);
    scroll->verticalScrollBar()->setValue(keep);
    return list;
}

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
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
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
    animation->setLoopCount(-1);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
        [onValue = std::move(onValue)](const QVariant& v) { onValue(v.toReal()); });
    new ShownGate(widget, animation);
    if (widget->isVisible())
        animation->start();
    return animation;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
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

void onEscape(QWidget* widget, std::function<void()> act)
{
    new EscapeFilter(widget, std::move(act));
}

void setStyleSheetIfChanged(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace qm::ui
