#pragma once

// A line's pairing QR code as the server draws it: a progress ring while it
// loads, the image, or the text that says why there is none.

#include "framework/state/async_value.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace qm::ui {
class ProgressCircle;
}

namespace qm {

class SessionQrView : public QWidget {
    Q_OBJECT

public:
    // `side`: the image's width and height in logical pixels.
    explicit SessionQrView(int side, QWidget* parent = nullptr);

    void showQr(const state::AsyncValue<std::optional<QString>>& qr);

    // The text shown instead of the image (empty while the image or the ring shows).
    QString message() const;
    bool showsImage() const;
    bool showsProgress() const;

private:
    int side_;
    QStackedLayout* stack_;
    ui::ProgressCircle* ring_;
    QLabel* image_;
    QLabel* message_;
    QString shownQr_;
};

} // namespace qm
