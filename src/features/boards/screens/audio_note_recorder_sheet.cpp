/*
 * Records an audio note, plays it back for approval, uploads it and returns its URL and length.
 * showAudioNoteRecorderSheet() opens the sheet and waits on a shared Outcome. The sheet moves
 * through idle, recording, preview and uploading, and refresh() redraws it from stage_, error_ and
 * filePath_ after each change. Recorder and upload calls are awaited, so the sheet may be gone
 * when they return. Stopping leads to the preview, and sending, cancelling, dismissing or
 * destroying the sheet ends in finishWith(), which emits done once.
 */
#include "features/boards/screens/audio_note_recorder_sheet.h"

#include "core/api_client.h"
#include "core/api_error.h"
#include "framework/log/log.h"
#include "framework/paths/app_paths.h"
#include "shared/audio/audio_recorder.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/theme/theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/progress_circle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <coroutine>

namespace qm::boards {

namespace {

const QString kTag = QStringLiteral("AUDIO");

void audioLog(const QString& text) { log::debug(kTag, text); }

// The exception is thrown again here because that is how its type can be inspected; one not
// derived from std::exception gives the fixed text.
QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown failure");
}

// The 12-px dot that pulses while recording.
class PulsingDot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    explicit PulsingDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(12, 12);
        auto* group = new QSequentialAnimationGroup(this);
        // Two steps of 800 ms each, from 0.3 up to 1.0 and back, make a pulse of 1.6 s; the loop
        // count of -1 repeats it without end.
        for (auto [from, to] : {std::pair{0.3, 1.0}, std::pair{1.0, 0.3}}) {
            // The animation finds the property by this name, so it must match the Q_PROPERTY
            // above.
            auto* a = new QPropertyAnimation(this, "opacity", group);
            a->setDuration(800);
            a->setStartValue(from);
            a->setEndValue(to);
            group->addAnimation(a);
        }
        group->setLoopCount(-1);
        group->start();
    }
    qreal opacity() const { return opacity_; }
    void setOpacity(qreal o)
    {
        opacity_ = o;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::currentTheme().colors.error);
        p.drawEllipse(rect());
    }

private:
    qreal opacity_ = 0.3;
};

// The level meter: the 48 levels as bars on a 72-px strip.
class LevelMeter : public QWidget {
public:
    // The meter keeps a pointer to the sheet's levels_ and copies nothing, so the array must stay
    // in place while the meter paints. New values appear when refresh() calls update().
    LevelMeter(const std::array<double, AudioNoteRecorderSheet::levelCount>* levels, QWidget* parent)
        : QWidget(parent), levels_(levels)
    {
        setFixedHeight(72);
        setMinimumWidth(120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::ColorScheme& c = theme::currentTheme().colors;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int n = int(levels_->size());
        const qreal h = height();
        // The bars share what is left after 2 px gaps, within 1 to 8 px. With 48 bars, a width of
        // 400 gives (400 - 94) / 48 = 6.375 px each, and a width of 120 would give 0.54 and is
        // raised to 1.
        const qreal w = std::clamp((width() - 2.0 * (n - 1)) / n, 1.0, 8.0);
        for (int i = 0; i < n; ++i) {
            const double level = (*levels_)[size_t(i)];
            const qreal x = i * (w + 2) + w / 2;
            // Half the bar's height: level 0.5 on a height of 72 gives 18. The minimum of 1.5
            // keeps a mark visible at level 0.
            const qreal half = std::clamp(level * h / 2, 1.5, h / 2);
            // levelFor() returns at least 0.02, so a level of 0.01 or less is a slot that has had
            // no reading yet. Such slots are drawn in the outline colour, while even a silent
            // reading gets the error colour.
            QPen pen(level > 0.01 ? c.error : c.outlineVariant, w, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            // Round caps add half the pen width at both ends, so the line is shortened by that
            // much: half 18 with a width of 6 draws 15 to each side of the middle.
            const qreal inner = std::max<qreal>(0, half - w / 2);
            p.drawLine(QPointF(x, h / 2 - inner), QPointF(x, h / 2 + inner));
        }
    }

private:
    const std::array<double, AudioNoteRecorderSheet::levelCount>* levels_;
};

QPushButton* roundButton(ui::Icon glyph, const QColor& fill, int size, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setFixedSize(size, size);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCursor(Qt::PointingHandCursor);
    // The glyph is painted at twice the size for sharp display on dense screens. Its box is
    // centred, as 0.55 + 0.9 + 0.55 makes up the doubled side; for size 64 it is 57.6 of 128
    // pixels.
    QPixmap pm(size * 2, size * 2);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is used for the icon.
        QPainter p(&pm);
        ui::paintIcon(p, glyph, QRectF(size * 0.55, size * 0.55, size * 0.9, size * 0.9), Qt::white);
    }
    // The ratio is set after painting, so the coordinates above count real pixels; set earlier, it
    // would scale them.
    pm.setDevicePixelRatio(2);
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(size, size));
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: %2px; }"
                                    "QPushButton:hover { background: %3; }")
                         .arg(fill.name())
                         .arg(size / 2)
                         .arg(fill.darker(110).name()));
    return b;
}

} // namespace

