/*
 * Downloads a medium and then either opens it, offers it for saving or shows a share menu.
 * openMediaInApp() and shareMedia() both run downloadAndHand(), which turns failures into a snack
 * bar and passes the file to whatever mediaDesktop() returns. The file name decides through
 * isOpenableMedia() whether a file may be opened at all, and that check comes before openFile().
 * DesktopMedia does the work with Qt's desktop services, menus and dialogs unless
 * setMediaDesktop() has put another object in its place.
 */
#include "shared/media/media_open.h"

#include "shared/dialog_wait.h"
#include "shared/media/media_files.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>


namespace qm {

namespace {

// Saves a copy where the user chooses; `reveal` then shows its folder (never
// the file itself).
QCoro::Task<void> saveCopy(QWidget* context, QString path, bool reveal)
{
    // The dialog is a child of the window, so it can be destroyed with it during the wait; the
    // QPointer then turns null and the coroutine ends without touching it.
    QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr, QStringLiteral("Guardar como"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->selectFile(QFileInfo(path).fileName());
    const std::optional<int> code = co_await openAndWait(dialog);
    if (!dialog)
        co_return;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    // A wait that ends without a result gives an empty optional, which is unequal to Accepted and
    // so counts as a cancel.
    if (code != QDialog::Accepted || chosen.isEmpty())
        co_return;
    // QFile::copy() refuses to overwrite, so a file already at the chosen path has to go first.
    QFile::remove(chosen.first());
    if (!QFile::copy(path, chosen.first())) {
        SnackBar::show(context, QStringLiteral("No se pudo guardar el archivo en ") + chosen.first(), SnackKind::error);
        co_return;
    }
    if (reveal)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(chosen.first()).absolutePath()));
}

class DesktopMedia : public MediaDesktop {
public:
    std::optional<QString> openFile(const QString& path) override
    {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return std::nullopt;
        // openUrl() tells only that it failed, not why; the empty text makes downloadAndHand()
        // show its own message.
        return QString();
    }

    QCoro::Task<void> share(QWidget* context, QString path, QRect anchor) override
    {
        QPointer<QMenu> menu = new QMenu(context ? context->window() : nullptr);
        QAction* copy = menu->addAction(QStringLiteral("Copiar"));
        QAction* reveal = menu->addAction(QStringLiteral("Mostrar en la carpeta"));
        QAction* save = menu->addAction(QStringLiteral("Guardar como…"));
        // An invalid anchor comes from a widget that was not visible when the download began; the
        // menu then opens at the mouse pointer.
        const QPoint at = anchor.isValid() ? anchor.bottomLeft() : QCursor::pos();
        QAction* chosen = menu->exec(at);
        // exec() runs its own event loop, in which the window can be destroyed and the menu with
        // it.
        if (menu)
            menu->deleteLater();
        // The action is compared by address only and not read, so this holds even when the menu is
        // gone. A dismissed menu gives null and matches none of the three.
        if (chosen == copy) {
            auto* data = new QMimeData;
            // The clipboard gets the file's address, not its bytes, so the downloaded file must
            // still be there when the user pastes. The clipboard takes ownership of the data
            // object.
            data->setUrls({QUrl::fromLocalFile(path)});
            QApplication::clipboard()->setMimeData(data);
        } else if (chosen == reveal) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        } else if (chosen == save) {
            co_await saveCopy(context, path, false);
        }
    }

    QCoro::Task<void> offerToSave(QWidget* context, QString path, QString message) override
    {
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Archivo no abierto"), message,
                                                    QMessageBox::NoButton, context ? context->window() : nullptr);
        QPushButton* save = box->addButton(QStringLiteral("Guardar…"), QMessageBox::AcceptRole);
        box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        box->setDefaultButton(save);
        co_await openAndWait(box);
        if (!box)
            co_return;
        // With buttons added by hand the box's result code does not tell them apart reliably, so
        // the clicked button itself is compared. It must be read before the box is deleted.
        const bool wantsSave = box->clickedButton() == static_cast<QAbstractButton*>(save);
        box->deleteLater();
        if (wantsSave)
            co_await saveCopy(context, path, true);
    }
};

// The pointer is not owned: whoever sets a replacement keeps it alive until it is set back to
// null.
MediaDesktop*& replacement()
{
    static MediaDesktop* desktop = nullptr;
    return desktop;
}

