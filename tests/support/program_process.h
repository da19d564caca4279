#pragma once

// For tests that run the real program (build/quelmar) against the demo
// server: a home of its own and, when asked, a session kept in it.

#include <QNetworkCookie>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

namespace qm::test {

// The system's environment with HOME and the XDG folders under `home`, the
// offscreen platform and the logging rules `loggingRules`.
QProcessEnvironment programEnvironment(const QString& home, const QString& loggingRules);

// Puts `session` in the cookie jar that the program finds under `home`, as a
// signed-in user leaves it for `server`. False, with the reason in `failure`,
// when the jar cannot be written.
bool keepSession(const QString& home, const QNetworkCookie& session, const QUrl& server, QString* failure);

} // namespace qm::test
