#include "plugins/audio_recorder/audio_recorder_plugin.h"

#include "plugins/common/plugin_channel.h"

namespace {

// Registered so that the channel exists; the recorder itself is built apart.
class AudioRecorderPlugin {
public:
    explicit AudioRecorderPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, qm::engine::channel::kAudioRecorder,
                   [](const auto&, const auto& result) { result.notImplemented(); })
    {
    }

private:
    qm::plugins::PluginChannel channel_;
};

} // namespace

void AudioRecorderPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<AudioRecorderPlugin>(registrar));
}
