/*
 * Turns a call's JSON arguments into checked recording settings. A refusal returns none and fills
 * `error`, which must not be null since it is written without a look.
 */
#include "plugins/audio_recorder/audio_recorder.h"

namespace qm::plugins {

std::optional<RecordingSettings> RecordingSettings::fromJson(const QJsonObject& args, RecorderError* error)
{
    RecordingSettings s;
    const QString encoder = args.value(QStringLiteral("encoder")).toString(QStringLiteral("aacLc"));
    if (encoder != QLatin1String("aacLc")) {
        *error = {QStringLiteral("unsupported_encoder"), QStringLiteral("Only AAC-LC recording is supported")};
        return std::nullopt;
    }
    // A missing key or a value that is no number, such as "2" in quotes, keeps the struct's
    // default; a given 0 is refused below.
    s.bitRate = args.value(QStringLiteral("bitRate")).toInt(s.bitRate);
    s.sampleRate = args.value(QStringLiteral("sampleRate")).toInt(s.sampleRate);
    s.channels = args.value(QStringLiteral("numChannels")).toInt(s.channels);
    if (s.bitRate <= 0 || s.sampleRate <= 0 || s.channels < 1 || s.channels > 2) {
        *error = {QStringLiteral("bad_settings"), QStringLiteral("Invalid recording settings")};
        return std::nullopt;
    }
    return s;
}

} // namespace qm::plugins
