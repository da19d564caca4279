#pragma once

// The public pairing page behind a line's share link
// ("/shared/whatsapp/:token"), open without signing in: the line's name and
// status and, while it waits to be paired, its QR code, both fetched again
// every few seconds.

#include "framework/state/consumer_widget.h"

class QLabel;
class QTimer;

namespace qm::ui {
class IconView;
class PageFrame;
} // namespace qm::ui

namespace qm {

class SessionQrView;
class StatusBadge;

class SharedSessionScreen : public state::ConsumerWidget {
    Q_OBJECT

public:
    explicit SharedSessionScreen(QString token, QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QTimer* pollTimer() const { return timer_; }
    QLabel* nameLabel() const { return name_; }
    StatusBadge* statusBadge() const { return badge_; }
    SessionQrView* qrView() const { return qr_; }
    QLabel* messageLabel() const { return message_; }
    ui::IconView* statusIcon() const { return icon_; }
    QString currentStatus() const { return status_; }

protected:
    void rebuild() override;

private:
    QString token_;
    ui::PageFrame* frame_;
    QTimer* timer_;
    QLabel* name_;
    QWidget* badgeRow_;
    StatusBadge* badge_ = nullptr;
    SessionQrView* qr_;
    ui::IconView* icon_ = nullptr;
    QWidget* iconBox_;
    QLabel* message_;
    QString status_;
};

} // namespace qm
