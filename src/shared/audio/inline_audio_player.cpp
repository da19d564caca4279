/*
 * Paints one audio row by hand and turns presses on it into calls on a playback engine that is
 * made late. The first press makes the engine, then opens the source, then plays; a network source
 * is fetched first, and the wish to play is kept until its bytes arrive. The engine's signals
 * write position, duration and playing state into the members, and refresh repaints from them. A
 * failure is final for the widget: play, seek and speed presses do nothing afterwards. Painting
 * and hit testing use the same rectangles.
 */
#include "shared/audio/inline_audio_player.h"

#include "framework/prefs/preferences.h"
#include "shared/audio/audio_playback.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/theme/theme.h"
#include "shared/widgets/icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace qm::audio {

namespace {

constexpr int pad = 8;
constexpr int buttonSize = 32;
constexpr int iconSize = 24;
constexpr int seekHeight = 24;
constexpr int chipHeight = 22;
constexpr int chipPad = 8;

QFont timeFont() { return theme::currentTheme().font(theme::TextRole::labelSmall); }
QFont chipFont() { return theme::AppTheme::font(11, 600); }

// Measured from a fixed sample, so the seek bar keeps its width while the digits change.
int timeWidth() { return QFontMetrics(timeFont()).horizontalAdvance(QStringLiteral("00:00")) + 2; }
int chipWidth() { return QFontMetrics(chipFont()).horizontalAdvance(speedText(1.5)) + 2 * chipPad; }

using theme::withAlpha;

} // namespace

InlineAudioPlayer::InlineAudioPlayer(QString source, QWidget* parent)
    : QWidget(parent), source_(std::move(source))
{
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without focus by click and Tab, keyPressEvent would get no keys.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Audio"));
    restoreSpeed();
}

InlineAudioPlayer::~InlineAudioPlayer()
{
    // Releasing the player ends playback; its reports no longer reach us.
    if (player_)
        disconnect(player_.get(), nullptr, this, nullptr);
    player_.reset();
}

// Must come before load, which uses player_ unchecked. The signals are connected here, before a
// source is set, so early duration or failure reports are not missed.
bool InlineAudioPlayer::ensurePlayer()
{
    if (player_)
        return true;
    player_ = AudioPlayback::create();
    if (!player_) {
        fail();
        return false;
    }
    // Rewinds at the end, so the next press plays from the start and the label shows the full
    // length again.
    connect(player_.get(), &AudioPlayback::reachedEnd, this, [this] {
        player_->pause();
        player_->seek(0);
        playing_ = false;
        positionMs_ = 0;
        refresh();
    });
    connect(player_.get(), &AudioPlayback::playingChanged, this, [this](bool playing) {
        playing_ = playing;
        refresh();
    });
    connect(player_.get(), &AudioPlayback::positionChanged, this, [this](qint64 ms) {
        positionMs_ = ms;
        refresh();
    });
    connect(player_.get(), &AudioPlayback::durationChanged, this, [this](qint64 ms) {
        // A duration of zero or less is ignored, which keeps the last known length for the label
        // and for seeking.
        if (ms > 0) {
            durationMs_ = ms;
            refresh();
        }
    });
    connect(player_.get(), &AudioPlayback::failed, this, [this](const QString&) { fail(); });
    // The remembered (or chosen) speed applies to the playback that follows.
    if (speed_ != 1.0 && !player_->setSpeed(speed_)) {
        // The engine refused the speed, so the chip goes back to 1.0 to match what is heard. The
        // stored preference stays as it is.
        speed_ = 1.0;
        refresh();
    }
    return true;
}

void InlineAudioPlayer::restoreSpeed()
{
    const auto stored = Preferences::instance().getDouble(speedPreferenceKey(source_));
    // A stored value outside the cycle is ignored. From the constructor there is no engine yet, so
    // the speed is only noted here and ensurePlayer applies it later.
    if (!stored || !isPlaybackSpeed(*stored))
        return;
    if (player_ && !player_->setSpeed(*stored))
        return;
    speed_ = *stored;
    refresh();
}

void InlineAudioPlayer::fail()
{
    // Only the first failure changes the state and emits changed; later reports are dropped.
    if (failed_)
        return;
    failed_ = true;
    playing_ = false;
    setCursor(Qt::ArrowCursor);
    refresh();
}

