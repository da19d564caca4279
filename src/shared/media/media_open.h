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
    // Offers to save a file that is not opened directly, saying why.
    virtual QCoro::Task<void> offerToSave(QWidget* context, QString path, QString message) = 0;
};

// The one in use (the desktop's, unless replaced); set null to restore it.
MediaDesktop& mediaDesktop();
void setMediaDesktop(MediaDesktop* desktop);

// Whether a file may run code when opened (programs, scripts, shortcuts,
// installers), judged by its name and its MIME type.
bool isExecutableMedia(const QString& fileName, const std::optional<QString>& mimeType);

inline constexpr const char* kExecutableMediaMessage
    = "Este archivo puede ejecutar programas en tu equipo, por eso no se abre directamente. "
      "Guárdalo y ábrelo solo si confías en quien lo envió.";

// Downloads the medium and opens it with the desktop's default application;
// an executable or script is offered for saving instead.
QCoro::Task<void> openMediaInApp(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                                 std::optional<QString> mimeType, std::optional<QString> fileName = std::nullopt);

// Downloads the medium and shows the share sheet anchored at `context`.
QCoro::Task<void> shareMedia(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                             std::optional<QString> mimeType, std::optional<QString> fileName = std::nullopt);

} // namespace qm
