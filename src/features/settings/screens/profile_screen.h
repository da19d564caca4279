#pragma once

// The signed-in user's profile ("/profile"): the display name (saved with
// "Save"), the session's theme mode (applied at once) and log-out.

#include "framework/state/consumer_widget.h"

#include <QPointer>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace qm {

class LoadingIndicator;
class MutationButton;

class ProfileScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    explicit ProfileScreen(QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLabel* nameError() const { return nameError_; }
    QLabel* nameNotice() const { return notice_; }
    MutationButton* saveButton() const { return save_; }
    QAbstractButton* themeButton(const QString& text) const;
    QAbstractButton* logoutButton() const { return logout_; }
    // The form, or the loading view while no user is signed in.
    QWidget* currentBody() const;
    QWidget* form() const { return form_; }

    // What "Save" does: validates, then sends the trimmed name.
    QCoro::Task<void> save();

protected:
    void rebuild() override;

private:
    void buildForm();

    QStackedWidget* stack_;
    LoadingIndicator* loading_;
    QWidget* form_ = nullptr;
    QWidget* avatarSlot_ = nullptr;
    QLabel* email_ = nullptr;
    QLabel* role_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* notice_ = nullptr;
    MutationButton* save_ = nullptr;
    QList<QAbstractButton*> themes_;
    QAbstractButton* logout_ = nullptr;
    bool filled_ = false;
    QString userId_;
};

} // namespace qm
