/*
 * Turns a VoiceNoteLook into texts, sizes, rectangles and paint, and keeps no state of its own.
 * errorHeight feeds both voiceNoteSize and voiceNoteGeometry, so a widget's height and the place
 * of its error text agree. paintVoiceNote draws into the rectangles of voiceNoteGeometry and the
 * player tests its clicks against the same ones, so a change of layout belongs there.
 */
#include "features/whatsapp/widgets/voice_note_look.h"

#include "features/whatsapp/widgets/chat_style.h"
#include "shared/audio/inline_audio_model.h"
#include "features/whatsapp/state/voice_speed.h"
#include "shared/widgets/icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qm::chat {

namespace {

// The text column starts at 8 + 40 + 10 = 58. Its rows take 18 + 2 + 16 = 36, less than the
// button's 40, so without an error text the button sets the height.
constexpr int kPad = 8;
constexpr int kButton = 40;
constexpr int kColumnX = kPad + kButton + 10;
constexpr int kBarWidth = 170;
constexpr int kBarArea = 18;
constexpr int kRowHeight = 16;
constexpr int kErrorWidth = 220;

QFont statusFont() { return chatFont(11); }
QFont chipFont() { return chatFont(11, 600); }
QFont errorFont() { return chatFont(11.5); }

QColor accent(bool dark) { return dark ? QColor(0xFF00796B) : QColor(0xFF009688); }  // teal 700 / teal
QColor errorRed(bool dark) { return dark ? QColor(0xFFE57373) : QColor(0xFFD32F2F); }   // red 300 / red 700

// Extra height for the error text, 0 unless the phase is error and the text is not empty. The text
// wraps at kErrorWidth and counts as two lines at most, plus a gap of 2 above it; paintVoiceNote
// shortens a longer one to fit.
int errorHeight(const VoiceNoteLook& look)
{
    if (look.phase != AudioNotePhase::error || !look.errorText || look.errorText->isEmpty())
        return 0;
    const QFontMetrics fm(errorFont());
    const QRect r = fm.boundingRect(QRect(0, 0, kErrorWidth, 1000), Qt::TextWordWrap, *look.errorText);
    return 2 + std::min(r.height(), 2 * fm.lineSpacing());
}

} // namespace

void paintChatSpinner(QPainter& p, const QRectF& r, const QColor& color, qreal stroke, std::optional<double> value, qreal turn)
{
    p.save();
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the arc moves in by half the stroke to keep its outer
    // edge inside the rectangle.
    const QRectF arc = r.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    if (value) {
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock: 90 *
        // 16 is the top and a negative span runs clockwise. A value of 0.25 gives a span of -1440,
        // a quarter circle.
        p.drawArc(arc, 90 * 16, -int(std::clamp(*value, 0.0, 1.0) * 360 * 16));
    } else {
        p.drawArc(arc, int((90 - turn * 360) * 16), -270 * 16);
    }
    p.restore();
}

QString toString(AudioNotePhase phase)
{
    switch (phase) {
    case AudioNotePhase::idle: return QStringLiteral("AudioNotePhase.idle");
    case AudioNotePhase::downloading: return QStringLiteral("AudioNotePhase.downloading");
    case AudioNotePhase::ready: return QStringLiteral("AudioNotePhase.ready");
    case AudioNotePhase::error: return QStringLiteral("AudioNotePhase.error");
    }
    return {};
}

QString voiceNoteStatusText(const VoiceNoteLook& look)
{
    switch (look.phase) {
    case AudioNotePhase::downloading:
        if (!look.progress)
            return QStringLiteral("Descargando…");
        return QStringLiteral("Descargando… %1%").arg(qRound(*look.progress * 100));
    case AudioNotePhase::ready:
        return audio::minutesSeconds(look.positionMs) + QStringLiteral(" / ") + audio::minutesSeconds(look.durationMs);
    case AudioNotePhase::idle:
    case AudioNotePhase::error:
        break;
    }
    // Idle and error share this, so a known length stays readable after a failed download.
    if (look.durationMs > 0)
        return audio::minutesSeconds(look.durationMs);
    return look.voiceNote ? QStringLiteral("Nota de voz") : QStringLiteral("Audio");
}

