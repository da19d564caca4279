#include "shared/audio/audio_recorder.h"

#include "framework/channels/method_channel.h"

#include <QPointer>
#include <QVariantMap>

namespace qm::audio {

namespace {

channels::MethodChannel channel()
{
    return channels::MethodChannel(QString::fromLatin1(AudioRecorder::channelName));
}

QCoro::Task<void> releaseQuietly()
{
    try {
        co_await channel().invokeMethod(QStringLiteral("dispose"));
    } catch (...) {
    }
}

} // namespace

AudioRecorder::AudioRecorder(QObject* parent) : QObject(parent)
{
    connect(&poll_, &QTimer::timeout, this, [this] {
        if (!polling_)
            pollOnce();
    });
}

AudioRecorder::~AudioRecorder()
{
    poll_.stop();
    releaseQuietly();
}

QCoro::Task<bool> AudioRecorder::hasPermission()
{
    const QVariant answer = co_await channel().invokeMethod(QStringLiteral("hasPermission"));
    co_return answer.toBool();
}

QCoro::Task<void> AudioRecorder::start(RecordConfig c, QString path)
{
    const QVariantMap args{{QStringLiteral("path"), path},
                           {QStringLiteral("encoder"), c.encoder},
                           {QStringLiteral("bitRate"), c.bitRate},
                           {QStringLiteral("sampleRate"), c.sampleRate},
                           {QStringLiteral("numChannels"), c.numChannels},
                           {QStringLiteral("autoGain"), c.autoGain},
                           {QStringLiteral("echoCancel"), c.echoCancel},
                           {QStringLiteral("noiseSuppress"), c.noiseSuppress},
                           {QStringLiteral("pauseOnInterruption"), c.pauseOnInterruption}};
    co_await channel().invokeMethod(QStringLiteral("start"), args);
}

QCoro::Task<bool> AudioRecorder::isRecording()
{
    const QVariant answer = co_await channel().invokeMethod(QStringLiteral("isRecording"));
    co_return answer.toBool();
}

QCoro::Task<std::optional<QString>> AudioRecorder::stop()
{
    const QVariant answer = co_await channel().invokeMethod(QStringLiteral("stop"));
    if (answer.isNull() || answer.toString().isEmpty())
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<void> AudioRecorder::cancel()
{
    co_await channel().invokeMethod(QStringLiteral("cancel"));
}

void AudioRecorder::startAmplitude(int intervalMs)
{
    poll_.start(intervalMs);
}

void AudioRecorder::stopAmplitude()
{
    poll_.stop();
}

QCoro::Task<void> AudioRecorder::pollOnce()
{
    QPointer<AudioRecorder> self(this);
    polling_ = true;
    QVariant answer;
    QString failure;
    try {
        answer = co_await channel().invokeMethod(QStringLiteral("getAmplitude"));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    polling_ = false;
    if (!poll_.isActive())
        co_return;  // stopped meanwhile: the reading is dropped
    if (!failure.isEmpty()) {
        poll_.stop();
        emit amplitudeError(failure);
        co_return;
    }
    const QVariantMap map = answer.toMap();
    emit amplitude(Amplitude{map.value(QStringLiteral("current"), -160.0).toDouble(),
                             map.value(QStringLiteral("max"), -160.0).toDouble()});
}

} // namespace qm::audio
