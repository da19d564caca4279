#include "features/whatsapp/state/chat_list_rules.h"

#include "core/api_path.h"
#include "features/whatsapp/state/contact_check.h"

#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qm {

ChatPaneLayout chatPaneLayout(QSize window, int screenWidth)
{
    if (window.width() < kTwoPaneMinWidth || window.height() < kTwoPaneMinHeight)
        return {false, screenWidth};
    const int width = int(std::floor(screenWidth * 0.36));
    return {true, std::clamp(width, 360, 440)};
}

QList<WhatsappChat> applyChatFilter(const QList<WhatsappChat>& rows, ChatFilter filter)
{
    if (filter == ChatFilter::all)
        return rows;
    QList<WhatsappChat> out;
    for (const WhatsappChat& r : rows)
        if ((filter == ChatFilter::unread && r.unreadCount > 0) || (filter == ChatFilter::groups && r.isGroup))
            out.push_back(r);
    return out;
}

int unreadRowCount(const QList<WhatsappChat>& rows)
{
    return int(std::count_if(rows.begin(), rows.end(), [](const WhatsappChat& r) { return r.unreadCount > 0; }));
}

QString unreadFilterLabel(int unreadRows)
{
    if (unreadRows < 1)
        return QStringLiteral("No leídos");
    return QStringLiteral("No leídos (%1)").arg(unreadRows);
}

std::optional<QString> archivedEntryLabel(const state::AsyncValue<std::optional<qint64>>& count)
{
    if (const auto* value = count.valueOrNull()) {
        if (*value && **value > 0)
            return QString::number(**value);
        return std::nullopt;
    }
    if (count.hasError())
        return QStringLiteral("Archivados");
    return std::nullopt;
}

std::optional<QString> newChatDigits(bool singleLine, bool archivedView, bool lineSelected, const QString& query,
                                     const QList<WhatsappChat>& results)
{
    if (!singleLine || archivedView || !lineSelected || query.isEmpty())
        return std::nullopt;
    const std::optional<QString> digits = normalizePhoneDigits(query);
    if (!digits)
        return std::nullopt;
    for (const WhatsappChat& r : results)
        if (r.jid.section(QLatin1Char('@'), 0, 0) == *digits)
            return std::nullopt;
    return digits;
}

ChatListBody chatListBody(const ChatListInputs& in)
{
    if (in.singleLine && !in.lineSelected)
        return in.linesKnown ? ChatListBody::choosingLine : ChatListBody::noLines;
    if (in.shownRows == 0) {
        if (in.newChatRow)
            return ChatListBody::newChatOnly;
        if (in.query)
            return ChatListBody::noResults;
        if (in.rows > 0)
            return ChatListBody::filteredOut;
        return ChatListBody::noChats;
    }
    return ChatListBody::rows;
}

ChatEmptyTexts chatEmptyTexts(ChatListBody body, ChatFilter filter, bool singleLine)
{
    switch (body) {
    case ChatListBody::noLines:
        return {QStringLiteral("Sin líneas"), QStringLiteral("Configura una línea de WhatsApp primero")};
    case ChatListBody::noResults:
        return {QStringLiteral("Sin resultados"), std::nullopt};
    case ChatListBody::filteredOut: {
        const QString title = filter == ChatFilter::groups   ? QStringLiteral("Esta línea no tiene grupos")
                              : filter == ChatFilter::unread ? QStringLiteral("Sin mensajes sin leer")
                                                             : QStringLiteral("Sin chats");
        return {title, QStringLiteral("Toca \"Todos\" para ver toda la lista.")};
    }
    case ChatListBody::noChats:
        return {QStringLiteral("Sin chats"), singleLine ? QStringLiteral("No hay conversaciones en esta línea")
                                                        : QStringLiteral("No hay conversaciones en estas sesiones")};
    default:
        return {};
    }
}

QString formatChatTimestamp(qint64 seconds, const QDateTime& now)
{
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    const qint64 diff = at.secsTo(now);
    if (diff < 60)
        return QStringLiteral("now");
    if (diff < 3600)
        return QStringLiteral("%1m").arg(diff / 60);
    if (diff < 86400)
        return QStringLiteral("%1h").arg(diff / 3600);
    if (diff < 7 * 86400)
        return QStringLiteral("%1d").arg(diff / 86400);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(at.date(), QStringLiteral("MMM d"));
}

QString lineNameOf(const QList<WhatsappSession>& lines, const QString& sessionId)
{
    for (const WhatsappSession& s : lines)
        if (s.sessionId == sessionId)
            return s.projectName && !s.projectName->isEmpty() ? *s.projectName : sessionId;
    return sessionId;
}

QString chatLocation(const QString& jid, const std::optional<QString>& sessionId)
{
    QString location = QStringLiteral("/chats/") + encodePathSegment(jid);
    if (sessionId)
        location += QStringLiteral("?session=") + QString::fromLatin1(QUrl::toPercentEncoding(*sessionId));
    return location;
}

} // namespace qm
