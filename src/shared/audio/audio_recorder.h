#pragma once

// The application's side of the audio-recording plugin (channel
// "quelmar/audio_recorder"): permission, start with settings and a path,
// stop, the recording test, an amplitude stream polled at an interval, and
// release. Each call fails with the plugin's PlatformException, or with
// MissingPluginException where no plugin answers.

#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm::audio {

struct RecordConfig {
    QString encoder = QStringLiteral("aacLc");
    int bitRate = 96000;
    int sampleRate = 44100;
    int numChannels = 1;
    bool autoGain = false;
    bool echoCancel = false;
    bool noiseSuppress = false;
    bool pauseOnInterruption = true;
};

struct Amplitude {
    double current = -160;
    double max = -160;
};

class AudioRecorder : public QObject {
    Q_OBJECT

public:
    static constexpr const char* channelName = "quelmar/audio_recorder";

    explicit AudioRecorder(QObject* parent = nullptr);
    // Releases the plugin's recorder (without waiting).
    ~AudioRecorder() override;

    QCoro::Task<bool> hasPermission();
    QCoro::Task<void> start(RecordConfig config, QString path);
    QCoro::Task<bool> isRecording();
    // The file's path, or none.
    QCoro::Task<std::optional<QString>> stop();
    QCoro::Task<void> cancel();

    // Readings every `intervalMs` until stopAmplitude(); a failed reading
    // reports amplitudeError once and ends the stream.
    void startAmplitude(int intervalMs);
    void stopAmplitude();
    bool amplitudeRunning() const { return poll_.isActive(); }

signals:
    void amplitude(qm::audio::Amplitude reading);
    void amplitudeError(const QString& text);

private:
    QCoro::Task<void> pollOnce();

    QTimer poll_;
    bool polling_ = false;
};

} // namespace qm::audio
