#pragma once

// Handing an address to the desktop (the browser, the mail or phone
// program) through the URL launcher plugin, and whether the desktop took it.

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qm {

// True when the desktop opened the address; false when no program takes it,
// the launcher refuses it (only http, https with a host, mailto and tel are
// handed over) or the launcher cannot be reached.
QCoro::Task<bool> launchLink(QUrl url);

// Tests stand in for the desktop: the launcher is asked nothing and
// `launcher` answers instead. An empty one restores the plugin.
using LinkLauncher = std::function<bool(const QUrl&)>;
void setLinkLauncher(LinkLauncher launcher);

} // namespace qm
