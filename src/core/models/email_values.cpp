/*
 * Maps mail folders and compose modes to their request, stored or displayed texts, and turns a
 * thread-list key into request parameters, a readable text and a hash. During static
 * initialisation it also registers a converter with Qt's meta-type system, so a generic conversion
 * of a key to QString runs describe.
 */
#include "core/models/email_values.h"

#include <QMetaType>

namespace qm {

namespace {

// Provider families name their members by the key's text form.
const bool queryTextRegistered = QMetaType::registerConverter<EmailListQuery, QString>(&EmailListQuery::describe);

} // namespace

QList<EmailFolder> emailFolders()
{
    return {EmailFolder::inbox, EmailFolder::starred, EmailFolder::sent,
            EmailFolder::archived, EmailFolder::all, EmailFolder::drafts};
}

QString emailFolderValue(EmailFolder folder)
{
    // With no default case, compilers can warn when a new folder lacks a text; the empty return is
    // left for values outside the enum.
    switch (folder) {
    case EmailFolder::inbox: return QStringLiteral("inbox");
    case EmailFolder::starred: return QStringLiteral("starred");
    case EmailFolder::sent: return QStringLiteral("sent");
    case EmailFolder::archived: return QStringLiteral("archived");
    case EmailFolder::all: return QStringLiteral("all");
    case EmailFolder::drafts: return QStringLiteral("drafts");
    }
    return {};
}

QString emailFolderLabel(EmailFolder folder)
{
    switch (folder) {
    case EmailFolder::inbox: return QStringLiteral("Recibidos");
    case EmailFolder::starred: return QStringLiteral("Destacados");
    case EmailFolder::sent: return QStringLiteral("Enviados");
    case EmailFolder::archived: return QStringLiteral("Archivados");
    case EmailFolder::all: return QStringLiteral("Todos los correos");
    case EmailFolder::drafts: return QStringLiteral("Borradores");
    }
    return {};
}

QString composeModeName(ComposeMode mode)
{
    switch (mode) {
    case ComposeMode::compose: return QStringLiteral("compose");
    case ComposeMode::reply: return QStringLiteral("reply");
    case ComposeMode::forward: return QStringLiteral("forward");
    }
    return {};
}

// Searches composeModeName's texts, so both directions agree. The match is exact: "Reply" gives
// none. A new mode must join this list too, or its stored name is not read back.
std::optional<ComposeMode> composeModeFromName(const QString& name)
{
    for (ComposeMode m : {ComposeMode::compose, ComposeMode::reply, ComposeMode::forward})
        if (composeModeName(m) == name)
            return m;
    return std::nullopt;
}

// For example, the sent folder with "__system__" and the search " hola " gives folder=sent,
// system=1, q=hola. Inbox and drafts send no folder, so the parameters alone do not tell those two
// apart.
QList<QPair<QString, QString>> EmailListQuery::params() const
{
    QList<QPair<QString, QString>> out;
    if (folder != EmailFolder::inbox && folder != EmailFolder::drafts)
        out.append({QStringLiteral("folder"), emailFolderValue(folder)});
    // The pseudo-id is no real mailbox and must not go out as an address_id.
    if (addressId && *addressId == QLatin1String(kSystemMailboxes))
        out.append({QStringLiteral("system"), QStringLiteral("1")});
    else if (addressId)
        out.append({QStringLiteral("address_id"), *addressId});
    const QString q = search.trimmed();
    if (!q.isEmpty())
        out.append({QStringLiteral("q"), q});
    if (labelId)
        out.append({QStringLiteral("label_id"), *labelId});
    return out;
}

// Unlike params, this names every folder and keeps the search untrimmed, as equality does: "inbox
// q=hola".
QString EmailListQuery::describe() const
{
    QStringList parts{emailFolderValue(folder)};
    if (addressId)
        parts << QStringLiteral("address=") + *addressId;
    if (!search.isEmpty())
        parts << QStringLiteral("q=") + search;
    if (labelId)
        parts << QStringLiteral("label=") + *labelId;
    (void)queryTextRegistered;
    return parts.join(u' ');
}

// Covers the same fields as operator==, so equal keys hash alike. has_value goes in beside the
// text because a missing id and an empty one are different keys, yet value_or gives "" for both.
size_t qHash(const EmailListQuery& q, size_t seed) noexcept
{
    return qHashMulti(seed, int(q.folder), q.addressId.has_value(), q.addressId.value_or(QString()), q.search,
                      q.labelId.has_value(), q.labelId.value_or(QString()));
}

} // namespace qm
