/*
 * Maps an agent's state, an ad's source type and a time to the short texts of the card, without
 * keeping any state.
 */
#include "features/cards/state/lead_origin_rules.h"

#include "engine/launchable_url.h"

#include <QLocale>

namespace qm::cards {

AgentBadge agentBadge(const AgentState& state)
{
    if (state.needsHuman)
        return {AgentBadgeKind::needsHuman, QStringLiteral("Necesita humano")};
    // The finalized flag outranks the status text: a finalized agent whose status is still
    // "collecting" gets "Finalizado".
    if (!state.finalized && state.status == QLatin1String("collecting"))
        return {AgentBadgeKind::collecting, QStringLiteral("Recolectando")};
    if (!state.finalized && state.status != QLatin1String("finalized"))
        return {AgentBadgeKind::idle, QStringLiteral("Inactivo")};
    return {AgentBadgeKind::finished, QStringLiteral("Finalizado")};
}

bool agentCanResume(const AgentState& state)
{
    // Only the two flags count here; the status text is not consulted.
    return state.needsHuman || state.finalized;
}

std::optional<QString> metaSourceChipText(const std::optional<QString>& sourceType)
{
    // An absent type equals none of these texts and so ends in no chip; the comparison is
    // case-sensitive.
    if (sourceType == QLatin1String("lead_form"))
        return QStringLiteral("Lead form");
    if (sourceType == QLatin1String("ctwa_ad"))
        return QStringLiteral("Click-to-WhatsApp ad");
    if (sourceType == QLatin1String("messenger_ad"))
        return QStringLiteral("Click-to-Messenger ad");
    if (sourceType == QLatin1String("messenger_ref"))
        return QStringLiteral("Enlace m.me");
    return std::nullopt;
}

QString originTimeText(const QDateTime& time)
{
    // A fixed locale keeps English month names and AM/PM whatever the system language.
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    return us.toString(time.toLocalTime(), QStringLiteral("MMM d, yyyy h:mm AP"));
}

bool isWebAddress(const QUrl& url)
{
    return engine::isWebUrl(url);
}

} // namespace qm::cards
