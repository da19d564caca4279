/*
 * Draws three controls in one widget and runs the column's playback from them. shuffleRect,
 * loopRect and playRect are the single source of geometry for painting, clicks and tooltips. The
 * loop and shuffle flags live here, so they can be set before a playlist exists, and are handed to
 * it when playback starts or when they change. While it plays, the playlist reports back through
 * indexChanged and finished, which update the fields the play button shows.
 */
#include "features/boards/widgets/column_audio_controls.h"

#include "features/boards/state/column_playlist.h"
#include "shared/theme/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace qm::boards {

namespace {

constexpr int kToggle = 24;
constexpr int kGap = 2;
constexpr int kHeight = 24;

// Used both to measure in playWidth and to paint, so the text fits the room reserved for it.
QFont chipFont()
{
    return theme::AppTheme::font(11, 600);
}

} // namespace

ColumnAudioControls::ColumnAudioControls(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("columnAudioControls"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    // Starts hidden, and setAddresses does not show it: visibility is left to the owner.
    hide();
}

// Deleted here rather than as a child by the base destructor, so that the fields its signals write
// to still exist. The QPointer is null if no player was made, and deleting null does nothing.
ColumnAudioControls::~ColumnAudioControls()
{
    // The player goes with the column, which ends playback.
    delete playlist_.data();
}

void ColumnAudioControls::setAddresses(QStringList addresses)
{
    if (addresses == addresses_)
        return;
    addresses_ = std::move(addresses);
    // The play button's width depends on the number of addresses. A running sequence is left
    // alone, with its own playCount_.
    setFixedWidth(sizeHint().width());
    update();
}

void ColumnAudioControls::setDark(bool dark)
{
    dark_ = dark;
    update();
}

QString ColumnAudioControls::playText() const
{
    // playIndex_ counts from 0. The total is the one taken at the start, so the pair stays
    // consistent when the addresses change during playback.
    if (playing_)
        return QString::number(playIndex_ + 1) + QLatin1Char('/') + QString::number(playCount_);
    return QString::number(addresses_.size());
}

QString ColumnAudioControls::playTooltip() const
{
    if (playing_)
        return QStringLiteral("Stop playback");
    const qsizetype k = addresses_.size();
    return QStringLiteral("Play %1 audio note%2 in sequence").arg(k).arg(k == 1 ? QString() : QStringLiteral("s"));
}

QString ColumnAudioControls::toggleTooltip(bool loopToggle) const
{
    const bool on = loopToggle ? loop_ : shuffle_;
    return (loopToggle ? QStringLiteral("Loop") : QStringLiteral("Shuffle")) + (on ? QStringLiteral(" (on)") : QString());
}

void ColumnAudioControls::toggleColumnAudio()
{
    // Tested before the empty list, so a running sequence can be stopped even after its column has
    // lost its addresses.
    if (playing_) {
        stopColumnAudio();
        return;
    }
    if (addresses_.isEmpty())
        return;
    // Made once and reused, so each signal is connected a single time.
    if (!playlist_) {
        playlist_ = new ColumnPlaylist(this);
        connect(playlist_, &ColumnPlaylist::indexChanged, this, [this](int index) {
            playIndex_ = index;
            update();
        });
        connect(playlist_, &ColumnPlaylist::finished, this, [this] {
            playing_ = false;
            update();
        });
    }
    // Passes on toggles made while there was no player.
    playlist_->setLoop(loop_);
    playlist_->setShuffle(shuffle_);
    // Set before start, because a finished or indexChanged sent from within that call writes the
    // same fields; setting them afterwards would overwrite what it reported.
    playing_ = true;
    playIndex_ = 0;
    playCount_ = int(addresses_.size());
    update();
    // A start that fails reports finished, which puts the button back.
    if (!playlist_->start(addresses_))
        playing_ = false;
    else
        playIndex_ = playlist_->currentIndex();
    update();
}

void ColumnAudioControls::stopColumnAudio()
{
    if (playlist_)
        playlist_->stop();
    playing_ = false;
    update();
}

void ColumnAudioControls::toggleLoop()
{
    loop_ = !loop_;
    if (playlist_)
        playlist_->setLoop(loop_);
    update();
}

void ColumnAudioControls::toggleShuffle()
{
    shuffle_ = !shuffle_;
    if (playlist_) {
        // The playlist may number the current note differently after the switch, so the index is
        // read back.
        playlist_->setShuffle(shuffle_);
        if (playing_)
            playIndex_ = playlist_->currentIndex();
    }
    update();
}

int ColumnAudioControls::playWidth() const
{
    const QFontMetrics fm(chipFont());
    // Room for the widest text it may show, so the header does not jump.
    const QString widest = QString::number(addresses_.size()) + QLatin1Char('/') + QString::number(addresses_.size());
    // Left inset, icon, gap, text and right inset. The first three must match the offsets in
    // paintEvent, where the text starts 24 pixels into the chip. With 12 addresses the text
    // measured is "12/12".
    return 6 + 14 + 4 + fm.horizontalAdvance(widest) + 8;
}

QSize ColumnAudioControls::sizeHint() const
{
    return {2 * (kToggle + kGap) + playWidth(), kHeight};
}

// The boxes run from left to right: shuffle at 0, loop at 26, play at 52. The 2 pixel gaps belong
// to none, so a click there does nothing.
QRect ColumnAudioControls::shuffleRect() const { return QRect(0, 0, kToggle, kHeight); }
QRect ColumnAudioControls::loopRect() const { return QRect(kToggle + kGap, 0, kToggle, kHeight); }
QRect ColumnAudioControls::playRect() const { return QRect(2 * (kToggle + kGap), 0, playWidth(), kHeight); }

void ColumnAudioControls::paintToggle(QPainter& p, const QRect& box, ui::Icon icon, bool on) const
{
    const QColor primary = theme::currentTheme().colors.primary;
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::withAlpha(primary, 0.15));
        p.drawRoundedRect(QRectF(box).adjusted(1, 1, -1, -1), 6, 6);
    }
    const QColor off = dark_ ? theme::withAlpha(Qt::white, 0.38) : theme::withAlpha(Qt::black, 0.38);
    ui::paintIcon(p, icon, QRectF(box).adjusted(5, 5, -5, -5), on ? primary : off);
}

