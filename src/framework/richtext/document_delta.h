#pragma once

// The bridge between the delta and the editor's QTextDocument. Line
// attributes become block formats (heading level, list, check marker, quote
// level, code block, alignment), inline attributes character formats;
// pictures are image formats named by their address, and kept elements are
// objects that carry their HTML and draw as a small labelled box.

#include "framework/richtext/delta.h"

class QTextCursor;
class QTextDocument;

namespace qm::richtext {

// Replaces the document's content by the delta; the undo history starts afresh.
void setDocumentDelta(QTextDocument* document, const Delta& delta);
// Inserts the delta at the cursor, as one step of the undo history (a paste).
void insertDelta(QTextCursor& cursor, const Delta& delta);
// The document as a delta (always ending with "\n").
Delta documentDelta(const QTextDocument* document);

// Text reads as bold from this weight on: in a heading, whose own text is
// semibold (headingWeight), only from bold itself.
int boldWeight(bool heading);
int headingWeight();

// The object type and property of a kept element in the document.
int keptElementObjectType();
// Makes the document draw kept elements (done by the functions above).
void registerKeptElements(QTextDocument* document);

} // namespace qm::richtext
