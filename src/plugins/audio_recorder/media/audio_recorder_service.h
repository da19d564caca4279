#pragma once

// Voice-note recording on QtMultimedia: AAC-LC in an MPEG-4 audio file from
// the default microphone, with a level meter. What the plugin's channel
// calls; it knows nothing of the engine, so it is also usable on its own.

#include "plugins/audio_recorder/audio_recorder.h"

#include <QObject>
#include <QPointer>

class QAudioInput;
class QAudioSource;
class QIODevice;
class QMediaCaptureSession;
class QMediaRecorder;

namespace qm::plugins {

class AudioRecorderService : public QObject, public AudioRecorder {
    Q_OBJECT

public:
    AudioRecorderService();
    ~AudioRecorderService() override;

    // Why recording cannot start here (no microphone, no AAC encoder), or none.
    static std::optional<RecorderError> unavailable();

    std::optional<RecorderError> start(const QString& path, const RecordingSettings& settings) override;
    bool isRecording() const override;
    // Ends the recording; `done` gets the file's path (none when nothing was recorded).
    void stop(std::function<void(std::optional<QString> path, std::optional<RecorderError> error)> done) override;
    // Stops and deletes the file.
    void cancel() override;
    // The loudest level since the last call, and the loudest since the start, in dB (−160 for silence).
    QJsonObject amplitude() override;

private:
    void release();
    void readLevels();

    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QAudioInput> input_;
    std::unique_ptr<QMediaRecorder> recorder_;
    std::unique_ptr<QAudioSource> meter_;
    QPointer<QIODevice> meterDevice_;
    QString path_;
    double peak_ = 0;       // since the last amplitude() (0 … 1)
    double maxPeak_ = 0;    // since the start
    QString lastError_;
};

} // namespace qm::plugins
