#include "plugins/audio_recorder/audio_recorder_plugin.h"

#include "plugins/audio_recorder/audio_recorder_service.h"
#include "plugins/common/plugin_channel.h"

#include <QJsonObject>

namespace {

using qm::plugins::AudioRecorderService;
using qm::plugins::MethodResult;
using qm::plugins::RecorderError;
using qm::plugins::RecordingSettings;

// Methods: "hasPermission" -> bool; "start" {path, encoder, bitRate,
// sampleRate, numChannels, ...} -> null; "isRecording" -> bool; "stop" ->
// the file's path or null; "getAmplitude" -> {current, max} in dB;
// "cancel" and "dispose" -> null. Failures answer an error with a code
// ("no_microphone", "no_encoder", "start_failed", ...) and a message.
class AudioRecorderPlugin {
public:
    explicit AudioRecorderPlugin(QmPluginRegistrarRef registrar)
        : channel_(registrar, "quelmar/audio_recorder",
                   [this](const auto& call, const auto& result) { handle(call, result); })
    {
    }

private:
    void handle(const qm::engine::codec::MethodCall& call, const MethodResult& result)
    {
        const QString& m = call.method;
        if (m == QLatin1String("hasPermission")) {
            result.success(service().hasPermission());
        } else if (m == QLatin1String("start")) {
            const QJsonObject args = call.args.toObject();
            RecorderError error;
            const auto settings = RecordingSettings::fromJson(args, &error);
            if (!settings) {
                result.error(error.code, error.message);
                return;
            }
            if (const auto failed = service().start(args.value(QStringLiteral("path")).toString(), *settings))
                result.error(failed->code, failed->message);
            else
                result.success();
        } else if (m == QLatin1String("isRecording")) {
            result.success(service().isRecording());
        } else if (m == QLatin1String("stop")) {
            service().stop([result](std::optional<QString> path, std::optional<RecorderError> error) {
                if (error)
                    result.error(error->code, error->message);
                else
                    result.success(path ? QJsonValue(*path) : QJsonValue());
            });
        } else if (m == QLatin1String("getAmplitude")) {
            result.success(service().amplitude());
        } else if (m == QLatin1String("cancel")) {
            service().cancel();
            result.success();
        } else if (m == QLatin1String("dispose")) {
            service_.reset();
            result.success();
        } else {
            result.notImplemented();
        }
    }

    AudioRecorderService& service()
    {
        if (!service_)
            service_ = std::make_unique<AudioRecorderService>();
        return *service_;
    }

    std::unique_ptr<AudioRecorderService> service_;
    qm::plugins::PluginChannel channel_;
};

} // namespace

void AudioRecorderPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<AudioRecorderPlugin>(registrar));
}
