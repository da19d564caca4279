#pragma once

// The card's description editor: a full page over the card page with the
// rich-text editor, pictures from the gallery or the camera (uploaded
// first), a voice note recorded and appended as an audio element, and Save.
// It writes through the card's notifier, whose refetch brings the new
// description back to the card page. Escape or the back arrow leave it;
// unsaved edits are not kept.

#include "features/boards/screens/audio_note_result.h"
#include "features/cards/screens/card_header_editors.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QToolButton;

namespace qm {
class ApiClient;
}
namespace qm::richtext {
class RichTextEditor;
class RichTextEditorController;
}
namespace qm::ui {
class PageFrame;
class ProgressCircle;
class PushButton;
}

namespace qm::cards {

// <audio controls src="URL"></audio>, the address escaped for the attribute.
QString audioElement(const QString& url);

// The voice-note recorder (the recorder sheet unless replaced in tests).
using VoiceNoteRecorder = std::function<QCoro::Task<std::optional<boards::AudioNoteResult>>(QWidget* context, ApiClient* api)>;
void setVoiceNoteRecorder(VoiceNoteRecorder recorder);

class DescriptionEditor : public QWidget {
    Q_OBJECT
public:
    DescriptionEditor(CardEditorScope scope, const QString& html, QWidget* parent = nullptr);
    ~DescriptionEditor() override;

    // Opens the editor over the card page that `page` belongs to.
    static DescriptionEditor* open(CardEditorScope scope, const QString& html);

    richtext::RichTextEditorController* controller() const { return controller_; }
    richtext::RichTextEditor* editor() const { return editor_; }
    ui::PageFrame* frame() const { return frame_; }
    QToolButton* galleryButton() const { return gallery_; }
    QToolButton* cameraButton() const { return camera_; }
    QToolButton* voiceButton() const { return voice_; }
    ui::PushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }
    bool uploading() const { return uploading_; }

    QCoro::Task<void> save();
    QCoro::Task<void> pickImage(int source);
    QCoro::Task<void> recordAudioNote();
    void close();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();
    // Writes the description; true when the server took it.
    QCoro::Task<bool> write(QString html);

    CardEditorScope scope_;
    richtext::RichTextEditorController* controller_;
    ui::PageFrame* frame_;
    richtext::RichTextEditor* editor_;
    QToolButton* gallery_;
    QToolButton* camera_;
    QToolButton* voice_;
    ui::ProgressCircle* progress_;
    ui::PushButton* save_;
    ui::ProgressCircle* saveProgress_;
    bool saving_ = false;
    bool uploading_ = false;
};

} // namespace qm::cards