// Returns the URL the server gives for the uploaded file and throws when there is none. The path
// comes by value, so the coroutine does not depend on the sheet's filePath_ while it waits.
QCoro::Task<QString> uploadAudioNote(ApiClient* api, QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Could not read the recording"));
    // The whole recording is read into memory, so the file itself is not needed once the request
    // is under way.
    const QByteArray data = file.readAll();
    file.close();
    QList<ApiMultipartPart> parts;
    parts.append(ApiMultipartPart{QStringLiteral("file"), data, QStringLiteral("audio_note.m4a"),
                                  QStringLiteral("audio/mp4")});
    auto request = api->postMultipart(QStringLiteral("/trix_uploads"), parts);
    const ApiResponse response = co_await std::move(request);
    // An answer that is not an object, or whose url is missing, not a string or empty, falls
    // through to the exception below. The caller thus gets a non-empty URL or an error.
    if (response.json.is_object()) {
        const auto* url = response.json.as_object().if_contains("url");
        if (url && url->is_string() && !url->as_string().empty())
            co_return QString::fromUtf8(url->as_string().data(), qsizetype(url->as_string().size()));
    }
    throw AppException(QStringLiteral("Upload returned no URL"));
}

AudioNoteRecorderSheet::AudioNoteRecorderSheet(ApiClient* api, QWidget* parent)
    : QWidget(parent), api_(api), recorder_(std::make_unique<audio::AudioRecorder>()), clock_(new QTimer(this))
{
    const theme::AppTheme& t = theme::currentTheme();
    clock_->setInterval(200);
    connect(clock_, &QTimer::timeout, this, [this] {
        if (startedAt_) {
            // The time is the distance from startedAt_ and not a count of ticks, so a late tick
            // loses nothing. When the clock stops, elapsed_ keeps the value of the last tick.
            elapsed_ = std::chrono::milliseconds(startedAt_->msecsTo(QDateTime::currentDateTime()));
            refresh();
        }
    });
    connect(recorder_.get(), &audio::AudioRecorder::amplitude, this, &AudioNoteRecorderSheet::onAmplitude);
    // An amplitude error is shown but does not change the stage, so the recording goes on without
    // it.
    connect(recorder_.get(), &audio::AudioRecorder::amplitudeError, this, [this](const QString& text) {
        audioLog(QStringLiteral("amp stream error: ") + text);
        setError(QStringLiteral("Amplitude stream error: ") + text);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::spacing::m);
    auto* title = new QLabel(QStringLiteral("Audio note"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(t.font(theme::TextRole::titleMedium));
    layout->addWidget(title);
    errorLabel_ = new QLabel(this);
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(t.colors.error.name()));
    errorLabel_->hide();
    layout->addWidget(errorLabel_);

    // refresh() selects a page by int(stage_), so the pages must be added in the order of Stage:
    // idle, recording, preview, uploading.
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);

    // idle
    auto* idle = new QWidget;
    auto* idleLayout = new QVBoxLayout(idle);
    // The ring and the retry button share the idle page; refresh() shows the ring without an error
    // and the button with one.
    starting_ = new ui::ProgressCircle(32, 3, QColor::fromRgb(theme::named::seed), idle);
    tryAgain_ = new QPushButton(QStringLiteral("Try again"), idle);
    {
        QPixmap pm(48, 48);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        ui::paintIcon(p, ui::Icon::refresh, QRectF(0, 0, 48, 48), t.colors.primary);
        p.end();
        pm.setDevicePixelRatio(2);
        tryAgain_->setIcon(QIcon(pm));
    }
    theme::styleButton(tryAgain_, theme::ButtonKind::outlined);
    connect(tryAgain_, &QPushButton::clicked, this, [this] { start(); });
    idleLayout->addWidget(starting_, 0, Qt::AlignCenter);
    idleLayout->addWidget(tryAgain_, 0, Qt::AlignCenter);
    pages_->addWidget(idle);

    // recording
    auto* rec = new QWidget;
    auto* recLayout = new QVBoxLayout(rec);
    auto* clockRow = new QHBoxLayout;
    clockRow->addStretch();
    clockRow->addWidget(new PulsingDot(rec));
    elapsedLabel_ = new QLabel(rec);
    elapsedLabel_->setTextFormat(Qt::PlainText);
    // A fixed-width font keeps the clock from shifting sideways as its digits change.
    QFont big = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    big.setPixelSize(32);
    elapsedLabel_->setFont(big);
    clockRow->addWidget(elapsedLabel_);
    clockRow->addStretch();
    recLayout->addLayout(clockRow);
    meter_ = new LevelMeter(&levels_, rec);
    recLayout->addWidget(meter_);
    caption_ = new QLabel(rec);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg(t.colors.onSurfaceVariant.name()));
    recLayout->addWidget(caption_);
    auto* recButtons = new QHBoxLayout;
    auto* cancelRec = new QPushButton(QStringLiteral("Cancel"), rec);
    theme::styleButton(cancelRec, theme::ButtonKind::text);
    connect(cancelRec, &QPushButton::clicked, this, [this] { cancel(); });
    stopButton_ = roundButton(ui::Icon::stop, t.colors.error, 64, QStringLiteral("Stop"), rec);
    connect(stopButton_, &QPushButton::clicked, this, [this] { stop(); });
    recButtons->addWidget(cancelRec);
    recButtons->addStretch();
    recButtons->addWidget(stopButton_);
    recButtons->addStretch();
    recLayout->addLayout(recButtons);
    pages_->addWidget(rec);

    // preview
    auto* preview = new QWidget;
    auto* previewLayout = new QVBoxLayout(preview);
    durationLabel_ = new QLabel(preview);
    durationLabel_->setTextFormat(Qt::PlainText);
    previewLayout->addWidget(durationLabel_);
    auto* playRow = new QHBoxLayout;
    playerSlot_ = new QWidget(preview);
    auto* slotLayout = new QHBoxLayout(playerSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    playRow->addWidget(playerSlot_, 1);
    sendButton_ = roundButton(ui::Icon::send, QColor::fromRgb(theme::named::green), 48, QStringLiteral("Send"), preview);
    connect(sendButton_, &QPushButton::clicked, this, [this] { send(); });
    playRow->addWidget(sendButton_);
    previewLayout->addLayout(playRow);
    auto* previewButtons = new QHBoxLayout;
    auto* cancelPreview = new QPushButton(QStringLiteral("Cancel"), preview);
    theme::styleButton(cancelPreview, theme::ButtonKind::text);
    connect(cancelPreview, &QPushButton::clicked, this, [this] { cancel(); });
    reRecord_ = new QPushButton(QStringLiteral("Re-record"), preview);
    // The icon is borrowed from tryAgain_, which therefore has to be set up earlier in this
    // constructor.
    reRecord_->setIcon(tryAgain_->icon());
    theme::styleButton(reRecord_, theme::ButtonKind::text);
    connect(reRecord_, &QPushButton::clicked, this, [this] { reRecord(); });
    previewButtons->addWidget(cancelPreview);
    previewButtons->addStretch();
    previewButtons->addWidget(reRecord_);
    previewLayout->addLayout(previewButtons);
    pages_->addWidget(preview);

    // uploading
    auto* uploading = new QWidget;
    auto* upLayout = new QVBoxLayout(uploading);
    upLayout->addWidget(new ui::ProgressCircle(32, 3, QColor::fromRgb(theme::named::seed), uploading), 0,
                        Qt::AlignCenter);
    pages_->addWidget(uploading);

    // This call comes last because refresh() touches widgets from the pages built above.
    refresh();
}

AudioNoteRecorderSheet::~AudioNoteRecorderSheet()
{
    // A sheet that goes without a choice (the window closed) completes empty.
    clock_->stop();
    recorder_->stopAmplitude();
    // This does nothing if a result has already gone out, since finished_ is then set.
    finishWith(std::nullopt);
}

QWidget* AudioNoteRecorderSheet::previewPlayer() const { return player_; }

QString AudioNoteRecorderSheet::elapsedText() const { return audio::minutesSeconds(elapsed_.count()); }

QString AudioNoteRecorderSheet::captionText() const
{
    return QStringLiteral("mic: %1 dB · %2 samples").arg(QString::number(currentDb_, 'f', 1)).arg(samples_);
}

QString AudioNoteRecorderSheet::newRecordingPath()
{
    const QString folder = paths::temporary();
    paths::ensureFolder(folder);
    // The current time in milliseconds goes into the name to keep one recording's file apart from
    // the next.
    return QDir(folder).filePath(QStringLiteral("audio_note_%1.m4a").arg(QDateTime::currentMSecsSinceEpoch()));
}

double AudioNoteRecorderSheet::levelFor(double db)
{
    // Maps -80 to 0 dB onto 0 to 1: -40 dB gives 0.5, and -160 dB gives -1, which is raised to
    // 0.02. Readings above 0 dB stop at 1.
    return std::clamp((db + 80.0) / 80.0, 0.02, 1.0);
}

void AudioNoteRecorderSheet::setStage(Stage stage)
{
    // error_ is left as it is. Callers that change both, such as start() and send(), assign error_
    // first so that one refresh draws the two together.
    stage_ = stage;
    refresh();
}

void AudioNoteRecorderSheet::setError(std::optional<QString> error)
{
    error_ = std::move(error);
    refresh();
}

void AudioNoteRecorderSheet::refresh()
{
    errorLabel_->setVisible(error_.has_value());
    errorLabel_->setText(error_.value_or(QString()));
    pages_->setCurrentIndex(int(stage_));
    starting_->setVisible(stage_ == Stage::idle && !error_);
    tryAgain_->setVisible(stage_ == Stage::idle && error_);
    elapsedLabel_->setText(elapsedText());
    caption_->setText(captionText());
    durationLabel_->setText(QStringLiteral("Duration: ") + elapsedText());
    const bool wantPlayer = stage_ == Stage::preview && filePath_;
    // The player is made only when there is none or its source is another file. Repeated refreshes
    // in the preview thus keep the same player instead of cutting off playback.
    if (wantPlayer && (!player_ || static_cast<audio::InlineAudioPlayer*>(player_)->source() != *filePath_)) {
        delete player_;
        player_ = new audio::InlineAudioPlayer(*filePath_, playerSlot_);
        playerSlot_->layout()->addWidget(player_);
    } else if (!wantPlayer && player_) {
        // Leaving the preview removes the player, also when uploading begins; a failed upload
        // returns to the preview and gets a new one.
        delete player_;
        player_ = nullptr;
    }
    meter_->update();
}

void AudioNoteRecorderSheet::onAmplitude(const audio::Amplitude& reading)
{
    const int number = samples_;
    // Logs readings 0 to 4 and then each twentieth, such as 20 and 40, to keep the log short.
    if (number < 5 || number % 20 == 0)
        audioLog(QStringLiteral("amp #%1 current=%2 max=%3")
                     .arg(number)
                     .arg(QString::number(reading.current, 'f', 1), QString::number(reading.max, 'f', 1)));
    const double level = levelFor(reading.current);
    currentDb_ = reading.current;
    ++samples_;
    // Moves the levels one place to the left, which drops the oldest, and leaves the last place
    // for the new one. The meter therefore scrolls from right to left.
    std::move(levels_.begin() + 1, levels_.end(), levels_.begin());
    levels_.back() = level;
    refresh();
}

void AudioNoteRecorderSheet::stopClock()
{
    // startedAt_ and elapsed_ are kept, because the preview and the result still need the
    // duration.
    clock_->stop();
    recorder_->stopAmplitude();
}

QCoro::Task<void> AudioNoteRecorderSheet::start()
{
    // Any await below can outlast the sheet, so self is checked after each one before a member is
    // touched.
    QPointer<AudioNoteRecorderSheet> self(this);
    try {
        audioLog(QStringLiteral("_start: requesting permission"));
        const bool permitted = co_await recorder_->hasPermission();
        if (!self)
            co_return;
        audioLog(QStringLiteral("hasPermission=") + (permitted ? QStringLiteral("true") : QStringLiteral("false")));
        if (!permitted) {
            // The stage stays idle, so the error brings up the retry button, which calls start()
            // again.
            setError(QStringLiteral("Microphone permission denied"));
            co_return;
        }
        const QString path = newRecordingPath();
        audioLog(QStringLiteral("starting recorder to ") + path);
        co_await recorder_->start(audio::RecordConfig{}, path);
        if (!self)
            co_return;
        audioLog(QStringLiteral("recorder.start returned"));
        // The clock counts from the moment the recorder has started, so the permission prompt and
        // the start-up are not part of the duration.
        startedAt_ = QDateTime::currentDateTime();
        clock_->start();
        recorder_->startAmplitude(100);
        audioLog(QStringLiteral("subscribed to amplitude stream"));
        const bool recording = co_await recorder_->isRecording();
        if (!self)
            co_return;
        audioLog(QStringLiteral("isRecording=") + (recording ? QStringLiteral("true") : QStringLiteral("false")));
        filePath_ = path;
        // Readings may already have arrived while isRecording() was awaited. The count and the
        // levels are reset here so that the recording page opens with an empty meter.
        samples_ = 0;
        currentDb_ = -160;
        levels_.fill(0);
        // An inactive recorder still leads to the recording page, with the error above it, where
        // Stop and Cancel remain available.
        error_ = recording ? std::nullopt : std::optional<QString>(QStringLiteral("Recorder is not active (isRecording=false)"));
        setStage(Stage::recording);
    } catch (...) {
        const QString text = failureText(std::current_exception());
        audioLog(QStringLiteral("_start error: ") + text + QStringLiteral("\n(no stack)"));
        if (self) {
            // The failure may come after the clock and the amplitude readings were started, so
            // both are stopped here.
            stopClock();
            startedAt_.reset();
            setError(QStringLiteral("Could not start recording: ") + text);
        }
    }
}

QCoro::Task<void> AudioNoteRecorderSheet::stop()
{
    QPointer<AudioNoteRecorderSheet> self(this);
    // The clock stops before the await, so the time the recorder takes to finish is not added to
    // the duration.
    stopClock();
    try {
        const std::optional<QString> path = co_await recorder_->stop();
        if (!self)
            co_return;
        // If the recorder returns no path, the one stored by start() stays in use.
        if (path)
            filePath_ = path;
        setStage(Stage::preview);
    } catch (...) {
        // The stage is not changed, so the recording page stays with the message and its buttons.
        if (self)
            setError(QStringLiteral("Could not stop recording: ") + failureText(std::current_exception()));
    }
}

QCoro::Task<void> AudioNoteRecorderSheet::cancel()
{
    QPointer<AudioNoteRecorderSheet> self(this);
    stopClock();
    try {
        // self is tested again between the two calls, because recorder_ belongs to the sheet and
        // goes with it. An exception from either call is ignored, so that cancelling still closes
        // the sheet.
        if (co_await recorder_->isRecording() && self)
            co_await recorder_->stop();
    } catch (...) {
    }
    if (!self)
        co_return;
    // The recording is deleted before the sheet reports an empty result, as nothing will use it
    // after that.
    if (filePath_ && QFile::exists(*filePath_))
        QFile::remove(*filePath_);
    finishWith(std::nullopt);
}

QCoro::Task<void> AudioNoteRecorderSheet::reRecord()
{
    if (filePath_ && QFile::exists(*filePath_))
        QFile::remove(*filePath_);
    // The old path and times are cleared before the stage changes, so the refresh in setStage()
    // shows nothing of the deleted recording.
    filePath_.reset();
    elapsed_ = std::chrono::milliseconds(0);
    startedAt_.reset();
    setStage(Stage::idle);
    // No guard is needed in this method: nothing is awaited before this line, and no member is
    // used after it.
    co_await start();
}

QCoro::Task<void> AudioNoteRecorderSheet::send()
{
    // Without a recording there is nothing to send, and the stage check stops a second upload
    // while one is running.
    if (!filePath_ || stage_ == Stage::uploading)
        co_return;
    QPointer<AudioNoteRecorderSheet> self(this);
    setStage(Stage::uploading);
    try {
        const QString url = co_await uploadAudioNote(api_, *filePath_);
        // finished_ covers a sheet that was dismissed during the upload but still exists; self
        // covers one that has been destroyed.
        if (!self || self->finished_)
            co_return;
        finishWith(AudioNoteResult{url, elapsed_});
    } catch (...) {
        const QString text = failureText(std::current_exception());
        if (self && !self->finished_) {
            // filePath_ is kept and the preview comes back, so the same recording can be sent
            // again.
            error_ = QStringLiteral("Upload failed: ") + text;
            setStage(Stage::preview);
        }
    }
}

void AudioNoteRecorderSheet::dismiss()
{
    stopClock();
    finishWith(std::nullopt);
}

void AudioNoteRecorderSheet::finishWith(std::optional<AudioNoteResult> result)
{
    if (finished_)
        return;
    // The flag is set before the signal because a receiver that closes the sheet can lead to
    // dismiss() and back into this method; the second call then returns early.
    finished_ = true;
    emit done(result);
}

// ---- opening ----

namespace {

// The sheet's outcome, shared by the sheet and the coroutine that waits.
struct Outcome {
    bool done = false;
    std::optional<AudioNoteResult> result;
    // Null until the caller suspends, and null again once it has been resumed or its awaiter is
    // gone.
    std::coroutine_handle<> waiter;
};

struct OutcomeAwaiter {
    std::shared_ptr<Outcome> state;
    // If the waiting coroutine is destroyed before the result comes, its handle is cleared here,
    // so the timer does not resume a frame that no longer exists.
    ~OutcomeAwaiter() { state->waiter = {}; }
    // A result that came before the await is returned without suspending; otherwise the caller
    // would wait for a wake-up that has already passed.
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { state->waiter = h; }
    std::optional<AudioNoteResult> await_resume() const { return state->result; }
};

} // namespace

QCoro::Task<std::optional<AudioNoteResult>> showAudioNoteRecorderSheet(QWidget* context, ApiClient* api)
{
    // Shared ownership lets the signal handler, the timer and the awaiter each use the state,
    // whichever of them ends last.
    auto outcome = std::make_shared<Outcome>();
    auto* content = new AudioNoteRecorderSheet(api);
    auto* sheet = new ui::BottomSheet(context, content, 0.9);
    // The sheet's result resumes the caller from the event loop, never from
    // inside the sheet's own signal or destructor.
    QObject::connect(content, &AudioNoteRecorderSheet::done, qApp,
                     [outcome, sheet = QPointer<ui::BottomSheet>(sheet)](std::optional<AudioNoteResult> result) {
                         if (outcome->done)
                             return;
                         // The flag and the result are stored before the sheet is told to finish,
                         // since that call can bring further signals that must find the outcome
                         // settled.
                         outcome->done = true;
                         outcome->result = std::move(result);
                         if (sheet)
                             sheet->finish(false);
                         QTimer::singleShot(0, qApp, [outcome] {
                             // The handle is taken out before it is resumed, so one result cannot
                             // resume the caller twice. With no waiter the timer does nothing, and
                             // a later await finds done already set.
                             if (auto w = std::exchange(outcome->waiter, {}))
                                 w.resume();
                         });
                     });
    // A dismissal (backdrop, Escape) completes with nothing at once; a later
    // upload answer is dropped.
    QObject::connect(sheet, &ui::BottomSheet::finished, content, &AudioNoteRecorderSheet::dismiss);
    // Recording starts after the sheet's first frame.
    QTimer::singleShot(0, content, [content] { content->start(); });
    OutcomeAwaiter awaiter{outcome};
    co_return co_await awaiter;
}

} // namespace qm::boards

#include "audio_note_recorder_sheet.moc"
