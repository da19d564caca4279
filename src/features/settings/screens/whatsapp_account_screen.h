#pragma once

// The workspace's WhatsApp service account ("/whatsapp/account"): the API
// address, the account's e-mail and password and the webhook address.

#include "framework/state/consumer_widget.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

namespace qm::ui {
class PageFrame;
}

namespace qm {

class MutationButton;

// The form's rules: the message of the first rule a value breaks, or none.
std::optional<QString> checkRequiredUrl(const QString& text);
std::optional<QString> checkOptionalUrl(const QString& text);
std::optional<QString> checkEmail(const QString& text);
std::optional<QString> checkPassword(const QString& text);

class WhatsappAccountScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit WhatsappAccountScreen(QWidget* parent = nullptr);

    ui::PageFrame* frame() const { return frame_; }
    QLineEdit* baseUrlField() const { return fields_[0]; }
    QLineEdit* emailField() const { return fields_[1]; }
    QLineEdit* passwordField() const { return fields_[2]; }
    QLineEdit* webhookField() const { return fields_[3]; }
    // The message under field `i` (0 to 3), empty when it passes.
    QString fieldError(int i) const;
    MutationButton* saveButton() const { return save_; }

    // Validates every field, then sends the account.
    QCoro::Task<void> save();
    void refresh();

protected:
    void rebuild() override;

private:
    bool validate();

    ui::PageFrame* frame_;
    QLineEdit* fields_[4] = {};
    QLabel* errors_[4] = {};
    MutationButton* save_;
    bool filled_ = false;
};

} // namespace qm
