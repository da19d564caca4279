#pragma once

// What the voice-note player of a chat bubble shows, apart from its engine:
// its texts, its size and its painting. The bubble paints the idle look
// itself; the player widget is made on the first press and paints the same.

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace qm::chat {

enum class AudioNotePhase { idle, downloading, ready, error };
// "AudioNotePhase." + the member's name.
QString toString(AudioNotePhase phase);

struct VoiceNoteLook {
    bool hasUrl = false;
    bool dark = false;
    bool voiceNote = false;
    AudioNotePhase phase = AudioNotePhase::idle;
    bool playing = false;
    bool loading = false;
    std::optional<double> progress;   // download fraction, none while unknown
    qint64 durationMs = 0;
    qint64 positionMs = 0;
    double speed = 1.0;
    std::optional<QString> errorText;
    qreal spinnerTurn = 0;            // 0 … 1, the spinner's rotation
};

// "Descargando…" / "Descargando… 40%"; "00:07 / 01:23" when ready; else the
// duration, or "Nota de voz" / "Audio" without one.
QString voiceNoteStatusText(const VoiceNoteLook& look);
// "Reintentar", "Descargando", "Pausar" or "Reproducir".
QString voiceNoteButtonTip(const VoiceNoteLook& look);
// The slider's value: position over duration, clamped, 0 under 1 ms.
double voiceNoteSliderValue(const VoiceNoteLook& look);

struct VoiceNoteGeometry {
    QRect button, bar, status, chip, error;
};
// The player's size: taller in the error phase with a text.
QSize voiceNoteSize(const VoiceNoteLook& look);
VoiceNoteGeometry voiceNoteGeometry(const QRect& box, const VoiceNoteLook& look);
void paintVoiceNote(QPainter& painter, const QRect& box, const VoiceNoteLook& look);

// A round progress spinner: the arc of `value` when known, else a turning
// three-quarter arc (`turn` 0 … 1).
void paintChatSpinner(QPainter& painter, const QRectF& rect, const QColor& color, qreal stroke,
                      std::optional<double> value, qreal turn);

} // namespace qm::chat
