#pragma once

// What the card's read-mostly sections say about where a lead came from and
// what its AI agent is doing. No widgets here.

#include "core/models/card_parts.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace qm::cards {

enum class AgentBadgeKind { needsHuman, collecting, idle, finished };

struct AgentBadge {
    AgentBadgeKind kind;
    QString text;
};

// "Necesita humano", "Recolectando", "Inactivo" or "Finalizado" (first match wins).
AgentBadge agentBadge(const AgentState& state);
// Whether "Devolver al agente" is offered.
bool agentCanResume(const AgentState& state);
// The chip of an ad source type ("Lead form" ...); none for other types.
std::optional<QString> metaSourceChipText(const std::optional<QString>& sourceType);
// "Jan 5, 2026 3:07 PM" in local time.
QString originTimeText(const QDateTime& time);
// An ad's address may be opened only when it is a web address.
bool isWebAddress(const QUrl& url);

} // namespace qm::cards
