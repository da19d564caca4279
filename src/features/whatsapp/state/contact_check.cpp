/*
 * Turns a typed phone number into bare digits and asks the server whether that number has
 * WhatsApp. The check first builds a fallback around the default jid; a missing client, a failed
 * request or an unusable answer returns that fallback unchanged, and a good answer overrides just
 * the fields that arrive with the expected type.
 */
#include "features/whatsapp/state/contact_check.h"

#include "core/api_client.h"

#include <QUrlQuery>

namespace qm {

std::optional<QString> normalizePhoneDigits(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString digits;
    for (const QChar ch : trimmed) {
        const char16_t u = ch.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return std::nullopt;
        if (u >= u'0' && u <= u'9')
            digits += ch;
    }
    // "300 123 4567" gives the ten digits 3001234567 and becomes 573001234567; typed with +57 it
    // already has twelve digits and stays as it is.
    if (digits.size() == 10 && digits.front() == u'3')
        digits.prepend(QStringLiteral("57"));
    if (digits.size() < 7)
        return std::nullopt;
    return digits;
}

QString defaultContactJid(const QString& digits)
{
    return digits + QStringLiteral("@s.whatsapp.net");
}

QCoro::Task<ContactCheck> checkWhatsappContact(ApiClient* client, QString sessionId, QString digits)
{
    ContactCheck unchecked{false, std::nullopt, defaultContactJid(digits)};
    if (!client)
        co_return unchecked;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("session_id"), sessionId);
    query.addQueryItem(QStringLiteral("phone"), digits);
    ApiResponse response;
    try {
        response = co_await client->get(QStringLiteral("/whatsapp/chats/check-contact.json"), query);
    } catch (...) {
        co_return unchecked;
    }
    if (response.status != 200 || !response.json.is_object())
        co_return unchecked;
    const boost::json::object& body = response.json.get_object();
    ContactCheck result = unchecked;
    const auto* checked = body.if_contains("checked");
    // A missing or non-boolean "checked" reads as false, while "exists" and "jid" are still taken
    // from the same answer.
    result.checked = checked && checked->is_bool() && checked->get_bool();
    if (const auto* exists = body.if_contains("exists"); exists && exists->is_bool())
        result.exists = exists->get_bool();
    if (const auto* jid = body.if_contains("jid"); jid && jid->is_string() && !jid->get_string().empty())
        result.jid = QString::fromUtf8(jid->get_string().data(), qsizetype(jid->get_string().size()));
    co_return result;
}

} // namespace qm