void InlineAudioPlayer::load()
{
    // Set before the outcome is known, so the source is opened once and a failed one is not tried
    // again.
    loaded_ = true;
    const AudioSource resolved = resolveAudioSource(source_);
    switch (resolved.kind) {
    case AudioSource::Kind::refused:
        fail();
        return;
    case AudioSource::Kind::file:
        player_->setSourceFile(resolved.path);
        return;
    case AudioSource::Kind::network:
        // Set before the fetch begins, so that the callback's reset is the later write. Passing
        // this as the context ties the callback to the widget's life, which its captured pointer
        // needs.
        fetching_ = true;
        fetchAudio(resolved.url, this, [this, url = resolved.url](QByteArray data, QString error) {
            fetching_ = false;
            // An empty body counts as a failure even without an error text.
            if (!error.isEmpty() || data.isEmpty()) {
                fail();
                return;
            }
            player_->setSourceData(data, url);
            if (playWhenFetched_)
                player_->play();
        });
        return;
    }
}

void InlineAudioPlayer::togglePlay()
{
    if (failed_)
        return;
    if (!ensurePlayer())
        return;
    if (!loaded_)
        load();
    // Checked a second time because load fails at once for a refused source.
    if (failed_)
        return;
    // While the bytes are on their way a press only flips the wish: the first sets it, a second
    // takes it back, a third sets it again. The press that started the fetch also ends here.
    if (fetching_) {
        playWhenFetched_ = !playWhenFetched_;
        return;
    }
    // playing_ is not written here; it follows the engine's playingChanged report.
    if (playing_)
        player_->pause();
    else
        player_->play();
}

void InlineAudioPlayer::cycleSpeed()
{
    if (failed_)
        return;
    // If the engine refuses the new speed, the label and the stored value both keep the old one.
    const double next = nextPlaybackSpeed(speed_);
    // Without an engine yet the speed waits for the first press.
    if (player_ && !player_->setSpeed(next))
        return;
    speed_ = next;
    refresh();
    // A store that cannot write keeps the speed for this row only.
    Preferences::instance().setValue(speedPreferenceKey(source_), next);
}

void InlineAudioPlayer::seekTo(int x)
{
    // loaded_ also implies that player_ exists, since load runs only after ensurePlayer succeeded.
    if (!loaded_ || failed_)
        return;
    const QRect bar = seekRect();
    // The duration stays zero until the engine reports one, so a drag during a fetch has no
    // effect.
    if (durationMs_ < 1 || bar.width() <= 0)
        return;
    // With a bar 200 wide starting at 48 and a duration of 60000 ms, x = 98 gives 0.25 and seeks
    // to 15000. A pointer beyond either end is held at that end. positionMs_ changes only when the
    // engine reports the new position.
    const double fraction = std::clamp(double(x - bar.left()) / double(bar.width()), 0.0, 1.0);
    player_->seek(qint64(double(durationMs_) * fraction));
}

QString InlineAudioPlayer::timeText() const { return remainingText(durationMs_, positionMs_); }
QString InlineAudioPlayer::speedLabel() const { return speedText(speed_); }
int InlineAudioPlayer::playedBarCount() const
{
    return waveform::playedBars(playbackProgress(durationMs_, positionMs_));
}

QRect InlineAudioPlayer::buttonRect() const
{
    return QRect(pad, (height() - buttonSize) / 2, buttonSize, buttonSize);
}

QRect InlineAudioPlayer::chipRect() const
{
    const int w = chipWidth();
    return QRect(width() - pad - w, (height() - chipHeight) / 2, w, chipHeight);
}

QRect InlineAudioPlayer::seekRect() const
{
    // QRect::right() is the last column inside the rectangle, hence the 1: 8 + 32 + 8 puts the
    // left edge at 48.
    const int left = buttonRect().right() + 1 + pad;
    const int right = chipRect().left() - pad - timeWidth() - pad;
    // The seek bar takes what the fixed parts leave; in a very narrow row that is zero, which
    // seekTo checks before dividing.
    return QRect(left, (height() - seekHeight) / 2, std::max(0, right - left), seekHeight);
}

QSize InlineAudioPlayer::sizeHint() const { return {280, rowHeight}; }
QSize InlineAudioPlayer::minimumSizeHint() const
{
    // Five pads separate and surround the four parts, and 40 is the width left for the seek bar.
    return {pad * 5 + buttonSize + timeWidth() + chipWidth() + 40, rowHeight};
}

