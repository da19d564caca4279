#pragma once

// Pictures put into a card's rich-text editors (the description and the
// comments): picked, scaled to at most 1920 pixels wide, uploaded to
// "/trix_uploads" as the one part "file", and inserted at the editor's
// cursor from the answer's "url". The picture reaches the card only when
// the text around it is saved.

#include "core/api_error.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QToolButton;

namespace qm {
class ApiClient;
}
namespace qm::ui {
enum class Icon;
}
namespace qm::richtext {
class RichTextEditorController;
}

namespace qm::cards {

enum class ImageSource { gallery, camera };

// The name a picked file is uploaded under: the part of its path after the
// last "\" or "/".
QString pickedFileName(const QString& path);

// What an upload's answer gives: a 200 or 201 whose "url" is a text gives the
// address; one without "url" (or with null) gives none and `refused` false;
// any other status gives `refused`. A 200 or 201 whose body is not an object,
// or whose "url" is not a text, fails with AppException.
struct UploadAnswer {
    std::optional<QString> url;
    bool refused = false;
};
UploadAnswer readUploadAnswer(const ApiResponse& response);

// Asks for one picture; the path, or none when the user cancels. The
// desktop's file chooser serves the gallery; there is no camera here, which
// fails with a message.
using ImagePicker = std::function<QCoro::Task<std::optional<QString>>(QWidget* context, ImageSource source)>;
void setImagePicker(ImagePicker picker);   // tests; an empty one restores the desktop's
QCoro::Task<std::optional<QString>> pickImage(QWidget* context, ImageSource source);

// The editor image insertion: pick, upload, insert at the cursor. `uploading`
// is told when the upload starts and ends (while `host` lives). Messages go
// over `host`'s window: "Image upload failed" for a refused upload, "Error: "
// and the failure for any other failure; a cancelled picker changes nothing.
QCoro::Task<void> insertPickedImage(QPointer<QWidget> host, ApiClient* api,
                                    QPointer<richtext::RichTextEditorController> editor, ImageSource source,
                                    std::function<void(bool)> uploading);

// A flat icon button of the editors' rows and app bars; `tip` also names it
// for screen readers (empty: no tooltip).
QToolButton* editorIconButton(ui::Icon icon, const QString& tip, QWidget* parent);

// The full text form of a failure, as the description and comment editors
// show it: "Exception: " and the message for a refusal, the request's
// failure text otherwise.
QString fullFailureText(std::exception_ptr failure);

} // namespace qm::cards
