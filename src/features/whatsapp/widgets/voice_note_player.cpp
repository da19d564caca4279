/*
 * Runs a voice note from the first press to its end: press() starts download(), which fetches the
 * file, hands it to the engine and starts playback, and the engine's signals then report back.
 * What is shown lives in look_; the handlers copy it, change the copy and pass it to setLook,
 * which repaints, resizes and runs the spinner. Errors end in fail(), from where the next press
 * downloads again.
 */
#include "features/whatsapp/widgets/voice_note_player.h"

#include "core/api_client.h"

#include "features/whatsapp/state/voice_speed.h"
#include "features/whatsapp/widgets/chat_style.h"
#include "framework/log/log.h"
#include "shared/audio/audio_playback.h"
#include "shared/media/media_files.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace qm::chat {

namespace {
// Shown when the engine fails, is missing or refuses the speed; the exact reason goes to the log.
const QString kCannotPlay = QStringLiteral("Este audio no se puede reproducir aquí.");
}

VoiceNotePlayer::VoiceNotePlayer(ApiClient* client, const WhatsappMessage& message, QUrl url, bool dark, QWidget* parent)
    : QWidget(parent)
    , client_(client)
    , url_(std::move(url))
    , id_(message.id)
    , mimetype_(message.mimetype)
{
    look_.hasUrl = url_.isValid() && !url_.isEmpty();
    look_.dark = dark;
    look_.voiceNote = message.ptt;
    look_.speed = loadVoiceSpeed();
    if (message.seconds && *message.seconds > 0)
        look_.durationMs = *message.seconds * 1000;
    // Without tracking, move events come only while a button is held, and the hover cursor would
    // not change.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    spinner_.setInterval(33);
    connect(&spinner_, &QTimer::timeout, this, [this] {
        // About 30 steps of 0.033 every 33 ms make one turn a second; fmod keeps the value below
        // 1.
        look_.spinnerTurn = std::fmod(look_.spinnerTurn + 0.033, 1.0);
        update();
    });
    resize(sizeHint());
}

// Defined here because the header only declares AudioPlayback, and the unique_ptr needs the
// complete type to delete it.
VoiceNotePlayer::~VoiceNotePlayer() = default;

QString VoiceNotePlayer::nameKey() const
{
    if (!id_.isEmpty())
        return id_;
    return QString::number(quint32(stableNameHash(url_.toString())));
}

// Takes a whole new look and compares sizes before and after, so sizeChanged comes only on a real
// change and after the resize. An active spinner is not started again: that would reset its
// interval, and frequent progress reports could hold back its tick.
void VoiceNotePlayer::setLook(const VoiceNoteLook& look)
{
    const QSize before = voiceNoteSize(look_);
    look_ = look;
    const bool spinning = look_.phase == AudioNotePhase::downloading
                          || (look_.phase == AudioNotePhase::ready && look_.loading && !look_.playing);
    if (spinning && !spinner_.isActive())
        spinner_.start();
    else if (!spinning)
        spinner_.stop();
    update();
    if (voiceNoteSize(look_) != before) {
        resize(voiceNoteSize(look_));
        emit sizeChanged();
    }
}

void VoiceNotePlayer::connectEngine()
{
    if (engineMade_)
        return;
    // Set before the engine is made, so a retry neither connects the signals twice nor asks again
    // after create() gave none.
    engineMade_ = true;
    engine_ = audio::AudioPlayback::create();
    if (!engine_)
        return;
    connect(engine_.get(), &audio::AudioPlayback::playingChanged, this, [this](bool playing) {
        VoiceNoteLook l = look_;
        l.playing = playing;
        if (playing)
            l.loading = false;
        setLook(l);
    });
    connect(engine_.get(), &audio::AudioPlayback::reachedEnd, this, [this] {
        // Back to the start, so that the next press plays the note again.
        engine_->pause();
        engine_->seek(0);
        VoiceNoteLook l = look_;
        l.playing = false;
        l.loading = false;
        l.positionMs = 0;
        setLook(l);
    });
    connect(engine_.get(), &audio::AudioPlayback::positionChanged, this, [this](qint64 ms) {
        // During a drag seekTo sets the position itself; the engine's reports would pull the knob
        // away from the pointer.
        if (seeking_)
            return;
        VoiceNoteLook l = look_;
        l.positionMs = ms;
        setLook(l);
    });
    connect(engine_.get(), &audio::AudioPlayback::durationChanged, this, [this](qint64 ms) {
        if (ms <= 0 || ms == look_.durationMs)
            return;
        VoiceNoteLook l = look_;
        l.durationMs = ms;
        l.loading = false;
        setLook(l);
    });
    connect(engine_.get(), &audio::AudioPlayback::failed, this,
            [this](const QString& message) { fail(kCannotPlay, message); });
}

void VoiceNotePlayer::press()
{
    if (!look_.hasUrl)
        return;
    switch (look_.phase) {
    case AudioNotePhase::ready:
        if (!engine_)
            return;
        if (look_.playing) {
            engine_->pause();
        } else {
            VoiceNoteLook l = look_;
            // The spinner shows only while neither position nor length is known. playing is not
            // set here; it follows from playingChanged.
            l.loading = l.positionMs == 0 && l.durationMs == 0;
            setLook(l);
            engine_->play();
        }
        return;
    case AudioNotePhase::downloading:
        return;
    case AudioNotePhase::idle:
    case AudioNotePhase::error:
        download(QPointer<VoiceNotePlayer>(this));
        return;
    }
}

