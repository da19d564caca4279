#pragma once

// Links and pictures in HTML that people wrote (descriptions, comments).
// Tapped links go to openHtmlUrl; pictures in the rich-text editor load
// from the workspace server only, with the session's media headers.

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm {

// Opens `url` with the desktop's application for its scheme (the browser
// for web addresses). Only http and https addresses with a host, mailto and
// tel are opened: HTML written by others must not start programs or open
// files. True when the desktop opened it; never fails.
QCoro::Task<bool> openHtmlUrl(QString url);

// Replaces how an accepted address is handed to the desktop (tests); an
// empty function restores the URL launcher.
using HtmlUrlLauncher = std::function<bool(const QUrl& url)>;
void setHtmlUrlLauncher(HtmlUrlLauncher launcher);

} // namespace qm
