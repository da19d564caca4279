#pragma once

// Converting between stored HTML and the rich-text delta.
//
// HTML to delta reads paragraphs, headings, lists (numbered, bulleted and
// check lists, nested in one another: "indent" on the item's line), quotes
// (with lists inside them), preformatted blocks, line breaks, the inline
// formats (bold, italic, underline, strike-through, code, links, colours)
// and pictures. An element the delta does not model (an audio player, a
// video, a table) is kept whole as an embed of its HTML, so nothing written
// elsewhere is lost by opening and saving it. Scripts, styles and form
// inputs are dropped. Malformed markup is repaired as a browser repairs it;
// the conversion never fails.
//
// Delta to HTML writes the e-mail preset: formatting as elements and inline
// styles (never class names), lines as p elements, list items as li inside
// ol or ul (check items carry data-checked), pictures with
// "max-width: 100%; object-fit: contain" and quotes with
// "border-left: 4px solid #ccc; padding-left: 16px" (one quote per run of
// quoted lines, its list items as lists inside it; an indented item as a
// list inside the item before it). A line that holds only a kept element is
// written as that element alone; a kept table (and, in a paragraph, a rule
// or a details element), which a parser would let end the paragraph or
// heading around it, stands between the runs of the line's other pieces, so
// the HTML written reads back as itself.

#include "framework/richtext/delta.h"

#include <QString>

namespace qm::richtext {

Delta htmlToDelta(const QString& html);
QString deltaToEmailHtml(const Delta& delta);

} // namespace qm::richtext
