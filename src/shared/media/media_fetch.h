#pragma once

// Downloads of media (pictures, voice notes) outside the HTTP client: the
// session's media headers go to the workspace server's own address only,
// judged hop by hop as redirects are followed, and https never leads to http.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace qm {

// Fetches `url`. `done` is called once, in the context's thread and only
// while the context lives, with the bytes or an error text; the download
// ends with its context.
// `accept` is the request's "Accept" header: any type for sounds and files,
// `pictureAccept` for pictures.
void fetchMedia(const QUrl& url, QObject* context, std::function<void(QByteArray data, QString error)> done,
                QByteArray accept = QByteArrayLiteral("*/*"));

} // namespace qm