// Static, with a QPointer, because the widget can be destroyed while the download is awaited. The
// part before co_await runs inside press(), where self is still alive; what the download needs is
// copied into locals.
QCoro::Task<void> VoiceNotePlayer::download(QPointer<VoiceNotePlayer> self)
{
    VoiceNoteLook l = self->look_;
    l.phase = AudioNotePhase::downloading;
    l.progress.reset();
    l.errorText.reset();
    self->setLook(l);
    self->connectEngine();
    ApiClient* client = self->client_;
    const QString url = self->url_.toString(QUrl::FullyEncoded);
    const QString nameKey = self->nameKey();
    const std::optional<QString> mime = self->mimetype_ ? self->mimetype_ : std::optional<QString>(QStringLiteral("audio/ogg"));
    MediaProgress progress = [self](qint64 received, qint64 total) {
        if (!self)
            return;
        VoiceNoteLook p = self->look_;
        // Ignores a report that comes after the phase has changed, which would otherwise put a
        // fraction into another state.
        if (p.phase != AudioNotePhase::downloading)
            return;
        // A total below 1 gives no fraction to divide by; 512000 of 1280000 gives 0.4, shown as
        // 40%.
        p.progress = total >= 1 ? std::optional<double>(double(received) / double(total)) : std::nullopt;
        self->setLook(p);
    };
    const std::optional<QString> noFileName;
    QString path;
    std::exception_ptr failure;
    if (!client) {
        failure = std::make_exception_ptr(std::runtime_error("Sin conexión. Toca para reintentar."));
    } else {
        try {
            path = co_await downloadMedia(client, url, nameKey, mime, noFileName, progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Must come before any other use of self after the wait, on failure as well as on success.
    if (!self)
        co_return;
    if (failure) {
        self->fail(mediaErrorText(failure), plainFailureText(failure));
        co_return;
    }
    if (!self->engine_) {
        self->fail(kCannotPlay, QStringLiteral("no audio output on this machine"));
        co_return;
    }
    self->engine_->setSourceFile(path);
    // Reads the speed now, not at the press, so a change made during the download counts.
    if (!self->engine_->setSpeed(self->look_.speed)) {
        self->fail(kCannotPlay, QStringLiteral("the player refused the speed"));
        co_return;
    }
    // The look is set before play(): if play() emits playingChanged at once, its handler works on
    // the ready phase, and loading is not switched on again afterwards.
    VoiceNoteLook ready = self->look_;
    ready.phase = AudioNotePhase::ready;
    ready.progress.reset();
    ready.loading = true;
    self->setLook(ready);
    self->engine_->play();
}

// text is shown to the user, error only logged. Length and position stay as they were.
void VoiceNotePlayer::fail(const QString& text, const QString& error)
{
    // The address without its query: a signed address must not reach the log.
    log::debug(QStringLiteral("audio"), url_.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo) + QStringLiteral(": ") + error);
    VoiceNoteLook l = look_;
    l.phase = AudioNotePhase::error;
    l.errorText = text;
    l.playing = false;
    l.loading = false;
    setLook(l);
}

void VoiceNotePlayer::cycleSpeed()
{
    VoiceNoteLook l = look_;
    l.speed = nextVoiceSpeed(look_.speed);
    setLook(l);
    if (engine_)
        engine_->setSpeed(l.speed);
    // Stored so that the constructor of the next player starts with this speed.
    storeVoiceSpeed(l.speed);
}

void VoiceNotePlayer::seekTo(double fraction)
{
    if (look_.phase != AudioNotePhase::ready || look_.durationMs < 1 || !engine_)
        return;
    // Half of 83000 ms gives 41500; the clamp lets a drag run past either end.
    const qint64 ms = qint64(std::llround(std::clamp(fraction, 0.0, 1.0) * double(look_.durationMs)));
    engine_->seek(ms);
    VoiceNoteLook l = look_;
    l.positionMs = ms;
    setLook(l);
}

void VoiceNotePlayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintVoiceNote(p, rect(), look_);
}

void VoiceNotePlayer::mousePressEvent(QMouseEvent* event)
{
    const VoiceNoteGeometry g = voiceNoteGeometry(rect(), look_);
    const QPoint pos = event->position().toPoint();
    // The chip test needs hasUrl: without an address the chip is an empty rectangle at the origin,
    // and widening it by 4 would make the widget's top left corner change the speed.
    if (g.button.contains(pos)) {
        press();
    } else if (look_.hasUrl && g.chip.adjusted(-4, -4, 4, 4).contains(pos)) {
        cycleSpeed();
    } else if (look_.phase == AudioNotePhase::ready && g.bar.adjusted(0, -4, 0, 4).contains(pos)) {
        seeking_ = true;
        // Reverses the painted track: the bar starts at 58, so x = 143 gives (143 - 58 - 6) / 158
        // = 0.5.
        seekTo(double(pos.x() - g.bar.left() - 6) / std::max(1, g.bar.width() - 12));
    }
    event->accept();
}

void VoiceNotePlayer::mouseMoveEvent(QMouseEvent* event)
{
    const VoiceNoteGeometry g = voiceNoteGeometry(rect(), look_);
    // A drag goes on outside the bar, since Qt keeps sending moves to the widget that took the
    // press.
    if (seeking_) {
        seekTo(double(event->position().x() - g.bar.left() - 6) / std::max(1, g.bar.width() - 12));
    } else {
        const QPoint pos = event->position().toPoint();
        setCursor(g.button.contains(pos) || g.chip.contains(pos) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    event->accept();
}

void VoiceNotePlayer::mouseReleaseEvent(QMouseEvent* event)
{
    seeking_ = false;
    event->accept();
}

bool VoiceNotePlayer::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const VoiceNoteGeometry g = voiceNoteGeometry(rect(), look_);
        if (g.button.contains(help->pos()))
            QToolTip::showText(help->globalPos(), voiceNoteButtonTip(look_), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace qm::chat
