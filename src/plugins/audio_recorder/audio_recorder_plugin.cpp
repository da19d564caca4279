/*
 * Answers the recorder channel's method calls by passing them to an AudioRecorder that is loaded
 * on demand. Calls enter through handle(), which first settles those that need no recorder, then
 * fetches one through recorder() and picks a branch by method name. Answers go back through
 * result; the one for "stop" may come after handle() has returned. "dispose" drops the recorder,
 * and the next call that needs one loads a fresh one.
 */
#include "plugins/audio_recorder/audio_recorder_plugin.h"

#include "plugins/audio_recorder/audio_recorder.h"
#include "plugins/common/plugin_channel.h"

#include <QJsonObject>
#include <QStringList>

namespace {

using qm::plugins::AudioRecorder;
using qm::plugins::MethodResult;
using qm::plugins::RecorderError;
using qm::plugins::RecordingSettings;

// Methods: "hasPermission" -> bool; "start" {path, encoder, bitRate,
// sampleRate, numChannels, ...} -> null; "isRecording" -> bool; "stop" ->
// the file's path or null; "getAmplitude" -> {current, max} in dB;
// "cancel" and "dispose" -> null. Failures answer an error with a code
// ("no_microphone", "no_encoder", "start_failed", "no_recorder" when the
// recorder's media library cannot be loaded, ...) and a message.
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
            result.success(true);
            return;
        }
        if (m == QLatin1String("dispose")) {
            recorder_.reset();
            result.success();
            return;
        }
        // Unknown names are turned away before recorder() runs, so they never load the media
        // library. A new method needs an entry here as well as a branch below: listed without a
        // branch, it would fall into the final else and cancel the recording.
        static const QStringList known{QStringLiteral("start"), QStringLiteral("isRecording"), QStringLiteral("stop"),
                                       QStringLiteral("getAmplitude"), QStringLiteral("cancel")};
        if (!known.contains(m)) {
            result.notImplemented();
            return;
        }
        RecorderError unavailable;
        AudioRecorder* r = recorder(&unavailable);
        if (!r) {
            result.error(unavailable.code, unavailable.message);
        } else if (m == QLatin1String("start")) {
            const QJsonObject args = call.args.toObject();
            RecorderError error;
            const auto settings = RecordingSettings::fromJson(args, &error);
            if (!settings) {
                result.error(error.code, error.message);
                return;
            }
            if (const auto failed = r->start(args.value(QStringLiteral("path")).toString(), *settings))
                result.error(failed->code, failed->message);
            else
                result.success();
        } else if (m == QLatin1String("isRecording")) {
            result.success(r->isRecording());
        } else if (m == QLatin1String("stop")) {
            // Captures result by value, because the recorder may call back after handle() has
            // returned. A missing path is sent as a JSON null.
            r->stop([result](std::optional<QString> path, std::optional<RecorderError> error) {
                if (error)
                    result.error(error->code, error->message);
                else
                    result.success(path ? QJsonValue(*path) : QJsonValue());
            });
        } else if (m == QLatin1String("getAmplitude")) {
            result.success(r->amplitude());
        } else {
            r->cancel();
            result.success();
        }
    }

    // Made on the first call that needs it, from the media library.
    AudioRecorder* recorder(RecorderError* why)
    {
        // A failed load leaves recorder_ empty, so the next call that needs it tries again.
        if (!recorder_)
            recorder_ = qm::plugins::loadAudioRecorder(why);
        return recorder_.get();
    }

    // Declared before channel_ and so destroyed after it: the channel's handler uses recorder_ and
    // must be gone first.
    std::unique_ptr<AudioRecorder> recorder_;
    qm::plugins::PluginChannel channel_;
};

} // namespace

void AudioRecorderPluginRegister(QmPluginRegistrarRef registrar)
{
    qm::plugins::keepUntilEngineEnds(registrar, std::make_unique<AudioRecorderPlugin>(registrar));
}
