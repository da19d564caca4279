/*
 * Records the default microphone to an AAC file and measures its level on the side. start() checks
 * the request, wires input and recorder into a capture session, starts recording and then opens a
 * second stream from the same device for the meter. readLevels() folds that stream into two peaks,
 * which amplitude() reports. stop() leaves the recorder in place; release(), run by start(),
 * cancel() and the destructor, tears the objects down.
 */
#include "plugins/audio_recorder/media/audio_recorder_service.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>

#include <cmath>

namespace qm::plugins {

namespace {

// Full scale (1.0) gives 0 dB and half of it (0.5) about −6. Zero is caught first because its
// logarithm is minus infinity, and results below −160 are raised to that floor.
double toDb(double peak)
{
    return peak <= 0 ? -160.0 : std::max(-160.0, 20.0 * std::log10(peak));
}

} // namespace

AudioRecorderService::AudioRecorderService() = default;

AudioRecorderService::~AudioRecorderService()
{
    release();
}

std::optional<RecorderError> AudioRecorderService::unavailable()
{
    if (QMediaDevices::audioInputs().isEmpty())
        return RecorderError{QStringLiteral("no_microphone"), QStringLiteral("No microphone found")};
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    if (!format.supportedAudioCodecs(QMediaFormat::Encode).contains(QMediaFormat::AudioCodec::AAC))
        return RecorderError{QStringLiteral("no_encoder"),
                             QStringLiteral("AAC-LC encoding is not available on this system")};
    return std::nullopt;
}

std::optional<RecorderError> AudioRecorderService::start(const QString& path, const RecordingSettings& settings)
{
    if (isRecording())
        return RecorderError{QStringLiteral("busy"), QStringLiteral("A recording is already running")};
    // A finished recording still holds its recorder and session, as stop() does not free them;
    // they go before new ones are made.
    release();
    if (auto why = unavailable())
        return why;
    const QFileInfo target(path);
    if (path.isEmpty() || !target.isAbsolute() || !target.dir().exists())
        return RecorderError{QStringLiteral("bad_path"), QStringLiteral("The recording's folder does not exist")};

    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    session_ = std::make_unique<QMediaCaptureSession>();
    input_ = std::make_unique<QAudioInput>(device);
    recorder_ = std::make_unique<QMediaRecorder>();
    session_->setAudioInput(input_.get());
    session_->setRecorder(recorder_.get());
    QMediaFormat format(QMediaFormat::Mpeg4Audio);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    recorder_->setMediaFormat(format);
    recorder_->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    recorder_->setAudioBitRate(settings.bitRate);
    recorder_->setAudioSampleRate(settings.sampleRate);
    recorder_->setAudioChannelCount(settings.channels);
    recorder_->setOutputLocation(QUrl::fromLocalFile(path));
    connect(recorder_.get(), &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& text) { lastError_ = text; });
    lastError_.clear();
    path_ = path;
    peak_ = maxPeak_ = 0;
    recorder_->record();
    // record() returns nothing, so an immediate failure has to be read from the recorder. The text
    // is copied before release() destroys its source.
    if (recorder_->error() != QMediaRecorder::NoError) {
        const QString text = recorder_->errorString();
        release();
        return RecorderError{QStringLiteral("start_failed"), text};
    }

    // The level meter reads the same microphone as plain samples.
    QAudioFormat meterFormat;
    meterFormat.setSampleRate(16000);
    meterFormat.setChannelCount(1);
    meterFormat.setSampleFormat(QAudioFormat::Int16);
    // The meter is optional: where the device lacks this format, recording goes on and amplitude()
    // stays at −160.
    if (device.isFormatSupported(meterFormat)) {
        meter_ = std::make_unique<QAudioSource>(device, meterFormat);
        meterDevice_ = meter_->start();
        if (meterDevice_)
            connect(meterDevice_, &QIODevice::readyRead, this, &AudioRecorderService::readLevels);
    }
    return std::nullopt;
}

