#include "features/whatsapp/state/chat_identity.h"

#include "core/api_providers.h"

#include <QUrlQuery>

#include <algorithm>

namespace qm {

const state::FutureProviderFamily<std::optional<QString>, ProfilePictureKey> profilePictureProvider{
    QStringLiteral("profilePictureProvider"), &fetchProfilePicture};

QString formatJid(const QString& jid)
{
    const qsizetype at = jid.indexOf(QLatin1Char('@'));
    const QString part = at >= 0 ? jid.left(at) : jid;
    if (part.size() < 10)
        return part;
    if (!std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return part;
    if (part.size() <= 11)
        return QLatin1Char('+') + part;
    const qsizetype cc = part.size() - 10;
    return QLatin1Char('+') + part.left(cc) + QLatin1Char(' ') + part.mid(cc, 3) + QLatin1Char(' ')
        + part.mid(cc + 3, 3) + QLatin1Char('-') + part.right(4);
}

QCoro::Task<std::optional<QString>> fetchProfilePicture(state::Ref ref, ProfilePictureKey key)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("session_id"), key.sessionId);
        query.addQueryItem(QStringLiteral("contact_id"), key.chatId);
        ApiClient* api = ref.read(apiClientProvider);
        const ApiResponse response = co_await api->get(QStringLiteral("/whatsapp/chats/profile-picture"), query);
        const auto* body = response.json.if_object();
        const auto* success = body ? body->if_contains("success") : nullptr;
        if (response.status != 200 || !success || !success->is_bool() || !success->get_bool())
            co_return std::nullopt;
        const boost::json::value* url = body->if_contains("url");
        if (url && url->is_object())
            url = url->get_object().if_contains("profilePicUrl");
        if (url && url->is_string() && !url->get_string().empty())
            co_return QString::fromUtf8(url->get_string().data(), qsizetype(url->get_string().size()));
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace qm