// The screen rectangle of `context`, when it has been laid out.
QRect screenRect(QWidget* context)
{
    if (!context || !context->isVisible())
        return {};
    return QRect(context->mapToGlobal(QPoint(0, 0)), context->size());
}

enum class Hand { Open, Share };

// The parameters are taken by value because the coroutine's frame outlives the call. The widget is
// held by a QPointer as it may be deleted during the download; the client is a plain pointer and
// must live until the download ends.
QCoro::Task<void> downloadAndHand(Hand hand, QPointer<QWidget> context, ApiClient* client, QString url,
                                  QString fallbackId, std::optional<QString> mimeType, std::optional<QString> fileName)
{
    // Measured before the first suspension, so the share menu appears where the widget was when
    // the user asked, even if it has since moved or gone.
    const QRect anchor = screenRect(context);
    SnackBar::show(context, QStringLiteral("Descargando…"), SnackKind::plain, 20000);
    std::exception_ptr failure;
    try {
        const QString path = co_await downloadMedia(client, url, fallbackId, mimeType, fileName);
        SnackBar::hideCurrent(context);
        if (hand == Hand::Share) {
            co_await mediaDesktop().share(context, path, anchor);
        } else if (!isOpenableMedia(QFileInfo(path).fileName())) {
            // The name tested is that of the file on disk, which mediaFileName() may have given an
            // extension from the MIME type. This branch must stay ahead of openFile(), or a
            // refused type would be launched before the test.
            co_await mediaDesktop().offerToSave(context, path, QString::fromUtf8(kUnopenedMediaMessage));
        } else if (const auto refused = mediaDesktop().openFile(path)) {
            throw std::runtime_error(
                (refused->isEmpty() ? QStringLiteral("No hay una app para abrir este archivo") : *refused).toStdString());
        }
    } catch (...) {
        // Takes in what the download, the share menu and the save offer throw as well as the
        // refusal raised just above, so the caller's task ends normally in each case.
        failure = std::current_exception();
    }
    if (failure) {
        SnackBar::hideCurrent(context);
        SnackBar::show(context, plainFailureText(failure));
    }
}

} // namespace

MediaDesktop& mediaDesktop()
{
    static DesktopMedia desktop;
    return replacement() ? *replacement() : desktop;
}

void setMediaDesktop(MediaDesktop* desktop)
{
    replacement() = desktop;
}

// Only the part after the last dot counts, in lower case: "Foto.JPG" gives "jpg" and passes, while
// "factura.pdf.exe" gives "exe" and is refused, as is a name without an extension.
bool isOpenableMedia(const QString& fileName)
{
    // Documents and media whose programs show them without running what they
    // hold. Everything else (programs, scripts, shortcuts, installers, disk
    // images, archives, web pages, documents with macros, and any type not
    // named here) is never handed to the desktop.
    static const QStringList extensions{
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("csv"),  QStringLiteral("rtf"),
        QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("xls"),  QStringLiteral("xlsx"),
        QStringLiteral("ppt"),  QStringLiteral("pptx"), QStringLiteral("odt"),  QStringLiteral("ods"),
        QStringLiteral("odp"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
        QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("bmp"),
        QStringLiteral("mp4"),  QStringLiteral("m4v"),  QStringLiteral("mov"),  QStringLiteral("3gp"),
        QStringLiteral("webm"), QStringLiteral("mkv"),  QStringLiteral("avi"),  QStringLiteral("mp3"),
        QStringLiteral("m4a"),  QStringLiteral("aac"),  QStringLiteral("ogg"),  QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("wav"),  QStringLiteral("amr"),  QStringLiteral("flac"),
    };
    return extensions.contains(QFileInfo(fileName).suffix().toLower());
}

QCoro::Task<void> openMediaInApp(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                                 std::optional<QString> mimeType, std::optional<QString> fileName)
{
    return downloadAndHand(Hand::Open, context, client, std::move(url), std::move(fallbackId), std::move(mimeType),
                           std::move(fileName));
}

QCoro::Task<void> shareMedia(QWidget* context, ApiClient* client, QString url, QString fallbackId,
                             std::optional<QString> mimeType, std::optional<QString> fileName)
{
    return downloadAndHand(Hand::Share, context, client, std::move(url), std::move(fallbackId), std::move(mimeType),
                           std::move(fileName));
}

} // namespace qm
