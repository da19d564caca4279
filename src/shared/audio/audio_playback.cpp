#include "shared/audio/audio_playback.h"

#include "shared/audio/media_player.h"
#include "framework/modules/app_module.h"

#include <QLibrary>

#include <optional>

namespace qm::audio {

namespace {

AudioPlayback::Factory g_factory;

struct PlayerModule {
    QmMakeMediaPlayer make = nullptr;
    std::optional<QString> unavailable;
};

// The media player module, loaded the first time a player is made, and
// whether this machine can play at all (Qt's GStreamer player crashes in its
// constructor without GStreamer's base plugins, so the module looks up the
// elements it builds first). Looked up once per process.
const PlayerModule& playerModule()
{
    static const PlayerModule module = [] {
        PlayerModule m;
        QString error;
        QLibrary* library = loadAppModule(appModulePath(QStringLiteral("mediaplayer")), &error);
        if (!library) {
            m.unavailable = QStringLiteral("Audio playback is not installed: ") + error;
            return m;
        }
        const auto unavailable = reinterpret_cast<QmMediaPlayerUnavailable>(library->resolve("qm_media_player_unavailable"));
        m.make = reinterpret_cast<QmMakeMediaPlayer>(library->resolve("qm_make_media_player"));
        QString why;
        if (!unavailable || !m.make)
            m.unavailable = QStringLiteral("Audio playback is not installed");
        else if (unavailable(&why))
            m.unavailable = why;
        return m;
    }();
    return module;
}

// The application's player: the module's, its reports turned into signals.
class ModuleAudioPlayback final : public AudioPlayback {
public:
    explicit ModuleAudioPlayback(MediaPlayer* player) : player_(player)
    {
        player_->onPlayingChanged = [this](bool playing) { emit playingChanged(playing); };
        player_->onReachedEnd = [this] { emit reachedEnd(); };
        player_->onPositionChanged = [this](qint64 ms) { emit positionChanged(ms); };
        player_->onDurationChanged = [this](qint64 ms) { emit durationChanged(ms); };
        player_->onFailed = [this](const QString& text) { emit failed(text); };
    }

    void setSourceFile(const QString& path) override { player_->setSourceFile(path); }
    void setSourceData(const QByteArray& data, const QUrl& name) override { player_->setSourceData(data, name); }
    void play() override { player_->play(); }
    void pause() override { player_->pause(); }
    void seek(qint64 ms) override { player_->seek(ms); }

    bool setSpeed(double speed) override
    {
        player_->setSpeed(speed);
        return true;
    }

private:
    std::unique_ptr<MediaPlayer> player_;
};

} // namespace

std::unique_ptr<AudioPlayback> AudioPlayback::create()
{
    if (g_factory)
        return g_factory();
    const PlayerModule& module = playerModule();
    if (module.unavailable)
        return nullptr;
    return std::make_unique<ModuleAudioPlayback>(module.make());
}

void AudioPlayback::setFactory(Factory factory) { g_factory = std::move(factory); }

} // namespace qm::audio
