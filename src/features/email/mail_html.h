#pragma once

// Received mail as HTML that is safe to show: nothing in it loads from the
// network (unless the user allowed a message's remote images) and nothing in
// it runs. The renderer that shows the result fetches nothing and runs no
// script on its own; this cleaning is the first of the two walls.

#include <QString>

namespace qm {

// The cleaned HTML of a received message. Images keep their source only when
// it is a "data:image/" address, or an http(s) address other than the
// placeholder host while `allowRemoteImages` is set; any other image becomes
// its alternative text in brackets, or goes. Removed with their content:
// source, video, audio, iframe, object, embed, script, style, link, meta,
// base, frame, frameset, applet, the form controls (input, textarea, select,
// button), SVG image, feImage and use. Forms are unwrapped (their text stays).
// Removed attributes: srcset, background, every event handler ("on..."), and
// any address attribute (href, src, action, ...) whose scheme is not http,
// https, mailto or cid, or a data: address that is no image. In inline styles
// every url(...) reads "none". Everything else passes through.
QString safeEmailHtml(const QString& html, bool allowRemoteImages = false);

// An address that may be fetched as a remote image: "https://" or "http://"
// (exactly, letter case included), and not the placeholder host under https.
bool isLoadableRemoteImage(const QString& url);

} // namespace qm
