#pragma once

// Downloading a medium of a chat or a card to a local file, and the user text
// for a medium that cannot be loaded.

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace qm {

class ApiClient;

// The folder the media are downloaded to: "wa-media" inside a folder of the
// temporary folder that is private to the user ("quelmar-<user id>", mode
// 0700, owned by the user, no link). Each download lands in a new folder of
// its own inside it.
QString mediaFolder();
// Makes both folders, or takes them when they are the user's own (tightening
// their mode); false when one is another user's, a link or cannot be made.
bool ensureMediaFolder();

// The file name for a medium: the given name (or "whatsapp-" and the fallback
// id, or the time in milliseconds) with the characters / \ : * ? " < > | and
// line breaks replaced by "_", and the extension of the MIME type unless the
// name has one. The result is always a plain name inside mediaFolder(): other
// control characters become "_", leading and trailing dots and blanks go,
// device names of Windows get a leading "_", and a long name is cut to
// kMaxMediaFileNameLength characters, keeping its extension.
QString mediaFileName(const std::optional<QString>& fileName, const QString& fallbackId,
                      const std::optional<QString>& mimeType);
inline constexpr qsizetype kMaxMediaFileNameLength = 120;

using MediaProgress = std::function<void(qint64 received, qint64 total)>;

// Downloads `url` with the shared HTTP client into a new folder inside
// mediaFolder() and returns the file's path. Redirects are followed;
// one to another host goes there without the session's cookie and workspace
// header. The file is written whole or not at all. Status 200 without an HTML
// body is success; otherwise the file of that name is removed and the
// download fails with "La sesión expiró. Vuelve a entrar para abrir el
// archivo." (an HTML answer: the sign-in page) or "No se pudo descargar el
// archivo (<status>)". Failures of the client itself pass through.
// `onProgress` follows the answer's body while it arrives (the bytes received
// and the whole length, -1 while unknown).
QCoro::Task<QString> downloadMedia(ApiClient* client, QString url, QString fallbackId,
                                   std::optional<QString> mimeType, std::optional<QString> fileName = std::nullopt,
                                   MediaProgress onProgress = {});

// The user text for a medium that failed to load.
QString mediaErrorText(std::exception_ptr error);

// The text form of a failure with its first "Exception: " removed.
QString plainFailureText(std::exception_ptr error);

} // namespace qm