QString voiceNoteButtonTip(const VoiceNoteLook& look)
{
    if (look.phase == AudioNotePhase::error)
        return QStringLiteral("Reintentar");
    if (look.phase == AudioNotePhase::downloading)
        return QStringLiteral("Descargando");
    return look.playing ? QStringLiteral("Pausar") : QStringLiteral("Reproducir");
}

double voiceNoteSliderValue(const VoiceNoteLook& look)
{
    if (look.durationMs < 1)
        return 0.0;
    return std::clamp(double(look.positionMs) / double(look.durationMs), 0.0, 1.0);
}

QSize voiceNoteSize(const VoiceNoteLook& look)
{
    const int err = errorHeight(look);
    const int column = kBarArea + 2 + kRowHeight + err;
    // Without an error this gives 58 + 170 + 8 = 236 by 56; with one the width grows to 58 + 220 +
    // 8 = 286.
    const int width = kColumnX + (err > 0 ? kErrorWidth : kBarWidth) + kPad;
    return {width, std::max(kButton, column) + 2 * kPad};
}

VoiceNoteGeometry voiceNoteGeometry(const QRect& box, const VoiceNoteLook& look)
{
    VoiceNoteGeometry g;
    const int x = box.left() + kColumnX;
    const int err = errorHeight(look);
    const int column = kBarArea + 2 + kRowHeight + err;
    // Centres the rows on the button while they are shorter, (40 - 36) / 2 = 2 down; the max keeps
    // a taller column from rising into the padding.
    const int top = box.top() + kPad + std::max(0, (kButton - column) / 2);
    g.button = QRect(box.left() + kPad, box.top() + kPad, kButton, kButton);
    g.bar = QRect(x, top, kBarWidth, kBarArea);
    const QFontMetrics sfm(statusFont());
    const int micW = look.voiceNote ? 13 + 3 : 0;
    const int statusW = sfm.horizontalAdvance(voiceNoteStatusText(look));
    // QRect::bottom() is the last row inside the rectangle, so + 3 leaves the gap of 2 that the
    // column height counts. The width follows the text, so the chip beside it moves when the text
    // changes.
    g.status = QRect(x + micW, g.bar.bottom() + 3, statusW, kRowHeight);
    if (look.hasUrl) {
        const QFontMetrics cfm(chipFont());
        const int chipW = cfm.horizontalAdvance(voiceSpeedLabel(look.speed)) + 10;
        g.chip = QRect(g.status.right() + 7, g.status.top() + 1, chipW, kRowHeight - 2);
    }
    // err includes the gap above the text, so the rectangle is err - 2 high. Without an error it
    // stays empty, which paintVoiceNote tests before it reads errorText.
    if (err > 0)
        g.error = QRect(x, g.status.bottom() + 3, kErrorWidth, err - 2);
    return g;
}

