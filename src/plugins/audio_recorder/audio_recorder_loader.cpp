/*
 * Looks up the media library's entry function by name and hands the recorder it makes to a
 * unique_ptr, which takes ownership.
 */
#include "plugins/audio_recorder/audio_recorder.h"

#include "plugins/common/companion_library.h"

namespace qm::plugins {

std::unique_ptr<AudioRecorder> loadAudioRecorder(RecorderError* why)
{
    using Make = AudioRecorder* (*)();
    QString error;
    // The cast is unchecked, so the entry must keep exactly this signature.
    const auto make = reinterpret_cast<Make>(companionEntry(QStringLiteral("audio_recorder_media"),
                                                            QM_AUDIO_RECORDER_ENTRY, &error));
    if (!make) {
        *why = {QStringLiteral("no_recorder"), QStringLiteral("Recording is not installed: %1").arg(error)};
        return nullptr;
    }
    return std::unique_ptr<AudioRecorder>(make());
}

} // namespace qm::plugins
