#pragma once

// What the audio-recorder plugin asks of a recorder. The recorder itself runs
// on QtMultimedia in a library of its own (media/), which the plugin loads
// the first time it is asked to record: the program starts without Qt
// Multimedia and the sound system it loads.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qm::plugins {

struct RecorderError {
    QString code;
    QString message;
};

struct RecordingSettings {
    int bitRate = 96000;
    int sampleRate = 44100;
    int channels = 1;
    static std::optional<RecordingSettings> fromJson(const QJsonObject& args, RecorderError* error);
};

class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;

    // There is no separate microphone permission to ask for on this desktop;
    // a blocked microphone shows as a failed start.
    bool hasPermission() const { return true; }

    virtual std::optional<RecorderError> start(const QString& path, const RecordingSettings& settings) = 0;
    virtual bool isRecording() const = 0;
    // Ends the recording; `done` gets the file's path (none when nothing was recorded).
    virtual void stop(std::function<void(std::optional<QString> path, std::optional<RecorderError> error)> done) = 0;
    // Stops and deletes the file.
    virtual void cancel() = 0;
    // The loudest level since the last call, and the loudest since the start, in dB (−160 for silence).
    virtual QJsonObject amplitude() = 0;
};

// The recorder of the media library beside the plugin's own library; none,
// with the reason in `why`, when that library cannot be loaded.
std::unique_ptr<AudioRecorder> loadAudioRecorder(RecorderError* why);

} // namespace qm::plugins

// The media library's one entry: a new recorder, owned by the caller.
#define QM_AUDIO_RECORDER_ENTRY "quelmar_make_audio_recorder"
