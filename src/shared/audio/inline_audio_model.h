#pragma once

// The rules of the inline audio player that need no screen: speeds and their
// texts, the time label, the speed preference key and the waveform's shape.

#include <QList>
#include <QString>

#include <array>

namespace qm::audio {

// In cycle order.
inline constexpr std::array<double, 4> playbackSpeeds{1.0, 1.5, 2.0, 0.8};

bool isPlaybackSpeed(double speed);
// The speed after `speed` in the cycle (1.0 for a speed not in it).
double nextPlaybackSpeed(double speed);
// "1×", "1.5×", "2×", "0.8×".
QString speedText(double speed);
// "audio_speed:" followed by the source.
QString speedPreferenceKey(const QString& source);

// A length as "MM:SS": the minutes within the hour and the seconds within
// the minute (hours are not shown, so 61 min 5 s reads "01:05").
QString minutesSeconds(qint64 ms);

// "--:--" while the duration is zero, else the time left as "MM:SS" with
// the hours dropped.
QString remainingText(qint64 durationMs, qint64 positionMs);

// The HTML that card text carries for a voice note: an audio element whose
// address is escaped, so a server-given URL cannot close the attribute.
QString audioElement(const QString& url);

// Position over duration, 0 … 1 (0 without a duration).
double playbackProgress(qint64 durationMs, qint64 positionMs);

namespace waveform {
inline constexpr int barCount = 42;
inline constexpr qreal gap = 2.0;
// (width − 82) / 42, clamped to 1.5 … 6.
qreal barThickness(qreal width);
// The centre x of bar i.
qreal barCenterX(int index, qreal thickness);
// Half lengths of the 42 bars for a source: the same source always gives the
// same shape; each lies in 2 … halfHeight.
QList<qreal> barHalfLengths(const QString& source, qreal halfHeight);
// How many bars are drawn as played.
int playedBars(double progress);
} // namespace waveform

} // namespace qm::audio
