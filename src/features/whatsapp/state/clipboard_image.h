#pragma once

// A picture to paste into a chat from the clipboard: an image file copied in
// the file manager (sent from its own path), or copied image data written to
// a PNG file in a private temporary folder, which the caller removes once the
// picture was sent or discarded.

#include <QString>

#include <memory>
#include <optional>

class QMimeData;
class QTemporaryDir;

namespace qm {

struct ClipboardImage {
    QString name;
    QString path;
    // The folder made for pasted image data; none for a copied file. Removed
    // with everything in it when the last copy of this value goes.
    std::shared_ptr<QTemporaryDir> folder;
};

// A copied file whose name says it is a picture (png, jpg, jpeg, gif, webp,
// heic, heif, bmp, tif, tiff; any case).
bool isClipboardImageFile(const QString& fileName);
// A picked document that the confirmation previews as a picture (jpg, jpeg,
// png, heic, webp, gif; any case). Every attachment is sent the same way.
bool isPreviewableImage(const QString& fileName);

// The first readable image file on the clipboard, else its image data saved
// as "imagen-<ms since the epoch>.png"; none when it holds neither (or the
// data cannot be written).
std::optional<ClipboardImage> readClipboardImage();
// The same reading of any copied or dragged data.
std::optional<ClipboardImage> imageFromMime(const QMimeData& mime);

} // namespace qm
