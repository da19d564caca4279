// The media player on Qt Multimedia: the module the app loads the first time
// it makes an audio player (see shared/audio/media_player.h).

#include "shared/audio/media_player.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace qm::audio {

namespace {

// Puts a QMediaPlayer behind the MediaPlayer interface: calls go straight down to the player, and
// its signals come back through the callbacks. Each callback is tested when its signal arrives, so
// it may be set after construction or left empty.
class QtMediaPlayer final : public MediaPlayer {
public:
    QtMediaPlayer()
    {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &player_, [this](QMediaPlayer::PlaybackState s) {
            if (onPlayingChanged)
                onPlayingChanged(s == QMediaPlayer::PlayingState);
        });
        // Two routes lead to onFailed, InvalidMedia here and errorOccurred below, so one bad
        // source may be reported through both.
        QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia && onReachedEnd)
                onReachedEnd();
            else if (s == QMediaPlayer::InvalidMedia && onFailed)
                onFailed(player_.errorString());
        });
        QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 ms) {
            if (onPositionChanged)
                onPositionChanged(ms);
        });
        QObject::connect(&player_, &QMediaPlayer::durationChanged, &player_, [this](qint64 ms) {
            if (onDurationChanged)
                onDurationChanged(ms);
        });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_,
                         [this](QMediaPlayer::Error, const QString& text) {
                             if (onFailed)
                                 onFailed(text);
                         });
    }

    ~QtMediaPlayer() override
    {
        // Stop first so that no report reaches a half-destroyed object.
        QObject::disconnect(&player_, nullptr, &player_, nullptr);
        player_.stop();
        player_.setSourceDevice(nullptr);
    }

    void setSourceFile(const QString& path) override { player_.setSource(QUrl::fromLocalFile(path)); }

    void setSourceData(const QByteArray& data, const QUrl& name) override
    {
        // QBuffer ignores setData() while it is open, so it is closed first. The player reads from
        // buffer_, which must therefore live as long as the source is in use.
        buffer_.close();
        buffer_.setData(data);
        buffer_.open(QIODevice::ReadOnly);
        player_.setSourceDevice(&buffer_, name);
    }

    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void seek(qint64 ms) override { player_.setPosition(ms); }
    void setSpeed(double speed) override { player_.setPlaybackRate(speed); }

private:
    // Members are destroyed in reverse order, so player_ goes before the output and the buffer it
    // points to; keep it declared last.
    QBuffer buffer_;
    QAudioOutput output_;
    QMediaPlayer player_;
};

} // namespace

} // namespace qm::audio

// The unmangled name lets the entry be looked up in the loaded module. Nothing here keeps the
// object, so the caller must delete it.
extern "C" Q_DECL_EXPORT qm::audio::MediaPlayer* qm_make_media_player()
{
    return new qm::audio::QtMediaPlayer;
}
