/*
 * Converts HTML to a delta and writes it to the document, and reads it back the other way. Methods
 * that move the selection change the text first, then both offsets, then emit selectionMoved and
 * last changed, so listeners find text and selection in step.
 */
#include "framework/richtext/rich_text_editor_controller.h"

#include "framework/richtext/document_delta.h"
#include "framework/richtext/html_delta.h"
#include "framework/richtext/rich_text_document.h"

#include <QTextCursor>

#include <algorithm>

namespace qm::richtext {

RichTextEditorController::RichTextEditorController(const QString& html, QObject* parent)
    : QObject(parent), document_(new RichTextDocument(this))
{
    registerKeptElements(document_);
    if (!html.trimmed().isEmpty()) {
        try {
            replaceWith(htmlToDelta(html));
        } catch (...) {
            document_->clear();
        }
    }
    connect(document_, &QTextDocument::contentsChanged, this, &RichTextEditorController::changed);
}

RichTextEditorController::~RichTextEditorController() = default;

void RichTextEditorController::replaceWith(const Delta& delta)
{
    setDocumentDelta(document_, delta);
}

void RichTextEditorController::setHtml(const QString& html)
{
    if (html.trimmed().isEmpty())
        return;
    Delta delta;
    try {
        // The conversion ends before the document is touched, so an exception leaves the text as
        // it was.
        delta = htmlToDelta(html);
    } catch (...) {
        return;
    }
    replaceWith(delta);
    const int end = endOffset();
    base_ = extent_ = end;
    emit selectionMoved();
    emit changed();
}

Delta RichTextEditorController::delta() const
{
    return documentDelta(document_);
}

QString RichTextEditorController::toHtml() const
{
    return deltaToEmailHtml(delta());
}

bool RichTextEditorController::isEmpty() const
{
    return document_->toPlainText().trimmed().isEmpty();
}

int RichTextEditorController::endOffset() const
{
    // characterCount includes the final block's separator: "abc" counts 4 and ends at 3, an empty
    // document counts 1 and ends at 0.
    return std::max(0, document_->characterCount() - 1);
}

void RichTextEditorController::setSelection(int base, int extent)
{
    if (base == base_ && extent == extent_)
        return;
    base_ = base;
    extent_ = extent;
    emit changed();
}

void RichTextEditorController::insertImageUrl(const QString& url)
{
    // The offset is kept in a local because a text area may report a moved cursor during the
    // insertion and change base_. Selected text is not replaced. The picture takes one position,
    // so from 5 the cursor goes to 6.
    const int offset = std::clamp(base_, 0, endOffset());
    QTextCursor cursor(document_);
    cursor.setPosition(offset);
    Delta picture;
    picture.insertEmbed(Embed{Embed::image, url});
    insertDelta(cursor, picture);
    base_ = extent_ = std::min(offset + 1, endOffset());
    emit selectionMoved();
    emit changed();
}

void RichTextEditorController::clear()
{
    Delta empty;
    empty.insert(QStringLiteral("\n"));
    replaceWith(empty);
    base_ = extent_ = 0;
    emit selectionMoved();
    emit changed();
}

} // namespace qm::richtext
