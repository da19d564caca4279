#pragma once

// Bare web addresses in stored HTML made into links before the HTML is
// shown. Existing links, code and preformatted text are left alone, and an
// input in which nothing is linked comes back byte for byte.

#include <QString>

namespace qm::richtext {

// Each "http://" or "https://" address (the scheme in lower case) in a text
// becomes <a href="…" target="_blank" rel="noopener">…</a>; closing
// punctuation at its end (")", ",", ".", ";", ":", "!", "?", "¡", "¿") stays
// text after the link.
QString linkifyHtml(const QString& html);

} // namespace qm::richtext
