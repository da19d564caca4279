#include "shared/widgets/auto_height_text_view.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

#include <cmath>
#include <memory>

namespace qm::ui {

AutoHeightTextView::AutoHeightTextView(QWidget* parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    // Not a field: none of the app's field border and padding around the text.
    setStyleSheet(QStringLiteral("QTextBrowser { border: none; padding: 0; background: transparent; }"));
    follow(document());
}

void AutoHeightTextView::setDocument(QTextDocument* document)
{
    QTextBrowser::setDocument(document);
    follow(document);
    fit();
}

void AutoHeightTextView::follow(QTextDocument* document)
{
    disconnect(sizeChanged_);
    if (!document)
        return;
    sizeChanged_ = connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                           [this] { fit(); });
}

QSize AutoHeightTextView::chrome() const
{
    const QMargins m = contentsMargins();
    const QMargins v = viewportMargins();
    return {m.left() + m.right() + v.left() + v.right(), m.top() + m.bottom() + v.top() + v.bottom()};
}

int AutoHeightTextView::heightForWidth(int width) const
{
    const int textWidth = std::max(1, width - chrome().width());
    QTextDocument* doc = document();
    if (std::abs(doc->textWidth() - textWidth) < 0.5)
        return int(std::ceil(doc->size().height())) + chrome().height();
    // Measured on a copy: laying out the shown document again would move what is on screen.
    const std::unique_ptr<QTextDocument> copy(doc->clone());
    copy->setTextWidth(textWidth);
    return int(std::ceil(copy->size().height())) + chrome().height();
}

QSize AutoHeightTextView::sizeHint() const
{
    const int w = width() > 0 ? width() : QTextBrowser::sizeHint().width();
    return {w, heightForWidth(w)};
}

QSize AutoHeightTextView::minimumSizeHint() const
{
    return {0, heightForWidth(width() > 0 ? width() : QTextBrowser::sizeHint().width())};
}

void AutoHeightTextView::fit()
{
    if (fitting_)
        return;
    fitting_ = true;
    QTextDocument* doc = document();
    // The document's lines are as wide as the text area (what QTextEdit does
    // on a resize; done here too so the height is right before the first one).
    const int textWidth = std::max(1, width() - chrome().width());
    if (std::abs(doc->textWidth() - textWidth) >= 0.5)
        doc->setTextWidth(textWidth);
    const int h = int(std::ceil(doc->size().height())) + chrome().height();
    if (minimumHeight() != h || maximumHeight() != h) {
        setFixedHeight(h);
        updateGeometry();
    }
    fitting_ = false;
}

void AutoHeightTextView::fitLater()
{
    if (fitQueued_)
        return;
    fitQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        fitQueued_ = false;
        fit();
    });
}

void AutoHeightTextView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    fit();
}

void AutoHeightTextView::changeEvent(QEvent* event)
{
    QTextBrowser::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        fit();
        fitLater(); // the style's metrics settle after the event
        break;
    default:
        break;
    }
}

bool AutoHeightTextView::event(QEvent* event)
{
    const bool done = QTextBrowser::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
    case QEvent::ScreenChangeInternal: // another screen, another pixel ratio
        fitLater();
        break;
    default:
        break;
    }
    return done;
}

} // namespace qm::ui
