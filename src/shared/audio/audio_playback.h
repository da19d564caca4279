#pragma once

// The platform audio player behind the inline players: one source, play,
// pause, seek and speed, with reports of its state. The application uses the
// media player module's (Qt Multimedia, loaded on the first player made,
// shared/audio/media_player.h); a factory lets a test stand in for the
// device. Each one holds a media pipeline, so players make it only when it is
// first needed.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace qm::audio {

class AudioPlayback : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~AudioPlayback() override = default;

    virtual void setSourceFile(const QString& path) = 0;
    // The bytes of a downloaded file; `name` hints at its type.
    virtual void setSourceData(const QByteArray& data, const QUrl& name) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 positionMs) = 0;
    // False when the player refuses the speed.
    virtual bool setSpeed(double speed) = 0;

    using Factory = std::function<std::unique_ptr<AudioPlayback>()>;
    // Null when this machine cannot play (no media player module, or its
    // backend lacks what a player needs).
    static std::unique_ptr<AudioPlayback> create();
    // An empty factory restores the module's player; a factory may
    // return null to stand for a machine that cannot play.
    static void setFactory(Factory factory);

signals:
    void playingChanged(bool playing);
    void reachedEnd();
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);  // -1 or 0 when unknown
    void failed(const QString& message);
};

} // namespace qm::audio
