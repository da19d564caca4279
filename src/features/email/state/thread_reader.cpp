/*
 * Derives from a loaded thread what the reader needs: the participants, the starting fields of a
 * reply, reply to all or forward, and the folded layout. The functions keep no state and leave the
 * thread unchanged. Addresses are compared in lower case throughout, and the user's own, from
 * emailOwnAddresses, are filtered out of the participants and of a reply to all. The reply to all
 * falls back on emailParticipants when its own message leaves nobody to write to.
 */
#include "features/email/state/thread_reader.h"

#include "core/models/email_text.h"

#include <QHash>
#include <QRegularExpression>

namespace qm {

namespace {

// The address of a recipient text: what stands in its first angle
// brackets, else the whole text; trimmed and lower-cased.
QString bareAddress(const QString& entry)
{
    static const QRegularExpression angle(QStringLiteral("<([^>]+)>"));
    const auto m = angle.match(entry);
    return (m.hasMatch() ? m.captured(1) : entry).trimmed().toLower();
}

QStringList clean(const QStringList& entries, const QSet<QString>& own, const QSet<QString>& leaveOut = {})
{
    QStringList out;
    for (const QString& e : entries) {
        const QString a = bareAddress(e);
        if (!a.contains(u'@') || own.contains(a) || leaveOut.contains(a) || out.contains(a))
            continue;
        out << a;
    }
    return out;
}

} // namespace

QSet<QString> emailOwnAddresses(const EmailThread& thread)
{
    QSet<QString> own;
    for (const auto& a : thread.addresses)
        own.insert(a.address.toLower());
    own.insert(thread.address.address.toLower());
    return own;
}

QStringList emailParticipants(const EmailThread& thread)
{
    const QSet<QString> own = emailOwnAddresses(thread);
    QStringList out;
    const auto keep = [&](const QString& address) {
        const QString a = address.toLower();
        if (a.contains(u'@') && !own.contains(a) && !out.contains(a))
            out << a;
    };
    for (const auto& m : thread.messages) {
        if (m.deliveryNotice)
            continue;
        // The sender of an outgoing message is the user's side, even when its address is not among
        // the thread's own ones.
        if (!m.outbound)
            keep(m.senderEmail());
        for (const QString& t : m.to)
            keep(emailOf(t));
        for (const QString& c : m.cc)
            keep(emailOf(c));
    }
    return out;
}

std::optional<EmailMessage> emailReplyTarget(const EmailThread& thread)
{
    for (auto it = thread.messages.crbegin(); it != thread.messages.crend(); ++it)
        if (!it->deliveryNotice)
            return *it;
    if (thread.messages.isEmpty())
        return std::nullopt;
    return thread.messages.last();
}

EmailComposeArgs emailReplyArgs(const EmailThread& thread, const EmailMessage& message)
{
    // The fallback is the newest incoming message that is no delivery notice, or the given message
    // when there is none. It serves only when the message itself yields no address, such as an
    // outgoing one with an empty To.
    const EmailMessage* fallback = &message;
    for (auto it = thread.messages.crbegin(); it != thread.messages.crend(); ++it)
        if (!it->outbound && !it->deliveryNotice) {
            fallback = &*it;
            break;
        }
    // Answering one's own message writes again to its first recipient, not to oneself.
    QString to = !message.outbound ? message.senderEmail()
                                   : (message.to.isEmpty() ? QString() : emailOf(message.to.front()));
    if (to.isEmpty())
        to = fallback->senderEmail();
    EmailComposeArgs a;
    a.mode = ComposeMode::reply;
    a.threadId = thread.id;
    a.to = to;
    a.subject = replySubject(thread.subject);
    a.quoteHtml = quotedReplyHtml(message);
    a.fromAddressId = thread.address.id;
    return a;
}

EmailComposeArgs emailReplyAllArgs(const EmailThread& thread, const EmailMessage& message)
{
    const QSet<QString> own = emailOwnAddresses(thread);
    QStringList toEntries;
    if (!message.outbound)
        toEntries << message.senderEmail();
    toEntries += message.to;
    QStringList to = clean(toEntries, own);
    QStringList cc = clean(message.cc, own, QSet<QString>(to.begin(), to.end()));

    // Keyed by lower-cased address, the form used in To and Cc. An entry without a real display
    // name is skipped, so it cannot replace a known name with a bare address.
    QHash<QString, QString> names;
    if (!message.outbound)
        names.insert(message.senderEmail().toLower(), message.senderName());
    for (const QString& entry : message.to + message.cc) {
        const QString name = displayNameOf(entry);
        if (name == entry || name.contains(u'@'))
            continue;
        names.insert(bareAddress(entry), name);
    }
    if (to.isEmpty()) {
        // Every other participant; one address is never in both fields.
        to = emailParticipants(thread);
        cc.removeIf([&](const QString& a) { return to.contains(a); });
    }

    EmailComposeArgs a;
    a.mode = ComposeMode::reply;
    a.threadId = thread.id;
    a.to = to.join(QStringLiteral(", "));
    if (!cc.isEmpty())
        a.cc = cc.join(QStringLiteral(", "));
    a.subject = replySubject(thread.subject);
    a.quoteHtml = quotedReplyHtml(message);
    a.fromAddressId = thread.address.id;
    a.names = names;
    return a;
}

EmailComposeArgs emailForwardArgs(const EmailThread& thread, const EmailMessage& message)
{
    // Neither threadId nor a recipient is set here, unlike in the replies: both keep their
    // defaults.
    EmailComposeArgs a;
    a.mode = ComposeMode::forward;
    a.subject = forwardSubject(thread.subject);
    a.quoteHtml = forwardedHtml(message, thread.subject);
    a.fromAddressId = thread.address.id;
    return a;
}

QList<EmailThreadEntry> emailThreadLayout(int n, bool showAll)
{
    QList<EmailThreadEntry> out;
    if (showAll || n <= 4) {
        for (int i = 0; i < n; ++i)
            out.append({i, 0});
        return out;
    }
    // For n = 5 this gives message 0, a divider for 2, then messages 3 and 4. Folding starts above
    // 4 because a thread of 4 would hide a single message behind the divider.
    out.append({0, 0});
    out.append({-1, n - 3});
    out.append({n - 2, 0});
    out.append({n - 1, 0});
    return out;
}

bool emailLabelsDiffer(const QStringList& chosen, const QStringList& applied)
{
    // With equal sizes and no id repeated within a list, checking one direction is enough. Order
    // does not matter.
    if (chosen.size() != applied.size())
        return true;
    for (const QString& id : chosen)
        if (!applied.contains(id))
            return true;
    return false;
}

} // namespace qm
