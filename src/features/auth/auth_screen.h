#pragma once

#include "features/auth/sign_in_flow.h"
#include "framework/state/consumer_widget.h"

#include <QPushButton>

#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace qm {

class OtpBoxes;
namespace ui {
class ProgressCircle;
}

// A filled button that shows a white turning arc in place of its label while busy.
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    explicit BusyButton(const QString& label, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QString label_;
    // Made the first time the button is busy.
    ui::ProgressCircle* spinner_ = nullptr;
    bool busy_ = false;
};

// The sign-in page at "/login": the company e-mail address, then the
// six-digit code sent to it, verified as soon as the sixth digit is in.
class AuthScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    // `onSignedIn` runs once the code is verified and the page is still shown
    // (the router goes to the boards).
    explicit AuthScreen(std::function<void()> onSignedIn = {}, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildEmailStep();
    // The code step is built when the flow first reaches it: a form that
    // is never used for a code keeps none of its widgets.
    void ensureCodeStep();
    QWidget* buildCodeStep();
    void showOnCodeStep(const SignInFlow& flow);
    void sendOtp();
    void resend();
    void verifyOtp();
    void onOtpChanged(const QString& text);
    void goBackToEmail();

    std::function<void()> onSignedIn_;
    QStackedWidget* steps_ = nullptr;
    QLineEdit* email_ = nullptr;
    QLabel* emailError_ = nullptr;
    QLabel* emailFailure_ = nullptr;
    BusyButton* send_ = nullptr;
    QLabel* sentTo_ = nullptr;
    QLineEdit* code_ = nullptr;
    OtpBoxes* boxes_ = nullptr;
    QLabel* codeFailure_ = nullptr;
    BusyButton* verify_ = nullptr;
    QPushButton* resend_ = nullptr;
    bool shownCodeStep_ = false;
    SignInFlow flow_;
};

} // namespace qm
