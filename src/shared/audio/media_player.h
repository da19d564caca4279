#pragma once

// The platform's media player behind AudioPlayback. It runs on Qt Multimedia
// in a module of its own ("mediaplayer" beside the app library), loaded the
// first time a player is made, so that the application starts without Qt
// Multimedia and GStreamer. Plain C++ with callbacks: the module knows no
// class of the app.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace qm::audio {

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    virtual void setSourceFile(const QString& path) = 0;
    virtual void setSourceData(const QByteArray& data, const QUrl& name) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setSpeed(double speed) = 0;

    std::function<void(bool playing)> onPlayingChanged;
    std::function<void()> onReachedEnd;
    std::function<void(qint64 ms)> onPositionChanged;
    std::function<void(qint64 ms)> onDurationChanged;
    std::function<void(const QString& message)> onFailed;
};

} // namespace qm::audio

// The module's entries: why no player can be made on this machine (false
// when one can; looked up once per process), and a new player.
extern "C" {
using QmMediaPlayerUnavailable = bool (*)(QString* why);
using QmMakeMediaPlayer = qm::audio::MediaPlayer* (*)();
}