void AudioRecorderService::readLevels()
{
    if (!meterDevice_)
        return;
    const QByteArray data = meterDevice_->readAll();
    const auto* samples = reinterpret_cast<const qint16*>(data.constData());
    const qsizetype n = data.size() / 2;
    for (qsizetype i = 0; i < n; ++i) {
        // Maps a 16-bit sample to 0 … 1: −16384 gives 0.5 and −32768 exactly 1.
        const double v = std::abs(double(samples[i])) / 32768.0;
        peak_ = std::max(peak_, v);
        maxPeak_ = std::max(maxPeak_, v);
    }
}

bool AudioRecorderService::isRecording() const
{
    return recorder_ && recorder_->recorderState() == QMediaRecorder::RecordingState;
}

void AudioRecorderService::stop(std::function<void(std::optional<QString>, std::optional<RecorderError>)> done)
{
    if (meter_)
        meter_->stop();
    if (!recorder_) {
        done(std::nullopt, std::nullopt);
        return;
    }
    // The recorder may write to another name than the one asked for, so its own location wins;
    // path_ serves when that is empty or not a local file.
    const QString path = recorder_->actualLocation().isLocalFile() ? recorder_->actualLocation().toLocalFile() : path_;
    // No further state change would come to wait for, so the answer is given at once.
    if (recorder_->recorderState() == QMediaRecorder::StoppedState) {
        done(QFile::exists(path) ? std::optional<QString>(path) : std::nullopt, std::nullopt);
        return;
    }
    // The file is complete only once the recorder reports that it stopped.
    auto finish = std::make_shared<std::function<void()>>();
    // Shared by the signal and the timer below: whichever comes first answers, and the later one
    // finds it set, so done runs just once.
    auto once = std::make_shared<bool>(false);
    *finish = [this, done, path, once] {
        if (*once)
            return;
        *once = true;
        if (!lastError_.isEmpty())
            done(std::nullopt, RecorderError{QStringLiteral("stop_failed"), lastError_});
        else
            done(QFile::exists(path) ? std::optional<QString>(path) : std::nullopt, std::nullopt);
    };
    // Connected before the recorder is told to stop, as its state may change inside that call.
    connect(recorder_.get(), &QMediaRecorder::recorderStateChanged, this, [finish](QMediaRecorder::RecorderState s) {
        if (s == QMediaRecorder::StoppedState)
            (*finish)();
    });
    // Gives the caller an answer after five seconds even if the stopped state is never reported.
    QTimer::singleShot(5000, this, [finish] { (*finish)(); });
    recorder_->stop();
}

void AudioRecorderService::cancel()
{
    const QString path = path_;
    release();
    if (!path.isEmpty())
        QFile::remove(path);
}

QJsonObject AudioRecorderService::amplitude()
{
    // Takes in samples still waiting in the stream, so the peaks are current up to this call.
    readLevels();
    const QJsonObject out{{QStringLiteral("current"), toDb(peak_)}, {QStringLiteral("max"), toDb(maxPeak_)}};
    peak_ = 0;
    return out;
}

void AudioRecorderService::release()
{
    if (meter_) {
        meter_->stop();
        meter_.reset();
    }
    if (recorder_) {
        // Cut off first, so that stopping the recorder here does not run the handler that stop()
        // connected.
        disconnect(recorder_.get(), nullptr, this, nullptr);
        if (recorder_->recorderState() != QMediaRecorder::StoppedState)
            recorder_->stop();
    }
    recorder_.reset();
    input_.reset();
    session_.reset();
}

} // namespace qm::plugins

// The name must match QM_AUDIO_RECORDER_ENTRY and the signature the loader's cast, since the build
// checks neither.
extern "C" Q_DECL_EXPORT qm::plugins::AudioRecorder* quelmar_make_audio_recorder()
{
    return new qm::plugins::AudioRecorderService;
}
