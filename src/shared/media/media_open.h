#pragma once

// Opening and sharing a downloaded medium from a screen, with the
// "Descargando…" snack bar; failures become a snack bar, never an exception.

#include <QRect>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

class ApiClient;

// The desktop's part: handing a file to its default application, and the
// share sheet. This desktop has no system share sheet, so ours is a menu at
// the anchor with "Copiar", "Mostrar en la carpeta" and "Guardar como…".
class MediaDesktop {
public:
    virtual ~MediaDesktop() = default;
    // Empty on success; else the system's message (which may be empty).
    virtual std::optional<QString> openFile(const QString& path) = 0;
    virtual QCoro::Task<void> share(QWidget* context, QString path, QRect anchor) = 0;
    // Offers to save a file that is not opened directly, saying why; a saved
    // copy is shown in its folder.
    virtual QCoro::Task<void> offerToSave(QWidget* context, QString path, QString message) = 0;
};

// The one in use (the desktop's, unless replaced); set null to restore it.
MediaDesktop& mediaDesktop();
void setMediaDesktop(MediaDesktop* desktop);

// Whether the desktop may open a file: its extension is on the allow-list of
// documents and media. The desktop picks the program by the name, so the
// name alone decides.
bool isOpenableMedia(const QString& fileName);

inline constexpr const char* kUnopenedMediaMessage
    = "Este tipo de archivo no se abre directamente desde la app: podría ejecutar programas en tu equipo. "
      "Guárdalo y ábrelo solo si confías en quien lo envió.";

// Downloads the medium and opens it with the desktop's default application
// when its type is openable; any other file is offered for saving (and its
// saved copy shown in its folder), never launched.
QCoro::Task<void> openMediaInApp(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                                 std::optional<QString> mimeType, std::optional<QString> fileName = std::nullopt);

// Downloads the medium and shows the share sheet anchored at `context`.
QCoro::Task<void> shareMedia(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                             std::optional<QString> mimeType, std::optional<QString> fileName = std::nullopt);

} // namespace qm
