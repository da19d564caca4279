#pragma once

// Where the sign-in page stands. It lives in the root container, not in the
// page: verifying a code sets the session to loading, which covers the page
// and rebuilds the router, so a page made afresh must find the code step, the
// address and the failure text where the user left them.

#include "framework/state/providers.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qm {

struct SignInFlow {
    bool codeStep = false;            // the code step is shown
    QString email;                    // the address the code went to, without surrounding blanks
    bool busy = false;                // a request runs
    std::optional<QString> failure;   // shown under the current step
    int secondsLeft = 0;              // before a new code may be requested

    bool canResend() const { return secondsLeft <= 0 && !busy; }
    bool operator==(const SignInFlow&) const = default;
};

// The e-mail field's validation text, or none when the address is valid.
std::optional<QString> validateEmail(const QString& text);

class SignInFlowNotifier : public state::Notifier<SignInFlow> {
public:
    static constexpr int kResendSeconds = 30;

    SignInFlowNotifier();
    ~SignInFlowNotifier() override;

    SignInFlow build() override;

    // Asks for a code for the address (the caller validated it); on success
    // the code step shows and the 30-second countdown starts. Ignored while busy.
    QCoro::Task<> sendCode(QString email);
    // A new code for the address already entered; ignored while busy or
    // while the countdown runs.
    QCoro::Task<> resendCode();
    // Verifies a six-digit code; true when the session now holds a user.
    // Ignored (false) while busy or when the code is not six characters.
    QCoro::Task<bool> verify(QString code);
    // Back to the e-mail step: clears the failure; the countdown runs on.
    void goBackToEmail();

    // One second of the countdown by default; tests make it shorter.
    void setTickInterval(std::chrono::milliseconds interval);

private:
    void tick();
    void startCountdown();
    void update(const std::function<void(SignInFlow&)>& change);

    std::unique_ptr<QTimer> countdown_;
};

extern const state::NotifierProvider<SignInFlowNotifier> signInFlowProvider;

} // namespace qm
