#pragma once

// A message that goes out after an undo window. At the tap on "Enviar" the
// message is stored as a local draft (so that quitting, a crash or a session
// restart inside the window loses nothing) and "Enviando…" shows; 0.8 s later
// "Mensaje enviado" with "Deshacer"; when the window of 4 s has passed the
// request is made, unless the user undid the send. Once the server has the
// message the local draft goes; a failure keeps it and says so.
//
// The timeline reaches the world only through its Hooks, so that a test can
// drive it with a clock of its own.

#include "features/email/state/email_local_drafts.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace qm {

// Waits on the interface thread: runs `fn` after `ms` milliseconds.
using ComposeScheduler = std::function<void(int ms, std::function<void()> fn)>;
// The one that the composer uses unless a test replaces it (timers on the
// application object).
ComposeScheduler& composeScheduler();

struct DelayedSendHooks {
    // The snack bar host: hide the current bar; show a plain bar for `ms`;
    // show "Mensaje enviado" whose "Deshacer" calls `undo`.
    std::function<void()> hideBar;
    std::function<void(QString text, int ms)> showBar;
    std::function<void(QString text, int ms, std::function<void()> undo)> showUndoBar;
    // The request that sends the message.
    std::function<QCoro::Task<void>()> request;
    // After an undo: back to the message (the composer reopened, or the
    // screen's flags cleared when it is still shown).
    std::function<void(const EmailDraft& draft)> undone;
    // The send is over (sent or failed) while the screen may still be shown.
    std::function<void(bool sent)> finished;
};

class DelayedSend : public std::enable_shared_from_this<DelayedSend> {
public:
    static constexpr int sendingMs = 800;
    static constexpr int undoWindowMs = 4000;

    DelayedSend(QString scope, EmailDraft draft, DelayedSendHooks hooks, ComposeScheduler scheduler);

    // Stores the draft, shows "Enviando…" and schedules the rest.
    void start();
    // The "Deshacer" of this send.
    void undo() { undone_ = true; }

    bool wasUndone() const { return undone_; }
    const EmailDraft& draft() const { return draft_; }

private:
    void showSent();
    void decide();
    static QCoro::Task<void> sendNow(std::shared_ptr<DelayedSend> self);
    void failed(std::exception_ptr failure);

    QString scope_;
    EmailDraft draft_;
    DelayedSendHooks hooks_;
    ComposeScheduler scheduler_;
    bool undone_ = false;
    quint64 generation_ = 0;
};

} // namespace qm
