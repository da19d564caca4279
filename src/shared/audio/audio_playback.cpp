#include "shared/audio/audio_playback.h"

#include "shared/audio/playback_backend.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QMediaPlayer>

namespace qm::audio {

namespace {

AudioPlayback::Factory g_factory;

class QtAudioPlayback final : public AudioPlayback {
public:
    QtAudioPlayback()
    {
        player_.setAudioOutput(&output_);
        connect(&player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
            emit playingChanged(s == QMediaPlayer::PlayingState);
        });
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::EndOfMedia)
                emit reachedEnd();
            else if (s == QMediaPlayer::InvalidMedia)
                emit failed(player_.errorString());
        });
        connect(&player_, &QMediaPlayer::positionChanged, this, &AudioPlayback::positionChanged);
        connect(&player_, &QMediaPlayer::durationChanged, this, &AudioPlayback::durationChanged);
        connect(&player_, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString& text) { emit failed(text); });
    }

    ~QtAudioPlayback() override
    {
        // Stop first so that no report reaches a half-destroyed object.
        disconnect(&player_, nullptr, this, nullptr);
        player_.stop();
        player_.setSourceDevice(nullptr);
    }

    void setSourceFile(const QString& path) override { player_.setSource(QUrl::fromLocalFile(path)); }

    void setSourceData(const QByteArray& data, const QUrl& name) override
    {
        buffer_.close();
        buffer_.setData(data);
        buffer_.open(QIODevice::ReadOnly);
        player_.setSourceDevice(&buffer_, name);
    }

    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void seek(qint64 ms) override { player_.setPosition(ms); }

    bool setSpeed(double speed) override
    {
        player_.setPlaybackRate(speed);
        return true;
    }

private:
    QBuffer buffer_;
    QAudioOutput output_;
    QMediaPlayer player_;
};

} // namespace

std::unique_ptr<AudioPlayback> AudioPlayback::create()
{
    if (g_factory)
        return g_factory();
    if (playbackUnavailable())
        return nullptr;
    return std::make_unique<QtAudioPlayback>();
}

void AudioPlayback::setFactory(Factory factory) { g_factory = std::move(factory); }

} // namespace qm::audio
