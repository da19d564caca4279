#pragma once

// Where an audio note's source points, and how it may be opened. Sources come
// from HTML written by other people, so only http(s) addresses and files in
// the application's own folders (its recordings and downloads) are played;
// anything else (another local path, a network share, an unknown scheme) is
// refused.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

namespace qm::audio {

struct AudioSource {
    enum class Kind { network, file, refused };
    Kind kind = Kind::refused;
    QUrl url;         // network
    QString path;     // file (canonical)
};

// "http://"/"https://" -> network; "file://" and plain paths -> file when the
// file lies inside the temporary or support folder of the application.
AudioSource resolveAudioSource(const QString& source);

// Fetches an audio file over the network. `done` is called once, in the
// context's thread and only while the context lives, with the bytes or an
// error text. The default sends the session's media headers
// (mediaHeadersSnapshotFor) to the server's own address only.
using AudioFetch = std::function<void(const QUrl& url, QObject* context,
                                      std::function<void(QByteArray data, QString error)> done)>;
void setAudioFetch(AudioFetch fetch);  // empty restores the default
void fetchAudio(const QUrl& url, QObject* context, std::function<void(QByteArray data, QString error)> done);

} // namespace qm::audio
