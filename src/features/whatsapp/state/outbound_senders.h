#pragma once

// For the messages a line itself sent, the names of the workspace members who
// sent them (the server knows; WhatsApp does not carry them). Per line, kept
// for the life of the root container; the map only grows.

#include "framework/state/providers.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// Message id -> the sender's name, or none when the server named nobody
// (such an id is not asked again).
using OutboundSenders = QHash<QString, std::optional<QString>>;

class OutboundSendersNotifier : public state::Notifier<OutboundSenders> {
public:
    explicit OutboundSendersNotifier(QString sessionId) : sessionId_(std::move(sessionId)) {}
    OutboundSenders build() override { return {}; }

    // Asks the server for the ids not yet known and not in flight. HTTP
    // failures are swallowed; the asked ids can be asked again afterwards.
    QCoro::Task<void> resolve(QStringList messageIds);

    const QSet<QString>& inFlight() const { return inFlight_; }

private:
    QString sessionId_;
    QSet<QString> inFlight_;
};

extern const state::NotifierProviderFamily<OutboundSendersNotifier, QString> outboundSendersProvider;

} // namespace qm
