#pragma once

// The voice-note recorder: a bottom sheet that starts recording at once,
// shows the time, a level meter and the microphone's reading, lets the user
// listen to the take, and uploads it to "/trix_uploads".

#include "features/boards/screens/audio_note_result.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace qm {
class ApiClient;
}
namespace qm::audio {
class AudioRecorder;
struct Amplitude;
}

namespace qm::boards {

// Uploads a recorded file as the one part "file" ("audio_note.m4a",
// audio/mp4); the answer's non-empty "url", else AppException
// "Upload returned no URL".
QCoro::Task<QString> uploadAudioNote(ApiClient* api, QString path);

class AudioNoteRecorderSheet : public QWidget {
    Q_OBJECT

public:
    enum class Stage { idle, recording, preview, uploading };
    static constexpr int levelCount = 48;

    AudioNoteRecorderSheet(ApiClient* api, QWidget* parent = nullptr);
    ~AudioNoteRecorderSheet() override;

    Stage stage() const { return stage_; }
    std::optional<QString> error() const { return error_; }
    std::optional<QString> filePath() const { return filePath_; }
    std::chrono::milliseconds elapsed() const { return elapsed_; }
    const std::array<double, levelCount>& levels() const { return levels_; }
    double currentLevel() const { return currentDb_; }
    int samples() const { return samples_; }
    QString elapsedText() const;
    QString captionText() const;

    // Parts, for tests.
    QPushButton* tryAgainButton() const { return tryAgain_; }
    QPushButton* stopButton() const { return stopButton_; }
    QPushButton* sendButton() const { return sendButton_; }
    QPushButton* reRecordButton() const { return reRecord_; }
    QLabel* errorLabel() const { return errorLabel_; }
    QWidget* previewPlayer() const;

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> cancel();
    QCoro::Task<void> reRecord();
    QCoro::Task<void> send();
    // Closed by a gesture: completes with nothing; the file stays.
    void dismiss();

    // The name of a new recording in the temporary folder.
    static QString newRecordingPath();
    // Level of a reading: (dB + 80) / 80 within 0.02 … 1.
    static double levelFor(double db);

signals:
    // The sheet is done: with a result after an upload, without one when cancelled.
    void done(std::optional<qm::boards::AudioNoteResult> result);

private:
    void setStage(Stage stage);
    void setError(std::optional<QString> error);
    void refresh();
    void onAmplitude(const audio::Amplitude& reading);
    void stopClock();
    void finishWith(std::optional<AudioNoteResult> result);

    ApiClient* api_;
    std::unique_ptr<audio::AudioRecorder> recorder_;
    Stage stage_ = Stage::idle;
    std::optional<QString> error_;
    std::optional<QString> filePath_;
    std::chrono::milliseconds elapsed_{0};
    QTimer* clock_;
    std::optional<QDateTime> startedAt_;
    std::array<double, levelCount> levels_{};
    double currentDb_ = -160;
    int samples_ = 0;
    bool finished_ = false;

    QLabel* errorLabel_;
    QStackedWidget* pages_;
    QWidget* starting_;
    QPushButton* tryAgain_;
    QLabel* elapsedLabel_;
    QWidget* meter_;
    QLabel* caption_;
    QPushButton* stopButton_;
    QLabel* durationLabel_;
    QWidget* playerSlot_;
    QWidget* player_ = nullptr;
    QPushButton* sendButton_;
    QPushButton* reRecord_;
};

// Opens the sheet over the window of `context`; a result after a successful
// upload, none when the user cancels or dismisses it.
QCoro::Task<std::optional<AudioNoteResult>> showAudioNoteRecorderSheet(QWidget* context, ApiClient* api);

} // namespace qm::boards
