/*
 * Runs one send as a chain of timed steps: start stores the draft and waits 800 ms, showSent
 * offers the undo for 4000 ms, and decide then either reports the undo or launches the request.
 * The steps share one object, which the scheduled callbacks keep alive through a shared_ptr, so it
 * must be owned by one before start is called. An undo merely sets a flag that decide reads when
 * the window ends.
 */
#include "features/email/state/delayed_send.h"

#include "core/models/email_values.h"

#include <QCoreApplication>
#include <QTimer>

namespace qm {

ComposeScheduler& composeScheduler()
{
    static ComposeScheduler scheduler = [](int ms, std::function<void()> fn) {
        QTimer::singleShot(ms, QCoreApplication::instance(), std::move(fn));
    };
    return scheduler;
}

DelayedSend::DelayedSend(QString scope, EmailDraft draft, DelayedSendHooks hooks, ComposeScheduler scheduler)
    : scope_(std::move(scope)), draft_(std::move(draft)), hooks_(std::move(hooks)), scheduler_(std::move(scheduler))
{
}

void DelayedSend::start()
{
    // Kept at once: until the server has it, the message lives in the store.
    generation_ = EmailDrafts::generation();
    EmailDrafts::put(scope_, draft_);
    hooks_.showBar(QStringLiteral("Enviando…"), sendingMs);
    auto self = shared_from_this();
    scheduler_(sendingMs, [self] { self->showSent(); });
}

void DelayedSend::showSent()
{
    undone_ = false;
    hooks_.hideBar();
    // The bar gets a weak pointer so that its callback does not prolong the life of the send; a
    // tap after the object is gone does nothing.
    std::weak_ptr<DelayedSend> weak = weak_from_this();
    hooks_.showUndoBar(QStringLiteral("Mensaje enviado"), undoWindowMs, [weak] {
        if (auto s = weak.lock())
            s->undo();
    });
    auto self = shared_from_this();
    scheduler_(undoWindowMs, [self] { self->decide(); });
}

void DelayedSend::decide()
{
    if (undone_) {
        // Nothing goes out. The stored draft stays: the message is back in
        // the composer, and in Borradores should the composer be lost.
        hooks_.hideBar();
        hooks_.showBar(QStringLiteral("Se deshizo el envío"), 4000);
        hooks_.undone(draft_);
        return;
    }
    sendNow(shared_from_this());
}

QCoro::Task<void> DelayedSend::sendNow(std::shared_ptr<DelayedSend> self)
{
    // A handler cannot contain co_await, so the exception is carried out of the catch and dealt
    // with afterwards.
    std::exception_ptr failure;
    try {
        co_await self->hooks_.request();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->failed(failure);
        co_return;
    }
    EmailDrafts::remove(self->scope_, self->draft_.id);
    self->hooks_.finished(true);
}

void DelayedSend::failed(std::exception_ptr failure)
{
    QString reason = QStringLiteral("Revisa la conexión.");
    try {
        std::rethrow_exception(failure);
    } catch (const EmailError& e) {
        reason = e.message();
    } catch (...) {
    }
    // The generation read in start makes this write a no-op when a log-out happened in the
    // meantime.
    EmailDrafts::put(scope_, draft_, generation_);
    hooks_.hideBar();
    hooks_.showBar(QStringLiteral("No se envió: ") + reason + QStringLiteral(" Quedó en Borradores."), 4000);
    hooks_.finished(false);
}

} // namespace qm