void ColumnAudioControls::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintToggle(p, shuffleRect(), ui::Icon::shuffle, shuffle_);
    paintToggle(p, loopRect(), ui::Icon::repeat, loop_);

    // The half pixel inset puts the 1 pixel outline on whole pixels and keeps it inside the
    // widget.
    const QRectF chip = QRectF(playRect()).adjusted(0.5, 1.5, -0.5, -1.5);
    const QColor primary = theme::currentTheme().colors.primary;
    const QColor neutral = dark_ ? QColor(Qt::white) : QColor(0x21, 0x21, 0x21);
    const QColor ink = playing_ ? primary : neutral;
    if (playing_) {
        p.setPen(QPen(theme::withAlpha(primary, 0.6), 1));
        p.setBrush(theme::withAlpha(primary, 0.15));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::withAlpha(neutral, 0.08));
    }
    p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    ui::paintIcon(p, playing_ ? ui::Icon::stop : ui::Icon::play, QRectF(chip.left() + 6, chip.center().y() - 7, 14, 14), ink);
    p.setPen(ink);
    p.setFont(chipFont());
    p.drawText(chip.adjusted(6 + 14 + 4, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, playText());
}

void ColumnAudioControls::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Only the place where the button goes up decides which control acts.
    const QPoint at = event->position().toPoint();
    if (shuffleRect().contains(at))
        toggleShuffle();
    else if (loopRect().contains(at))
        toggleLoop();
    else if (playRect().contains(at))
        toggleColumnAudio();
}

bool ColumnAudioControls::event(QEvent* event)
{
    // One widget has three different tips, so they are chosen here by position.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QString tip;
        if (shuffleRect().contains(help->pos()))
            tip = toggleTooltip(false);
        else if (loopRect().contains(help->pos()))
            tip = toggleTooltip(true);
        else if (playRect().contains(help->pos()))
            tip = playTooltip();
        // Between the controls there is no tip, and one left from a neighbour is taken down.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    // Everything else must reach the base, which dispatches to the paint and mouse handlers.
    return QWidget::event(event);
}

} // namespace qm::boards
