#include "features/whatsapp/state/chat_info_rules.h"

#include "core/api_path.h"
#include "features/whatsapp/state/chat_identity.h"

#include <QLocale>
#include <QStringList>
#include <QUrlQuery>

namespace qm {

bool isGroupJid(const QString& jid)
{
    return jid.endsWith(QLatin1String("@g.us"));
}

bool isLinkedIdentityJid(const QString& jid)
{
    return jid.contains(QLatin1String("@lid"));
}

std::optional<QString> chatInfoPhone(const QString& jid, const std::optional<QString>& phone)
{
    if (isGroupJid(jid))
        return std::nullopt;
    if (phone && !phone->isEmpty())
        return phone;
    if (isLinkedIdentityJid(jid))
        return std::nullopt;
    return formatJid(jid);
}

QString jidShownAsNumber(const QString& jid)
{
    if (!isLinkedIdentityJid(jid))
        return formatJid(jid);
    const qsizetype at = jid.indexOf(QLatin1Char('@'));
    return at >= 0 ? jid.left(at) : jid;
}

QString unlistedChatName(const QString& jid, const QHash<QString, QString>& contacts)
{
    const QString named = isLinkedIdentityJid(jid) ? contacts.value(jid).trimmed() : QString();
    return named.isEmpty() ? jidShownAsNumber(jid) : named;
}

bool headerShowsNumber(const QString& jid, const QString& displayName)
{
    return !isGroupJid(jid) && !isLinkedIdentityJid(jid) && displayName != formatJid(jid);
}

QString copiedPhone(const QString& shown)
{
    QString out;
    for (const QChar ch : shown)
        if (!ch.isSpace())
            out += ch;
    return out;
}

QUrl callAddress(const QString& shown)
{
    QString digits;
    for (const QChar ch : shown)
        if ((ch >= u'0' && ch <= u'9') || ch == u'+')
            digits += ch;
    return QUrl(QStringLiteral("tel:") + digits);
}

QString catalogMetaLine(const WhatsappMessage& message)
{
    QStringList parts;
    if (message.fromMe)
        parts << QStringLiteral("Tú");
    else if (message.pushName && !message.pushName->isEmpty())
        parts << *message.pushName;
    if (message.timestamp > 0)
        parts << QLocale(QLocale::English, QLocale::UnitedStates)
                     .toString(QDateTime::fromSecsSinceEpoch(message.timestamp).toLocalTime().date(),
                               QStringLiteral("d MMM yyyy"));
    return parts.join(QStringLiteral(" · "));
}

namespace {

// A bare "www." address is a web address.
QString withScheme(const QString& link)
{
    if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QStringLiteral("https://") + link;
    return link;
}

} // namespace

QString catalogLinkTitle(const QString& link)
{
    const QUrl url(withScheme(link), QUrl::StrictMode);
    if (!url.isValid())
        return link;
    return url.host();
}

QString catalogLinkSubtitle(const WhatsappMessage& message, const QString& link)
{
    const QString text = (message.mediaType == MessageMediaType::None ? message.content
                                                                      : message.caption.value_or(QString()))
                             .trimmed();
    QStringList parts;
    if (!text.isEmpty() && text != link)
        parts << text;
    const QString meta = catalogMetaLine(message);
    if (!meta.isEmpty())
        parts << meta;
    return parts.join(QLatin1Char('\n'));
}

std::optional<QUrl> catalogLinkTarget(const QString& link)
{
    if (link.isEmpty())
        return std::nullopt;
    const QUrl url(withScheme(link), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    return std::nullopt;
}

namespace {

QString withQuery(QString location, const QList<QPair<QString, QString>>& items)
{
    QStringList parts;
    for (const auto& [key, value] : items)
        parts << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return location + QLatin1Char('?') + parts.join(QLatin1Char('&'));
}

} // namespace

QString chatInfoLocation(const QString& sessionId, const QString& jid, const QString& displayName,
                         const std::optional<QString>& phone)
{
    QList<QPair<QString, QString>> items{{QStringLiteral("session"), sessionId}, {QStringLiteral("name"), displayName}};
    if (phone)
        items.push_back({QStringLiteral("phone"), *phone});
    return withQuery(QStringLiteral("/chats/info/") + encodePathSegment(jid), items);
}

QString chatMediaLocation(const QString& sessionId, const QString& jid, const QString& displayName)
{
    return withQuery(QStringLiteral("/chats/media/") + encodePathSegment(jid),
                     {{QStringLiteral("session"), sessionId}, {QStringLiteral("name"), displayName}});
}

} // namespace qm
