#pragma once

// Fetches media (pictures, voice notes) outside the HTTP client: the session's
// media headers go to the server's own address only, redirects are followed
// hop by hop under the same rule, and an https address never leads to plain http.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace qm {

// Calls `done` once, in the context's thread and only while the context
// lives, with the bytes or an error text. The request ends with the context.
void fetchMedia(const QUrl& url, QObject* context, std::function<void(QByteArray data, QString error)> done);

} // namespace qm
