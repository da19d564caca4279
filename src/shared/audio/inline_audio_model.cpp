/*
 * Calculations behind the inline audio row: the speed cycle, the time label, playback progress and
 * the shape of the waveform. Nothing here keeps state, so a caller may ask again on each repaint
 * and get the same answer for the same input.
 */
#include "shared/audio/inline_audio_model.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cmath>
#include <random>

namespace qm::audio {

bool isPlaybackSpeed(double speed)
{
    // The comparison is exact, so 1.5 matches and 1.5001 does not.
    return std::find(playbackSpeeds.begin(), playbackSpeeds.end(), speed) != playbackSpeeds.end();
}

double nextPlaybackSpeed(double speed)
{
    const auto it = std::find(playbackSpeeds.begin(), playbackSpeeds.end(), speed);
    if (it == playbackSpeeds.end())
        return 1.0;
    const auto next = std::next(it);
    // The last entry wraps to the first: 0.8 is followed by 1.0.
    return next == playbackSpeeds.end() ? playbackSpeeds.front() : *next;
}

QString speedText(double speed)
{
    // The shortest form: "1", "2", "1.5", "0.8".
    return QString::number(speed, 'g', 6) + QChar(0x00D7);
}

QString speedPreferenceKey(const QString& source)
{
    return QStringLiteral("audio_speed:") + source;
}

QString minutesSeconds(qint64 ms)
{
    // Seconds are cut, not rounded: 125900 ms gives 125 and reads "02:05". A negative length
    // counts as zero, which covers a position past the duration in remainingText.
    const qint64 total = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

QString remainingText(qint64 durationMs, qint64 positionMs)
{
    if (durationMs <= 0)
        return QStringLiteral("--:--");
    return minutesSeconds(durationMs - positionMs);
}

double playbackProgress(qint64 durationMs, qint64 positionMs)
{
    if (durationMs <= 0)
        return 0.0;
    return double(std::clamp<qint64>(positionMs, 0, durationMs)) / double(durationMs);
}

namespace waveform {

qreal barThickness(qreal width)
{
    // 82 is the 41 gaps of 2 between 42 bars. A width of 250 gives 4, and 42 * 4 + 82 fills it
    // exactly; below 145 the minimum of 1.5 makes the bars wider than the space.
    return std::clamp((width - 82.0) / barCount, 1.5, 6.0);
}

qreal barCenterX(int index, qreal thickness)
{
    return index * (thickness + gap) + thickness / 2.0;
}

QList<qreal> barHalfLengths(const QString& source, qreal halfHeight)
{
    // A stable seed from the text (not qHash, which is salted per process).
    const QByteArray digest = QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha1);
    std::seed_seq seq(digest.begin(), digest.end());
    std::mt19937 rng(seq);
    QList<qreal> out;
    out.reserve(barCount);
    // std::clamp needs a lower bound no greater than the upper one, so the minimum gives way when
    // halfHeight is under 2.
    const qreal lower = std::min<qreal>(2.0, halfHeight);
    for (int i = 0; i < barCount; ++i) {
        // A fraction from the raw 32-bit output: the standard distributions
        // may differ between library versions, this does not.
        const double r = double(rng()) / double(std::mt19937::max());
        out.append(std::clamp((r * 0.8 + 0.2) * halfHeight, lower, halfHeight));
    }
    return out;
}

int playedBars(double progress)
{
    // Rounds to the nearest bar: 0.5 gives 21, 0.01 gives 0.
    return int(std::lround(std::clamp(progress, 0.0, 1.0) * barCount));
}

} // namespace waveform

QString audioElement(const QString& url)
{
    return QStringLiteral("<audio controls src=\"") + url.toHtmlEscaped() + QStringLiteral("\"></audio>");
}

} // namespace qm::audio
