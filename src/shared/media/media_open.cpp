#include "shared/media/media_open.h"

#include "shared/dialog_wait.h"
#include "shared/media/media_files.h"
#include "shared/snack_bar.h"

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

using namespace std::chrono_literals;

namespace qm {

namespace {

QCoro::Task<void> saveCopy(QWidget* context, QString path)
{
    QPointer<QFileDialog> dialog = new QFileDialog(context ? context->window() : nullptr, QStringLiteral("Guardar como"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    dialog->selectFile(QFileInfo(path).fileName());
    const std::optional<int> code = co_await openAndWait(dialog);
    if (!dialog)
        co_return;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (code != QDialog::Accepted || chosen.isEmpty())
        co_return;
    QFile::remove(chosen.first());
    if (!QFile::copy(path, chosen.first()))
        showSnackBar(context, QStringLiteral("No se pudo guardar el archivo en ") + chosen.first(), SnackBarStyle::Error);
}

class DesktopMedia : public MediaDesktop {
public:
    std::optional<QString> openFile(const QString& path) override
    {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return std::nullopt;
        return QString();
    }

    QCoro::Task<void> share(QWidget* context, QString path, QRect anchor) override
    {
        QPointer<QMenu> menu = new QMenu(context ? context->window() : nullptr);
        QAction* copy = menu->addAction(QStringLiteral("Copiar"));
        QAction* reveal = menu->addAction(QStringLiteral("Mostrar en la carpeta"));
        QAction* save = menu->addAction(QStringLiteral("Guardar como…"));
        const QPoint at = anchor.isValid() ? anchor.bottomLeft() : QCursor::pos();
        QAction* chosen = menu->exec(at);
        if (menu)
            menu->deleteLater();
        if (chosen == copy) {
            auto* data = new QMimeData;
            data->setUrls({QUrl::fromLocalFile(path)});
            QApplication::clipboard()->setMimeData(data);
        } else if (chosen == reveal) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        } else if (chosen == save) {
            co_await saveCopy(context, path);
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
        const bool wantsSave = box->clickedButton() == static_cast<QAbstractButton*>(save);
        box->deleteLater();
        if (wantsSave)
            co_await saveCopy(context, path);
    }
};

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

QCoro::Task<void> downloadAndHand(Hand hand, QPointer<QWidget> context, ApiClient* client, QString url,
                                  QString fallbackId, std::optional<QString> mimeType, std::optional<QString> fileName)
{
    const QRect anchor = screenRect(context);
    showSnackBar(context, QStringLiteral("Descargando…"), SnackBarStyle::Plain, 20s);
    std::exception_ptr failure;
    try {
        const QString path = co_await downloadMedia(client, url, fallbackId, mimeType, fileName);
        hideCurrentSnackBar(context);
        if (hand == Hand::Share) {
            co_await mediaDesktop().share(context, path, anchor);
        } else if (isExecutableMedia(QFileInfo(path).fileName(), mimeType)) {
            co_await mediaDesktop().offerToSave(context, path, QString::fromUtf8(kExecutableMediaMessage));
        } else if (const auto refused = mediaDesktop().openFile(path)) {
            throw std::runtime_error(
                (refused->isEmpty() ? QStringLiteral("No hay una app para abrir este archivo") : *refused).toStdString());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        hideCurrentSnackBar(context);
        showSnackBar(context, plainFailureText(failure));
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

bool isExecutableMedia(const QString& fileName, const std::optional<QString>& mimeType)
{
    static const QStringList extensions{
        QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"),
        QStringLiteral("msi"), QStringLiteral("msp"), QStringLiteral("ps1"), QStringLiteral("psm1"),
        QStringLiteral("js"), QStringLiteral("jse"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("hta"), QStringLiteral("lnk"),
        QStringLiteral("url"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("cpl"),
        QStringLiteral("jar"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("desktop"),
        QStringLiteral("appimage"), QStringLiteral("run"), QStringLiteral("reg"), QStringLiteral("dll"),
        QStringLiteral("apk"), QStringLiteral("app"), QStringLiteral("command"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("deb"), QStringLiteral("rpm"),
    };
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (extensions.contains(suffix))
        return true;
    const QString mime = mimeType.value_or(QString()).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    static const QStringList types{
        QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-msdos-program"),
        QStringLiteral("application/x-msi"), QStringLiteral("application/x-ms-installer"),
        QStringLiteral("application/vnd.microsoft.portable-executable"), QStringLiteral("application/x-sh"),
        QStringLiteral("application/x-shellscript"), QStringLiteral("text/x-shellscript"),
        QStringLiteral("application/javascript"), QStringLiteral("text/javascript"),
        QStringLiteral("application/x-javascript"), QStringLiteral("application/java-archive"),
        QStringLiteral("application/x-desktop"), QStringLiteral("application/x-executable"),
        QStringLiteral("application/hta"), QStringLiteral("application/vnd.android.package-archive"),
    };
    return types.contains(mime);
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
