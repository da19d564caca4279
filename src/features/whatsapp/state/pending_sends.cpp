/*
 * Holds a thread's provisional sends in a list that is copied, altered and published whole. An
 * entry starts as sending, is found again by its local id to become sent or failed, and leaves by
 * removal or pruning. Pruning touches sent entries alone, so a sending or failed one stays until
 * it is removed by id.
 */
#include "features/whatsapp/state/pending_sends.h"

#include <atomic>
#include <chrono>

namespace qm {

const state::NotifierProviderFamily<PendingSendsNotifier, ThreadKey> pendingSendsProvider{
    QStringLiteral("pendingSendsProvider")};

namespace {

std::atomic<quint64> g_sequence{0};
constexpr qint64 kSettleSeconds = 60;

} // namespace

QString toString(PendingState state)
{
    switch (state) {
    case PendingState::sending:
        return QStringLiteral("PendingState.sending");
    case PendingState::sent:
        return QStringLiteral("PendingState.sent");
    case PendingState::failed:
        return QStringLiteral("PendingState.failed");
    }
    return {};
}

QString nextPendingLocalId()
{
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return QStringLiteral("local-%1-%2").arg(micros).arg(g_sequence++);
}

PendingSend PendingSend::copyWith(PendingState next, std::optional<QString> nextError) const
{
    PendingSend out = *this;
    out.state = next;
    // Passing no error keeps the stored one instead of clearing it.
    if (nextError)
        out.error = std::move(nextError);
    return out;
}

bool PendingSend::settledBy(const QList<WhatsappMessage>& messages, const QDateTime& now) const
{
    if (state != PendingState::sent)
        return false;
    // Whole seconds, with no upper limit: for a send created at second 1000, an own message
    // stamped 940 matches and one stamped 939 does not.
    const qint64 created = createdAt.toSecsSinceEpoch();
    const QString mine = text.trimmed();
    for (const WhatsappMessage& m : messages)
        if (m.fromMe && m.timestamp >= created - kSettleSeconds && m.content.trimmed() == mine)
            return true;
    // Strictly more than a minute, in milliseconds: a sent entry still stands at 60000 and goes at
    // 60001.
    return createdAt.msecsTo(now) > kSettleSeconds * 1000;
}

QString PendingSendsNotifier::add(const QString& text, std::optional<QString> quotedMessageId)
{
    PendingSend send;
    send.localId = nextPendingLocalId();
    send.text = text.trimmed();
    send.quotedMessageId = std::move(quotedMessageId);
    send.createdAt = QDateTime::currentDateTime();
    QList<PendingSend> next = state();
    next << send;
    setState(std::move(next));
    return send.localId;
}

void PendingSendsNotifier::change(const QString& localId, PendingState next, std::optional<QString> error)
{
    QList<PendingSend> list = state();
    // An id that is no longer in the list alters no entry, yet the list is still published.
    for (PendingSend& s : list)
        if (s.localId == localId)
            s = s.copyWith(next, error);
    setState(std::move(list));
}

void PendingSendsNotifier::markSent(const QString& localId)
{
    change(localId, PendingState::sent, std::nullopt);
}

void PendingSendsNotifier::fail(const QString& localId, const QString& error)
{
    change(localId, PendingState::failed, error);
}

void PendingSendsNotifier::remove(const QString& localId)
{
    QList<PendingSend> list = state();
    list.removeIf([&](const PendingSend& s) { return s.localId == localId; });
    setState(std::move(list));
}

void PendingSendsNotifier::prune(const QList<WhatsappMessage>& messages, const QDateTime& now)
{
    QList<PendingSend> list = state();
    const qsizetype before = list.size();
    list.removeIf([&](const PendingSend& s) { return s.settledBy(messages, now); });
    // Removal is the one change made here, so comparing sizes is enough to tell whether anything
    // happened.
    if (list.size() != before)
        setState(std::move(list));
}

} // namespace qm