void paintVoiceNote(QPainter& p, const QRect& box, const VoiceNoteLook& look)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(box), 12, 12);
    p.fillPath(frame, look.dark ? QColor(255, 255, 255, 15) : QColor(0, 0, 0, 15));
    const VoiceNoteGeometry g = voiceNoteGeometry(box, look);
    const QColor acc = accent(look.dark);
    const QColor grey(0xFF9E9E9E);

    // The round button.
    QColor buttonColor = !look.hasUrl ? grey : (look.phase == AudioNotePhase::error ? errorRed(look.dark) : acc);
    p.setPen(Qt::NoPen);
    p.setBrush(buttonColor);
    p.drawEllipse(g.button);
    // The same condition as in VoiceNotePlayer::setLook, which runs the timer behind spinnerTurn.
    // Change both together, or the spinner stands still or the timer runs for nothing.
    const bool spinning = look.phase == AudioNotePhase::downloading
                          || (look.phase == AudioNotePhase::ready && look.loading && !look.playing);
    if (spinning) {
        const std::optional<double> value = look.phase == AudioNotePhase::downloading ? look.progress : std::nullopt;
        paintChatSpinner(p, QRectF(g.button).adjusted(10, 10, -10, -10), Qt::white, 2.5, value, look.spinnerTurn);
    } else {
        const ui::Icon icon = look.phase == AudioNotePhase::error ? ui::Icon::refresh
                              : look.playing                      ? ui::Icon::pause
                                                                  : ui::Icon::play;
        ui::paintIcon(p, icon, QRectF(g.button.center().x() - 10.5, g.button.center().y() - 10.5, 22, 22), Qt::white);
    }

    // The slider when ready, else the progress bar.
    if (look.phase == AudioNotePhase::ready) {
        // The track ends 6 short of the bar on both sides, so the knob of radius 6 stays inside at
        // 0 and at 1. The player's mouse handlers use the same 6 and 12 to get the fraction back.
        const QRectF track(g.bar.left() + 6, g.bar.center().y() - 1.5, g.bar.width() - 12, 3);
        p.setBrush(QColor(grey.red(), grey.green(), grey.blue(), 77));
        p.drawRoundedRect(track, 1.5, 1.5);
        const double v = voiceNoteSliderValue(look);
        QRectF played = track;
        played.setWidth(track.width() * v);
        p.setBrush(acc);
        p.drawRoundedRect(played, 1.5, 1.5);
        p.drawEllipse(QPointF(track.left() + track.width() * v, track.center().y()), 6, 6);
    } else {
        const QRectF bar(g.bar.left(), g.bar.center().y() - 2, g.bar.width(), 4);
        p.setBrush(QColor(grey.red(), grey.green(), grey.blue(), 77));
        p.drawRect(bar);
        if (look.phase == AudioNotePhase::downloading) {
            p.setBrush(acc);
            if (look.progress) {
                p.drawRect(QRectF(bar.left(), bar.top(), bar.width() * std::clamp(*look.progress, 0.0, 1.0), 4));
            } else {
                // With no known fraction a block 170 * 0.3 = 51 wide crosses the bar: its left
                // edge goes from 0 to 119 as spinnerTurn nears 1, then starts over.
                const qreal w = bar.width() * 0.3;
                p.drawRect(QRectF(bar.left() + (bar.width() - w) * look.spinnerTurn, bar.top(), w, 4));
            }
        }
    }

    // Microphone, status and speed chip.
    if (look.voiceNote)
        ui::paintIcon(p, ui::Icon::mic, QRectF(g.bar.left(), g.status.top() + 1.5, 13, 13), grey);
    p.setFont(statusFont());
    p.setPen(grey);
    p.drawText(g.status, Qt::AlignLeft | Qt::AlignVCenter, voiceNoteStatusText(look));
    if (look.hasUrl) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(grey.red(), grey.green(), grey.blue(), 51));
        p.drawRoundedRect(g.chip, 4, 4);
        p.setFont(chipFont());
        p.setPen(look.dark ? QColor(grey300) : QColor(grey700));
        p.drawText(g.chip, Qt::AlignCenter, voiceSpeedLabel(look.speed));
    }
    if (!g.error.isEmpty()) {
        p.setFont(errorFont());
        p.setPen(errorRed(look.dark));
        const QFontMetrics fm(errorFont());
        QString text = *look.errorText;
        const QRect full = fm.boundingRect(QRect(0, 0, kErrorWidth, 1000), Qt::TextWordWrap, text);
        // The loop measures with the ellipsis attached, since that can itself cause another line,
        // and stops at one character whatever its height.
        if (full.height() > 2 * fm.lineSpacing()) {
            // Two lines, the second ending in an ellipsis.
            while (text.size() > 1
                   && fm.boundingRect(QRect(0, 0, kErrorWidth, 1000), Qt::TextWordWrap, text + QStringLiteral("…")).height()
                          > 2 * fm.lineSpacing())
                text.chop(1);
            text += QStringLiteral("…");
        }
        p.drawText(g.error, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    }
    p.restore();
}

} // namespace qm::chat
