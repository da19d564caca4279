#include "features/whatsapp/screens/session_qr_view.h"

#include "features/whatsapp/state/session_admin.h"
#include "shared/media/picture_decoder.h"
#include "shared/theme/theme.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/view_helpers.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStackedLayout>

namespace qm {

SessionQrView::SessionQrView(int side, QWidget* parent) : QWidget(parent), side_(side)
{
    const theme::AppTheme& t = theme::currentTheme();
    setAccessibleName(QStringLiteral("QR code"));
    stack_ = new QStackedLayout(this);
    auto* ringBox = new QWidget(this);
    ringBox->setFixedSize(side, side);
    ring_ = new ui::ProgressCircle(36, 3, {}, ringBox);
    ring_->move((side - 36) / 2, (side - 36) / 2);
    image_ = new QLabel(this);
    image_->setTextFormat(Qt::PlainText);
    image_->setFixedSize(side, side);
    image_->setAlignment(Qt::AlignCenter);
    message_ = ui::centredText(QString(), t.font(theme::TextRole::bodyMedium), t.colors.onSurfaceVariant, this);
    message_->setMinimumWidth(side);
    stack_->addWidget(ringBox);
    stack_->addWidget(image_);
    stack_->addWidget(message_);
}

void SessionQrView::showQr(const state::AsyncValue<std::optional<QString>>& qr)
{
    if (qr.hasError()) {
        message_->setText(QStringLiteral("Error: ") + qr.errorMessage());
        stack_->setCurrentWidget(message_);
        return;
    }
    const auto* value = qr.valueOrNull();
    if (!value) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (!*value) {
        message_->setText(QStringLiteral("No QR code available"));
        stack_->setCurrentWidget(message_);
        return;
    }
    if (**value == shownQr_ && stack_->currentWidget() == image_)
        return;
    const auto bytes = qrImageBytes(**value);
    const QImage image = bytes ? decodePicture(*bytes) : QImage();
    if (image.isNull()) {
        message_->setText(QStringLiteral("Invalid QR code data"));
        stack_->setCurrentWidget(message_);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Modules stay sharp: the image is scaled without smoothing.
    QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(side_, side_) * ratio, Qt::KeepAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(ratio);
    image_->setPixmap(pixmap);
    shownQr_ = **value;
    stack_->setCurrentWidget(image_);
}

QString SessionQrView::message() const
{
    return stack_->currentWidget() == message_ ? message_->text() : QString();
}

bool SessionQrView::showsImage() const { return stack_->currentWidget() == image_; }
bool SessionQrView::showsProgress() const { return stack_->currentIndex() == 0; }

} // namespace qm
