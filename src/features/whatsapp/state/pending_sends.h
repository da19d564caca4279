#pragma once

// The text messages sent from a thread that the server's thread does not show
// yet: drawn as provisional bubbles until the real message arrives or a
// minute has passed. Kept for the life of the root container, per thread.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/thread_key.h"
#include "framework/state/providers.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

enum class PendingState { sending, sent, failed };
// "PendingState." + the value's name.
QString toString(PendingState state);

struct PendingSend {
    QString localId;                       // "local-<microseconds>-<sequence>"
    QString text;                          // trimmed
    std::optional<QString> quotedMessageId;
    QDateTime createdAt;                   // local time
    PendingState state = PendingState::sending;
    std::optional<QString> error;

    // A copy with the new state and, when given, the new error.
    PendingSend copyWith(PendingState next, std::optional<QString> nextError = std::nullopt) const;
    // Whether the thread's messages make this send unnecessary: only a sent
    // one is, when an own message with the same trimmed text is at most 60 s
    // older than the send, or when more than 60 s have passed.
    bool settledBy(const QList<WhatsappMessage>& messages, const QDateTime& now = QDateTime::currentDateTime()) const;
    bool operator==(const PendingSend&) const = default;
};

class PendingSendsNotifier : public state::Notifier<QList<PendingSend>> {
public:
    explicit PendingSendsNotifier(ThreadKey key) : key_(std::move(key)) {}
    QList<PendingSend> build() override { return {}; }

    // Appends a sending entry; its local id.
    QString add(const QString& text, std::optional<QString> quotedMessageId);
    void markSent(const QString& localId);
    void fail(const QString& localId, const QString& error);
    // The list without that entry (a new list even when nothing matched).
    void remove(const QString& localId);
    // Drops the settled entries; publishes only when some went.
    void prune(const QList<WhatsappMessage>& messages, const QDateTime& now = QDateTime::currentDateTime());

    const ThreadKey& key() const { return key_; }

private:
    void change(const QString& localId, PendingState next, std::optional<QString> error);
    ThreadKey key_;
};

extern const state::NotifierProviderFamily<PendingSendsNotifier, ThreadKey> pendingSendsProvider;

// The next local id: the process-wide sequence makes two ids of one
// microsecond differ.
QString nextPendingLocalId();

} // namespace qm
