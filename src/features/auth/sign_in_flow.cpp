/*
 * Drives the two-step sign-in as one state value that the page can watch. Requests go through the
 * auth notifier; their outcome is written back as a step change, a failure text or a cleared busy
 * flag. The busy flag admits one request at a time, and a guard taken before each await is tested
 * after it, since the notifier's state may be gone by then. A one-second timer counts down to the
 * next permitted resend.
 */
#include "features/auth/sign_in_flow.h"

#include "core/humanize_error.h"
#include "features/auth/auth_notifier.h"

namespace qm {

const state::NotifierProvider<SignInFlowNotifier> signInFlowProvider{QStringLiteral("signInFlowProvider")};

std::optional<QString> validateEmail(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Email is required");
    const QStringList parts = trimmed.split(QLatin1Char('@'));
    if (parts.size() != 2 || !parts[1].contains(QLatin1Char('.')))
        return QStringLiteral("Please enter a valid email address");
    return std::nullopt;
}

SignInFlowNotifier::SignInFlowNotifier() : countdown_(std::make_unique<QTimer>())
{
    countdown_->setInterval(std::chrono::seconds(1));
    // The notifier owns the timer, so the connection cannot outlive the captured this.
    QObject::connect(countdown_.get(), &QTimer::timeout, [this] { tick(); });
}

SignInFlowNotifier::~SignInFlowNotifier() = default;

SignInFlow SignInFlowNotifier::build()
{
    // Stops the ticks when the state they count down is disposed of.
    ref().onDispose([timer = countdown_.get()] { timer->stop(); });
    return {};
}

void SignInFlowNotifier::setTickInterval(std::chrono::milliseconds interval) { countdown_->setInterval(interval); }

void SignInFlowNotifier::update(const std::function<void(SignInFlow&)>& change)
{
    if (!mounted())
        return;
    // The change is made on a copy and set once, so several fields changed together reach
    // listeners as one new state.
    SignInFlow next = state();
    change(next);
    setState(std::move(next));
}

void SignInFlowNotifier::startCountdown()
{
    update([](SignInFlow& f) { f.secondsLeft = kResendSeconds; });
    countdown_->start();
}

void SignInFlowNotifier::tick()
{
    update([](SignInFlow& f) { f.secondsLeft -= 1; });
    // The mounted test comes first because the state must not be read after disposal. From 30, the
    // thirtieth tick reaches 0 and stops the timer.
    if (!mounted() || state().secondsLeft <= 0)
        countdown_->stop();
}

QCoro::Task<> SignInFlowNotifier::sendCode(QString email)
{
    if (!mounted() || state().busy)
        co_return;
    const state::Guard guard = this->guard();
    const QString address = email.trimmed();
    update([&address](SignInFlow& f) {
        f.busy = true;
        f.failure.reset();
        f.email = address;
    });
    // The exception is kept until after the catch block, so that one guard test covers both
    // success and failure.
    std::exception_ptr failure;
    try {
        auto request = ref().notifier(authProvider).requestOtp(address);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return;
    if (failure) {
        // The step is left as it was: a failed first send stays on the e-mail step, a failed
        // resend on the code step. The countdown is not started, so another try need not wait.
        update([&failure](SignInFlow& f) {
            f.busy = false;
            f.failure = humanizeError(failure);
        });
        co_return;
    }
    update([](SignInFlow& f) {
        f.codeStep = true;
        f.busy = false;
    });
    startCountdown();
}

QCoro::Task<> SignInFlowNotifier::resendCode()
{
    if (!mounted() || !state().canResend())
        co_return;
    // sendCode takes the address by value, so it keeps its own copy while the state is replaced.
    auto sending = sendCode(state().email);
    co_await sending;
}

QCoro::Task<bool> SignInFlowNotifier::verify(QString code)
{
    if (!mounted() || state().busy || code.size() != 6)
        co_return false;
    const state::Guard guard = this->guard();
    update([](SignInFlow& f) {
        f.busy = true;
        f.failure.reset();
    });
    std::exception_ptr failure;
    bool signedIn = false;
    try {
        auto verifying = ref().notifier(authProvider).verifyOtp(state().email, code);
        co_await verifying;
        if (!guard)
            co_return false;
        // Returning without an exception does not yet mean signed in. The session's state decides:
        // an error becomes the failure text, a user gives true, and a session without a user gives
        // false with no text.
        const auto session = ref().read(authProvider);
        if (session.hasError())
            failure = session.error();
        else
            signedIn = session.hasValue() && session.value().has_value();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard)
        co_return false;
    update([&failure](SignInFlow& f) {
        f.busy = false;
        if (failure)
            f.failure = humanizeError(failure);
    });
    co_return signedIn;
}

void SignInFlowNotifier::goBackToEmail()
{
    // The address and the remaining seconds keep their values; only the step and its failure text
    // change.
    update([](SignInFlow& f) {
        f.codeStep = false;
        f.failure.reset();
    });
}

} // namespace qm
