#pragma once

// Voice-note recording on QtMultimedia: AAC-LC in an MPEG-4 audio file from
// the default microphone, with a level meter. What the plugin's channel
// calls; it knows nothing of the engine, so it is also usable on its own.

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QAudioInput;
class QAudioSource;
class QIODevice;
class QMediaCaptureSession;
class QMediaRecorder;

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

class AudioRecorderService : public QObject {
    Q_OBJECT

public:
    AudioRecorderService();
    ~AudioRecorderService() override;

    // There is no separate microphone permission to ask for on this desktop;
    // a blocked microphone shows as a failed start.
    bool hasPermission() const { return true; }

    // Why recording cannot start here (no microphone, no AAC encoder), or none.
    static std::optional<RecorderError> unavailable();

    std::optional<RecorderError> start(const QString& path, const RecordingSettings& settings);
    bool isRecording() const;
    // Ends the recording; `done` gets the file's path (none when nothing was recorded).
    void stop(std::function<void(std::optional<QString> path, std::optional<RecorderError> error)> done);
    // Stops and deletes the file.
    void cancel();
    // The loudest level since the last call, and the loudest since the start, in dB (−160 for silence).
    QJsonObject amplitude();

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
