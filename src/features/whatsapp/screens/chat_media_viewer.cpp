/*
 * Shows one picture in a window-modal dialog: the dialog carries a loading text while the bytes
 * are fetched, and the reply then puts the scaled picture or an error line into that same label.
 */
#include "features/whatsapp/screens/chat_media_viewer.h"

#include "shared/media/media_fetch.h"
#include "shared/theme/theme.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace qm {

void openFullScreenImage(QWidget* from, const QString& url, const std::optional<QString>& caption,
                         const std::optional<QString>& messageId, const std::optional<QString>& mimetype)
{
    Q_UNUSED(messageId);
    Q_UNUSED(mimetype);
    if (!from)
        return;
    const theme::AppTheme& t = theme::currentTheme();
    auto* dialog = new ui::AppDialog(from, caption.value_or(QString()));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* image = new QLabel(dialog);
    image->setObjectName(QStringLiteral("full-screen-image"));
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(320, 240);
    image->setText(QStringLiteral("Cargando…"));
    dialog->contentLayout()->addWidget(image, 1);
    auto* close = dialog->addAction(QStringLiteral("Cerrar"), theme::ButtonKind::text);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    // Worked out now and captured by value, so the reply needs nothing from `from`. In a 1000x800
    // window the room is 850x680, and a 1700x850 picture comes out at 850x425.
    const QSize room = from->window() ? from->window()->size() * 0.85 : QSize(800, 600);
    QPointer<QLabel> target(image);
    const QColor failure = t.colors.error;
    fetchMedia(QUrl(url), image, [target, room, failure](QByteArray data, QString error) {
        // The dialog deletes itself on close and takes the label with it; a reply after that must
        // do nothing.
        if (!target)
            return;
        QPixmap picture;
        // Bytes that do not decode as an image end in the same message as a failed fetch.
        if (!error.isEmpty() || !picture.loadFromData(data)) {
            target->setText(QStringLiteral("No se pudo cargar la imagen"));
            ui::setTextColor(target, failure);
            return;
        }
        target->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
    dialog->open();
}

} // namespace qm