void InlineAudioPlayer::refresh()
{
    update();
    emit changed();
}

void InlineAudioPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No half height is negative, so -1 makes the next paint rebuild bars_.
    barsHalfHeight_ = -1;
}

void InlineAudioPlayer::paintEvent(QPaintEvent*)
{
    const theme::ColorScheme& c = theme::currentTheme().colors;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The rounded box.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(c.outlineVariant, 1));
    p.setBrush(c.surfaceContainerLow);
    p.drawRoundedRect(box, 16, 16);

    // The button.
    const QRect b = buttonRect();
    const QRectF icon(b.center().x() - iconSize / 2.0 + 0.5, b.center().y() - iconSize / 2.0 + 0.5, iconSize, iconSize);
    if (failed_)
        ui::paintIcon(p, ui::Icon::errorOutline, icon, c.error);
    else
        ui::paintIcon(p, playing_ ? ui::Icon::pauseCircle : ui::Icon::playCircle, icon, c.primary);
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(c.primary, 0.5), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(b).adjusted(1, 1, -1, -1));
    }

    // The waveform.
    const QRect seek = seekRect();
    const qreal half = seek.height() / 2.0;
    // The bars are kept between paints, so position reports do not hash the source again.
    if (barsHalfHeight_ != half) {
        bars_ = waveform::barHalfLengths(source_, half);
        barsHalfHeight_ = half;
    }
    const qreal thickness = waveform::barThickness(seek.width());
    const int played = playedBarCount();
    const qreal mid = seek.top() + half;
    for (int i = 0; i < waveform::barCount; ++i) {
        const qreal x = seek.left() + waveform::barCenterX(i, thickness);
        // Bars at their minimum thickness may not fit a narrow row; drawing stops once they pass
        // the right edge.
        if (x > seek.right() + thickness)
            break;
        QPen pen(i < played ? c.primary : c.outlineVariant, thickness, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        // A round cap adds half the thickness at each end; keep the stated length.
        const qreal h = std::max<qreal>(0.0, bars_[i] - thickness / 2.0);
        p.drawLine(QPointF(x, mid - h), QPointF(x, mid + h));
    }

    // The time left.
    p.setFont(timeFont());
    p.setPen(c.onSurfaceVariant);
    const QRect chip = chipRect();
    // The same offsets as in seekRect; changing one without the other makes the text overlap the
    // waveform or leaves a hole.
    const QRect time(chip.left() - pad - timeWidth(), 0, timeWidth(), height());
    p.drawText(time, Qt::AlignVCenter | Qt::AlignRight, timeText());

    // The speed chip.
    const bool changedSpeed = speed_ != 1.0;
    p.setPen(Qt::NoPen);
    p.setBrush(changedSpeed ? withAlpha(c.primary, 0.15) : c.surfaceContainerHighest);
    p.drawRoundedRect(QRectF(chip), chipHeight / 2.0, chipHeight / 2.0);
    QColor ink = changedSpeed ? c.primary : c.onSurfaceVariant;
    if (failed_)
        ink = withAlpha(ink, 0.38);
    p.setPen(ink);
    p.setFont(chipFont());
    p.drawText(chip, Qt::AlignCenter, speedLabel());
}

void InlineAudioPlayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    // Only a seek acts on the press, and only once the source has been opened. The button and the
    // chip wait for the release.
    if (seekRect().contains(pos) && loaded_) {
        seeking_ = true;
        seekTo(pos.x());
    }
    event->accept();
}

void InlineAudioPlayer::mouseMoveEvent(QMouseEvent* event)
{
    // The drag goes on outside the bar, since seekTo clamps the position.
    if (seeking_)
        seekTo(event->position().toPoint().x());
    event->accept();
}

void InlineAudioPlayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // Tested first, so a drag that ends over the button or the chip does not trigger it.
    if (seeking_) {
        seeking_ = false;
    } else if (buttonRect().contains(pos)) {
        togglePlay();
    } else if (chipRect().contains(pos)) {
        cycleSpeed();
    }
    event->accept();
}

void InlineAudioPlayer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        togglePlay();
        event->accept();
        return;
    }
    // Other keys go to the base class, which lets the parent handle them.
    QWidget::keyPressEvent(event);
}

} // namespace qm::audio
