#pragma once

// What markup written by others may keep when this application shows it or
// writes it back: addresses judged by their scheme as browsers read it, and
// a subtree stripped of everything active.

#include "framework/html/html_fragment.h"

#include <string>
#include <string_view>

namespace qm::html {

// The scheme of an address as a browser reads it: every Unicode space and
// control or format character removed ("java\tscript:", "\u2028javascript:",
// "&nbsp;javascript:"), in lower case; empty when the address has none (a
// relative address or a fragment).
std::string addressScheme(std::string_view utf8);

// A link target that may stay: http, https, mailto or tel, or, when
// `relative` is allowed, an address without a scheme.
bool isSafeLinkAddress(std::string_view utf8, bool relative);

// A picture source that may stay: http, https, an address without a scheme
// or a data: address that holds a picture the app decodes (never an SVG nor
// another data: address).
bool isSafeImageAddress(std::string_view utf8);

// An element that goes with its content wherever markup of others is kept:
// script, style, frames, object, embed, applet, raw-text and template
// elements, document metadata, and every SVG or MathML element.
bool isActiveElement(const Node& node);

// Removes in place, under `root`, everything that could run or embed: script,
// style, frames, object, embed, applet, raw-text and template elements,
// document metadata, all SVG and MathML with their content, and comments; event handlers, and address attributes that fail the checks
// above; inline styles that evaluate, escape or hold a data: address. What
// is left is inert.
void removeActiveContent(Node& root);

} // namespace qm::html
