#pragma once

// Received mail as HTML that is safe to show: nothing in it loads from the
// network (unless the user allowed a message's remote images) and nothing in
// it runs. The renderer that shows the result fetches nothing and runs no
// script on its own; this cleaning is the first of the two walls.

#include <QString>

namespace qm {

// The cleaned HTML of a received message, by allow-lists. Images keep their
// source only when it is a "data:image/" address, or an http(s) address other
// than the placeholder host while `allowRemoteImages` is set; any other image
// becomes its alternative text in brackets, or goes. Only known HTML elements
// stay, with only known attributes; an unknown element goes and its content is
// cleaned in its place; scripts, styles, raw-text and template elements,
// frames, media, form controls, metadata and all SVG and MathML go with their
// content; comments go. A link keeps its address only with the scheme http,
// https, mailto or tel (read without Unicode spaces and controls). An inline
// style loses its comments and every declaration that may load an address
// (a url( closed or not, in any case); it goes whole when it holds a
// backslash or imports or evaluates code. The result is built as the parser
// reads markup back (an element holds only what the parser leaves inside
// it), so cleaning it again gives the same text.
QString safeEmailHtml(const QString& html, bool allowRemoteImages = false);

// An address that may be fetched as a remote image: "https://" or "http://"
// (exactly, letter case included), and not the placeholder host under https.
bool isLoadableRemoteImage(const QString& url);

} // namespace qm
