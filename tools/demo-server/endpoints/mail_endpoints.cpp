// E-mail: thread lists by folder, mailbox, label and search with paging by
// "before"; threads (served threads are marked read); star, archive, unread,
// labels, unblocking a bounced recipient; new messages and replies (JSON or
// multipart with "attachments[]"); server drafts with revisions; contacts;
// and the attachments' bytes.
#include "endpoints.h"
#include "multipart.h"

#include <QRegularExpression>
#include <QHash>

#include <algorithm>

namespace qm::demo {

namespace {

// Threads per answer. With 26 matching rows the first 25 are listed and has_more is true; with
// exactly 25 it is false.
constexpr int kPageSize = 25;

bool isSystemAddress(const MailAddressRec& a)
{
    static const QStringList names{QStringLiteral("abuse"), QStringLiteral("postmaster"), QStringLiteral("hostmaster"),
                                   QStringLiteral("webmaster"), QStringLiteral("mailer-daemon")};
    return a.catchAll || names.contains(a.address.section(u'@', 0, 0).toLower());
}

// The mailboxes of the workspace that the user may read, in seed order.
std::vector<const MailAddressRec*> readable(const Context& ctx)
{
    // The pointers lead into the stored addresses, so they hold only while that list is unchanged.
    // ctx.workspace and ctx.user must both be set.
    std::vector<const MailAddressRec*> out;
    for (const auto& a : ctx.state.mail.addresses)
        if (a.workspaceId == ctx.workspace->id && a.userIds.contains(ctx.user->id))
            out.push_back(&a);
    return out;
}

// The one access test for mail: threads, drafts and attachments are all checked through the id of
// their mailbox. An unknown id and a mailbox of another workspace both give false.
bool canRead(const Context& ctx, const QString& addressId)
{
    const auto boxes = readable(ctx);
    return std::any_of(boxes.begin(), boxes.end(), [&](const MailAddressRec* a) { return a->id == addressId; });
}

// Looks through all workspaces and checks no access, so callers pair it with canRead or start from
// a thread that has already passed it. Gives null for an unknown id.
const MailAddressRec* address(const Context& ctx, const QString& id)
{
    for (const auto& a : ctx.state.mail.addresses)
        if (a.id == id)
            return &a;
    return nullptr;
}

// Finds the thread named in the path and checks its mailbox. The reference leads to the stored
// record, so handlers change the state directly through it. An unreadable thread gets the same 404
// as an unknown id, so the answer doesn't tell whether it exists.
MailThreadRec& thread(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    for (auto& t : ctx.state.mail.threads)
        if (t.id == id) {
            if (!canRead(ctx, t.addressId))
                throw errorAnswer(404, QStringLiteral("Correo no encontrado."));
            return t;
        }
    throw errorAnswer(404, QStringLiteral("Correo no encontrado."));
}

// Works as thread() does, for drafts. The reference ends with the draft: code that goes on to send
// or delete it must copy what it still needs first.
MailDraftRec& draft(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    for (auto& d : ctx.state.mail.drafts)
        if (d.id == id) {
            if (!canRead(ctx, d.addressId))
                throw errorAnswer(404, QStringLiteral("Borrador no encontrado."));
            return d;
        }
    throw errorAnswer(404, QStringLiteral("Borrador no encontrado."));
}

// Labels belong to one mailbox, so two mailboxes may each have their own label of the same name.
json::array labelsJson(const Context& ctx, const QString& addressId)
{
    json::array out;
    for (const auto& l : ctx.state.mail.labels)
        if (l.addressId == addressId)
            out.push_back(json::object{{"id", js(l.id)}, {"name", js(l.name)}, {"color", js(l.color)}});
    return out;
}

json::object addressJson(const Context& ctx, const MailAddressRec& a)
{
    return json::object{{"id", js(a.id)},
                        {"address", js(a.address)},
                        {"display_name", jsOrNull(a.displayName)},
                        {"catch_all", a.catchAll},
                        {"system", isSystemAddress(a)},
                        {"labels", labelsJson(ctx, a.id)}};
}

json::array addressesJson(const Context& ctx)
{
    json::array out;
    for (const MailAddressRec* a : readable(ctx))
        out.push_back(addressJson(ctx, *a));
    return out;
}

QString fromText(const QString& name, const QString& email)
{
    return name.isEmpty() ? email : name + QStringLiteral(" <") + email + u'>';
}

// The path must stay the one addMailEndpoints registers for attachmentBytes, which looks the
// attachment up by this id.
QString attachmentUrl(const Context& ctx, const MailAttachmentRec& a)
{
    return ctx.baseUrl + QStringLiteral("/email/attachments/") + a.id;
}

json::array attachmentsJson(const Context& ctx, const std::vector<MailAttachmentRec>& list)
{
    json::array out;
    for (const auto& a : list)
        out.push_back(json::object{{"filename", js(a.filename)},
                                   {"size", qint64(a.data.size())},
                                   {"id", js(a.id)},
                                   {"content_type", js(a.contentType)},
                                   {"url", js(attachmentUrl(ctx, a))}});
    return out;
}

// HTML character references as the characters they stand for: numeric ones
// and the named ones the seeded mail uses; an unknown name stays as written.
QString decodeEntities(const QString& text)
{
    // The keys are case-sensitive, since "aacute" and "Aacute" are different letters. The no-break
    // space for "nbsp" becomes an ordinary blank later, when plainOf calls simplified().
    static const QHash<QString, QString> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", QString(QChar(0xa0))},
        {"aacute", "á"}, {"eacute", "é"}, {"iacute", "í"}, {"oacute", "ó"}, {"uacute", "ú"}, {"ntilde", "ñ"},
        {"Aacute", "Á"}, {"Eacute", "É"}, {"Iacute", "Í"}, {"Oacute", "Ó"}, {"Uacute", "Ú"}, {"Ntilde", "Ñ"},
        {"iexcl", "¡"}, {"iquest", "¿"}, {"uuml", "ü"}, {"hellip", "…"}, {"mdash", "—"}, {"ndash", "–"}};
    // The digit limits keep every number well inside a uint, so the conversion below can't
    // overflow. The closing semicolon is required: "&amp" without it stays as it is.
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]{2,8});"));
    QString out;
    // The end of the last match, from which plain text is still to be copied. In "a &amp; b" the
    // gap "a " is copied, "&" is added, at becomes 7 and the return adds " b". Decoded text isn't
    // scanned again, so "&amp;lt;" gives "&lt;" and not "<".
    qsizetype at = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(at, match.capturedStart() - at);
        const QString name = match.captured(1);
        // Starts as the whole reference, so whatever fails to decode below is put back unchanged.
        QString decoded = match.captured(0);
        if (name.startsWith(u'#')) {
            bool ok = false;
            // "#x41" is hexadecimal: two characters are skipped and "41" gives 65, the letter A.
            // "#65" skips one and gives the same letter.
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, numbers beyond the last Unicode code point and the surrogate range D800 to
            // DFFF are no characters, so such a reference stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                decoded = QString::fromUcs4(&c, 1);
            }
        } else if (const auto found = named.constFind(name); found != named.constEnd()) {
            decoded = *found;
        }
        out += decoded;
        at = match.capturedEnd();
    }
    return out + text.mid(at);
}

// The text a reader sees: no style sheet or script, a blank for every tag
// (so blocks keep their words apart), entities decoded.
QString plainOf(const MailMessageRec& m)
{
    // A plain text body wins, and the HTML is then not looked at.
    if (!m.bodyText.isEmpty())
        return m.bodyText.simplified();
    QString t = m.bodyHtml;
    // This must run before the tags are stripped, or the rules and scripts between the tags would
    // remain as text. The back reference requires the closing tag to match the opening one, the
    // lazy match stops at the first such tag, and the dot option lets a block span lines.
    static const QRegularExpression styles(QStringLiteral("<(style|script)[^>]*>.*?</\\1>"),
                                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    t.replace(styles, QStringLiteral(" "));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // "<p>Hi</p><p>you</p>" becomes "Hi you" once simplified() has merged the blanks.
    t.replace(tags, QStringLiteral(" "));
    // Entities are decoded after the tags are gone. The other way round, "&lt;b&gt;" would turn
    // into "<b>" and be removed as a tag.
    return decodeEntities(t).simplified();
}

// A thread row's snippet: the text up to about 140 characters, cut between
// words and marked with an ellipsis when cut, as mail servers do.
QString snippetOf(const MailMessageRec& m)
{
    constexpr qsizetype kMax = 140;
    const QString text = plainOf(m);
    if (text.size() <= kMax)
        return text;
    // Searches backwards from index 140, so a blank right after 140 characters still counts and
    // all of them are kept. If the last blank is at 133, the snippet is 133 characters and the
    // ellipsis.
    qsizetype cut = text.lastIndexOf(u' ', kMax);
    // A text with no blank in reach, such as a long link, is cut at 140 characters inside the
    // word.
    if (cut <= 0)
        cut = kMax;
    return text.left(cut).trimmed() + QStringLiteral("…");
}

// An empty body is sent as null, so a client can tell which of the two forms a message has. The
// delivery list can name more recipients than "to" and "cc", because outgoing() also records the
// "bcc" ones there.
json::object messageJson(const Context& ctx, const MailMessageRec& m)
{
    json::array delivery;
    for (const auto& d : m.delivery)
        delivery.push_back(json::object{{"to", js(d.to)},
                                        {"status", js(d.status)},
                                        {"reason", jsOrNull(d.reason)},
                                        {"detail", jsOrNull(d.detail)},
                                        {"can_unblock", d.canUnblock}});
    return json::object{{"id", js(m.id)},
                        {"direction", m.outbound ? "outbound" : "inbound"},
                        {"from", js(fromText(m.fromName, m.fromEmail))},
                        {"from_name", js(m.fromName)},
                        {"from_email", js(m.fromEmail)},
                        {"to", jsList(m.to)},
                        {"cc", jsList(m.cc)},
                        {"body_html", m.bodyHtml.isEmpty() ? json::value(nullptr) : json::value(js(m.bodyHtml))},
                        {"body_text", m.bodyText.isEmpty() ? json::value(nullptr) : json::value(js(m.bodyText))},
                        {"sent_at", js(isoTime(m.sentAt))},
                        {"attachments", attachmentsJson(ctx, m.attachments)},
                        {"delivery_notice", m.deliveryNotice},
                        {"delivery", delivery}};
}

// The revision goes out so that a client can hand it back when sending; checkRevision compares the
// two.
json::object draftJson(const Context& ctx, const MailDraftRec& d)
{
    return json::object{{"id", js(d.id)},
                        {"thread_id", js(d.threadId)},
                        {"address_id", js(d.addressId)},
                        {"kind", js(d.kind)},
                        {"to", jsList(d.to)},
                        {"cc", jsList(d.cc)},
                        {"bcc", jsList(d.bcc)},
                        {"subject", js(d.subject)},
                        {"body_html", js(d.bodyHtml)},
                        {"body_text", js(d.bodyText)},
                        {"drafted_by", js(d.draftedBy)},
                        {"updated_at", js(isoTime(d.updatedAt))},
                        {"attachments", attachmentsJson(ctx, d.attachments)},
                        {"revision", d.revision}};
}

bool hasDraft(const Context& ctx, const MailThreadRec& t)
{
    return std::any_of(ctx.state.mail.drafts.begin(), ctx.state.mail.drafts.end(),
                       [&](const MailDraftRec& d) { return d.threadId == t.id; });
}

// Gathers the row of a thread list in one pass over the messages, oldest stored first. The lists
// keep the order of first appearance, and nothing is cached, so each call shows the current state.
json::object summaryJson(const Context& ctx, const MailThreadRec& t)
{
    QStringList senders, participants, sentTo, names;
    // Overwritten by each inbound message, so they end up naming the last one. They stay null in a
    // thread with only outbound messages.
    std::optional<QString> fromName, fromEmail;
    bool undelivered = false;
    for (const auto& m : t.messages) {
        // Outbound messages count as one sender, "yo", whichever mailbox they came from. Messages
        // from Ana, from us and from Ana again give "Ana", "yo".
        const QString sender = m.outbound ? QStringLiteral("yo") : m.fromName.isEmpty() ? m.fromEmail : m.fromName;
        if (!senders.contains(sender))
            senders << sender;
        if (!m.outbound) {
            fromName = m.fromName;
            fromEmail = m.fromEmail;
        }
        // Compared and listed in lower case, so an address written in two ways appears once. The
        // sent_to list below keeps the case as written.
        for (const QString& p : QStringList{m.fromEmail} + m.to + m.cc)
            if (!participants.contains(p.toLower()))
                participants << p.toLower();
        if (m.outbound)
            for (const QString& r : m.to)
                if (!sentTo.contains(r))
                    sentTo << r;
        // One failed recipient in any message marks the whole thread, and later successful
        // messages don't clear it.
        for (const auto& d : m.delivery)
            undelivered = undelivered || d.status == QLatin1String("bounced") || d.status == QLatin1String("dropped");
        // Repeated file names are kept, so the length of this list is the number of attachments.
        for (const auto& a : m.attachments)
            names << a.filename;
    }
    // A thread without messages gets an empty snippet.
    const MailMessageRec* last = t.messages.empty() ? nullptr : &t.messages.back();
    return json::object{{"id", js(t.id)},
                        {"subject", js(t.subject)},
                        {"snippet", js(last ? snippetOf(*last) : QString())},
                        {"message_count", qint64(t.messages.size())},
                        {"last_message_at", js(isoTime(t.lastMessageAt()))},
                        {"address_id", js(t.addressId)},
                        {"unread", t.unread},
                        {"starred", t.starred},
                        {"state", js(t.state)},
                        {"has_attachments", !names.isEmpty()},
                        {"attachments", jsList(names)},
                        {"attachment_count", qint64(names.size())},
                        {"from_name", jsOrNull(fromName)},
                        {"from_email", jsOrNull(fromEmail)},
                        {"senders", jsList(senders)},
                        {"participants", jsList(participants)},
                        {"sent_to", jsList(sentTo)},
                        {"undelivered", undelivered},
                        {"label_ids", jsList(t.labelIds)},
                        {"has_draft", hasDraft(ctx, t)}};
}

// Beside the messages, the answer carries what a thread view chooses from: every mailbox the user
// may read and all labels of the thread's mailbox. The thread's own labels are only in label_ids.
json::object threadJson(const Context& ctx, const MailThreadRec& t)
{
    json::array messages, drafts;
    for (const auto& m : t.messages)
        messages.push_back(messageJson(ctx, m));
    for (const auto& d : ctx.state.mail.drafts)
        if (d.threadId == t.id)
            drafts.push_back(draftJson(ctx, d));
    const MailAddressRec* box = address(ctx, t.addressId);
    return json::object{{"id", js(t.id)},
                        {"subject", js(t.subject)},
                        {"state", js(t.state)},
                        {"starred", t.starred},
                        {"address", box ? json::value(addressJson(ctx, *box)) : json::value(nullptr)},
                        {"addresses", addressesJson(ctx)},
                        {"messages", messages},
                        {"label_ids", jsList(t.labelIds)},
                        {"labels", labelsJson(ctx, t.addressId)},
                        {"drafts", drafts}};
}

// Folders are views worked out from the thread, not places, so one thread can be in several: an
// archived, starred thread with a sent message is in "starred", "sent", "archived" and "all". An
// unknown name would fall through to the inbox test, which is why threads() rejects it beforehand.
bool inFolder(const Context& ctx, const MailThreadRec& t, const QString& folder)
{
    const bool spam = t.state == QLatin1String("spam");
    if (folder == QLatin1String("spam"))
        return spam;
    // Spam shows in its own folder alone, so it is ruled out here for every test below, "all" and
    // "drafts" included.
    if (spam)
        return false;
    if (folder == QLatin1String("starred"))
        return t.starred;
    if (folder == QLatin1String("sent"))
        return std::any_of(t.messages.begin(), t.messages.end(), [](const MailMessageRec& m) { return m.outbound; });
    if (folder == QLatin1String("archived"))
        return t.state == QLatin1String("archived");
    if (folder == QLatin1String("all"))
        return true;
    if (folder == QLatin1String("drafts"))
        return hasDraft(ctx, t);
    // The inbox: threads not archived that someone wrote to the mailbox.
    return t.state == QLatin1String("inbox") &&
           std::any_of(t.messages.begin(), t.messages.end(), [](const MailMessageRec& m) { return !m.outbound; });
}

// An empty text would match every thread; threads() skips the call then. Bodies are searched as
// plainOf gives them, so tag names and style sheets don't match, and an entity is found by its
// character.
bool matches(const MailThreadRec& t, const QString& q)
{
    if (t.subject.contains(q, Qt::CaseInsensitive))
        return true;
    for (const auto& m : t.messages)
        if (m.fromName.contains(q, Qt::CaseInsensitive) || m.fromEmail.contains(q, Qt::CaseInsensitive) ||
            m.to.join(u' ').contains(q, Qt::CaseInsensitive) || plainOf(m).contains(q, Qt::CaseInsensitive))
            return true;
    return false;
}

HttpResponse threads(Context& ctx)
{
    const QUrlQuery& query = ctx.request.query;
    json::object out;
    out["addresses"] = addressesJson(ctx);
    // Answers with the mailboxes alone, before the other parameters are read, so a bad folder or
    // cursor isn't reported here.
    if (query.queryItemValue(QStringLiteral("only")) == QLatin1String("addresses"))
        return HttpResponse::json(200, out);

    // Only a missing parameter means the inbox. One that is present but empty is an unknown
    // folder.
    const QString folder = query.hasQueryItem(QStringLiteral("folder"))
                               ? query.queryItemValue(QStringLiteral("folder"), QUrl::FullyDecoded)
                               : QStringLiteral("inbox");
    // This list and the tests in inFolder must name the same folders. One added only here would
    // show the inbox.
    static const QStringList folders{QStringLiteral("inbox"), QStringLiteral("starred"), QStringLiteral("sent"),
                                     QStringLiteral("archived"), QStringLiteral("all"), QStringLiteral("drafts"),
                                     QStringLiteral("spam")};
    if (!folders.contains(folder))
        throw unprocessable(QStringLiteral("Carpeta desconocida."));
    const QString addressId = query.queryItemValue(QStringLiteral("address_id"), QUrl::FullyDecoded);
    const bool system = query.queryItemValue(QStringLiteral("system")) == QLatin1String("1");
    const QString q = query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const QString labelId = query.queryItemValue(QStringLiteral("label_id"), QUrl::FullyDecoded);
    std::optional<QDateTime> before;
    if (query.hasQueryItem(QStringLiteral("before"))) {
        const QDateTime b = QDateTime::fromString(query.queryItemValue(QStringLiteral("before"), QUrl::FullyDecoded),
                                                  Qt::ISODateWithMs);
        if (!b.isValid())
            throw unprocessable(QStringLiteral("El cursor \"before\" no es una fecha."));
        before = b;
    }
    // Naming an unreadable mailbox outright is refused, whereas without address_id the threads of
    // such mailboxes are just left out below.
    if (!addressId.isEmpty() && !canRead(ctx, addressId))
        throw errorAnswer(403, QStringLiteral("No tienes acceso a este buzón."));

    std::vector<const MailThreadRec*> rows;
    QMap<QString, qint64> unread, total;
    // Every readable mailbox starts at zero, so one without threads still appears in both counts.
    for (const MailAddressRec* a : readable(ctx)) {
        unread[a->id] = 0;
        total[a->id] = 0;
    }
    for (const auto& t : ctx.state.mail.threads) {
        if (!canRead(ctx, t.addressId))
            continue;
        // Counted before any filter, so the numbers of a mailbox stay the same whatever folder,
        // search or page is asked for. Spam isn't counted, and an unread thread counts only while
        // it is in the inbox: an archived one adds to the total alone.
        if (t.state != QLatin1String("spam")) {
            ++total[t.addressId];
            if (t.unread && inFolder(ctx, t, QStringLiteral("inbox")))
                ++unread[t.addressId];
        }
        if (!addressId.isEmpty() && t.addressId != addressId)
            continue;
        if (system) {
            const MailAddressRec* box = address(ctx, t.addressId);
            if (!box || !isSystemAddress(*box))
                continue;
        }
        if (!inFolder(ctx, t, folder) || (!labelId.isEmpty() && !t.labelIds.contains(labelId)))
            continue;
        if (!q.isEmpty() && !matches(t, q))
            continue;
        // Keeps only threads strictly older than the cursor, so a thread whose last message is at
        // that very moment doesn't come back on the next page.
        if (before && !(t.lastMessageAt() < *before))
            continue;
        rows.push_back(&t);
    }
    // Newest first; threads with equal times keep their stored order, so repeated requests list
    // them alike. The sort must come before the cut to one page.
    std::stable_sort(rows.begin(), rows.end(), [](const MailThreadRec* a, const MailThreadRec* b) {
        return a->lastMessageAt() > b->lastMessageAt();
    });
    json::array list;
    for (std::size_t i = 0; i < rows.size() && i < std::size_t(kPageSize); ++i)
        list.push_back(summaryJson(ctx, *rows[i]));
    json::object unreadJson, totalJson;
    for (auto it = unread.cbegin(); it != unread.cend(); ++it)
        unreadJson[it.key().toStdString()] = it.value();
    for (auto it = total.cbegin(); it != total.cend(); ++it)
        totalJson[it.key().toStdString()] = it.value();
    // Counts the drafts of all readable mailboxes, also when address_id narrows the threads.
    qint64 drafts = 0;
    for (const auto& d : ctx.state.mail.drafts)
        if (canRead(ctx, d.addressId))
            ++drafts;
    out["selected_address_id"] = addressId.isEmpty() ? json::value(nullptr) : json::value(js(addressId));
    out["threads"] = std::move(list);
    // The rows hold all matches, not just the page, so their number tells whether older ones
    // remain.
    out["has_more"] = rows.size() > std::size_t(kPageSize);
    out["unread_counts"] = std::move(unreadJson);
    out["mailbox_threads"] = std::move(totalJson);
    out["drafts_count"] = drafts;
    return HttpResponse::json(200, out);
}

HttpResponse showThread(Context& ctx)
{
    MailThreadRec& t = thread(ctx);
    // This GET changes state: the thread no longer counts as unread in the next list. It happens
    // after thread() has checked access, so a refused request marks nothing.
    t.unread = false;
    return HttpResponse::json(200, threadJson(ctx, t));
}

// The common answer of the actions. Fields in extra are added beside "ok", and one with the same
// key would replace it.
HttpResponse ok(const json::object& extra = {})
{
    json::object o{{"ok", true}};
    for (const auto& e : extra)
        o[e.key()] = e.value();
    return HttpResponse::json(200, o);
}

HttpResponse star(Context& ctx)
{
    thread(ctx).starred = true;
    return ok();
}

HttpResponse unstar(Context& ctx)
{
    thread(ctx).starred = false;
    return ok();
}

HttpResponse markUnread(Context& ctx)
{
    thread(ctx).unread = true;
    return ok();
}

HttpResponse archive(Context& ctx)
{
    // Replaces whatever state the thread had. The old one isn't kept, so unarchive always leads to
    // the inbox.
    thread(ctx).state = QStringLiteral("archived");
    return ok();
}

HttpResponse unarchive(Context& ctx)
{
    thread(ctx).state = QStringLiteral("inbox");
    return ok();
}

// Replaces the whole set of labels and doesn't add to it. A missing "label_ids" is an error, while
// an empty list takes all labels off.
HttpResponse setLabels(Context& ctx)
{
    MailThreadRec& t = thread(ctx);
    const auto ids = optionalStringList(ctx.body(), "label_ids");
    if (!ids)
        throw unprocessable(QStringLiteral("Falta \"label_ids\"."));
    QStringList chosen;
    // Every id is checked before the thread is touched, so one unknown label leaves the old set in
    // place. The label must belong to the thread's own mailbox. Blank and repeated ids are
    // dropped: "a", "", "a" gives just "a".
    for (const QString& id : *ids) {
        if (id.isEmpty())
            continue;
        const auto& labels = ctx.state.mail.labels;
        if (std::none_of(labels.begin(), labels.end(),
                         [&](const MailLabelRec& l) { return l.id == id && l.addressId == t.addressId; }))
            throw unprocessable(QStringLiteral("Etiqueta desconocida."));
        if (!chosen.contains(id))
            chosen << id;
    }
    t.labelIds = chosen;
    return ok(json::object{{"label_ids", jsList(chosen)}});
}

HttpResponse createLabel(Context& ctx)
{
    const QString addressId = requireId(ctx.body(), "address_id");
    const QString name = optionalString(ctx.body(), "name").value_or(QString()).trimmed();
    if (!canRead(ctx, addressId))
        throw errorAnswer(403, QStringLiteral("No tienes acceso a este buzón."));
    if (name.isEmpty())
        throw unprocessable(QStringLiteral("El nombre no puede estar vacío."));
    // Names are unique within a mailbox regardless of case: "ventas" is refused beside "Ventas",
    // but another mailbox may have it.
    for (const auto& l : ctx.state.mail.labels)
        if (l.addressId == addressId && l.name.compare(name, Qt::CaseInsensitive) == 0)
            throw unprocessable(QStringLiteral("Ya existe una etiqueta con ese nombre."));
    MailLabelRec l{ctx.state.newId(QStringLiteral("lbl")), addressId, name, QStringLiteral("gray")};
    ctx.state.mail.labels.push_back(l);
    return HttpResponse::json(201, json::object{{"id", js(l.id)}, {"name", js(l.name)}, {"color", js(l.color)}});
}

HttpResponse unsuppress(Context& ctx)
{
    // Called only for its check: it throws when the thread is unknown or unreadable.
    thread(ctx);
    // In lower case because outgoing() looks addresses up that way. The list of blocked addresses
    // isn't split by mailbox, so unblocking here counts for mail from every mailbox.
    const QString email = requireString(ctx.body(), "email").trimmed().toLower();
    if (!ctx.state.mail.suppressed.contains(email))
        throw unprocessable(QStringLiteral("Esa dirección no está bloqueada."));
    ctx.state.mail.suppressed.removeAll(email);
    return ok();
}

// The fields of a JSON or multipart body as texts, and the files sent under
// "attachments[]".
struct Sent {
    // A name sent twice keeps its last value.
    QMap<QString, QString> fields;
    std::vector<MailAttachmentRec> files;
};

// Brings both kinds of body into one form, so that compose, reply and updateDraft needn't know
// which was sent. Files can only come with multipart.
Sent sentBody(Context& ctx)
{
    Sent out;
    const QByteArray type = ctx.request.header("Content-Type").trimmed().toLower();
    if (type.startsWith("multipart/form-data")) {
        // The header is passed as received. The lower-case copy serves only for the comparison,
        // since a multipart boundary is case-sensitive and would no longer match the body.
        for (const MultipartPart& p : multipart(ctx.request.header("Content-Type"), ctx.request.body)) {
            if (p.name == "attachments[]") {
                // Each file gets its id here, and the id stays with it from draft to sent message,
                // so its address keeps working.
                out.files.push_back(MailAttachmentRec{ctx.state.newId(QStringLiteral("att")),
                                                      QString::fromUtf8(p.fileName),
                                                      p.contentType.isEmpty() ? QStringLiteral("application/octet-stream")
                                                                              : QString::fromUtf8(p.contentType),
                                                      p.data});
            } else {
                out.fields.insert(QString::fromUtf8(p.name), QString::fromUtf8(p.data));
            }
        }
        return out;
    }
    // A null is treated as not sent, so lookups with a default, such as the sender in reply(),
    // fall back to it.
    for (const auto& [key, value] : ctx.body())
        if (!value.is_null())
            out.fields.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), anyAsText(value));
    return out;
}

QStringList recipients(const QString& text)
{
    QStringList out;
    for (const QString& piece : text.split(QRegularExpression(QStringLiteral("\\s*,\\s*")), Qt::SkipEmptyParts))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

// Builds the message and its delivery results but stores nothing; the caller puts it in a thread.
// Only the HTML body is filled, so searches and snippets take their text from it.
MailMessageRec outgoing(Context& ctx, const MailAddressRec& from, const Sent& sent)
{
    // At least one "to" is needed, even with "cc" or "bcc" present. The check comes before
    // anything is created.
    const QStringList to = recipients(sent.fields.value(QStringLiteral("to")));
    if (to.isEmpty())
        throw unprocessable(QStringLiteral("Agrega al menos un destinatario."));
    MailMessageRec m;
    m.id = ctx.state.newId(QStringLiteral("msg"));
    m.outbound = true;
    m.fromName = from.displayName.value_or(from.address);
    m.fromEmail = from.address;
    m.to = to;
    m.cc = recipients(sent.fields.value(QStringLiteral("cc")));
    m.bodyHtml = sent.fields.value(QStringLiteral("body_html"));
    m.sentAt = QDateTime::currentDateTimeUtc();
    m.attachments = sent.files;
    // The "bcc" recipients enter the delivery list only; the message's own "to" and "cc" don't
    // mention them.
    for (const QString& r : m.to + m.cc + recipients(sent.fields.value(QStringLiteral("bcc")))) {
        const QString bare = r.contains(u'<') ? r.section(u'<', 1).section(u'>', 0, 0).trimmed().toLower() : r.toLower();
        // A blocked recipient doesn't stop the message: it is stored all the same with a bounced
        // entry, which makes summaryJson report the thread as undelivered.
        if (ctx.state.mail.suppressed.contains(bare))
            m.delivery.push_back(MailDeliveryRec{r, QStringLiteral("bounced"), QStringLiteral("Destinatario bloqueado"),
                                                 QStringLiteral("550 5.1.1 suppressed"), true});
        else
            m.delivery.push_back(MailDeliveryRec{r, QStringLiteral("delivered"), std::nullopt, std::nullopt, false});
    }
    return m;
}

// Whoever may read a mailbox may also send from it; there is no separate right. An unknown id and
// an unreadable mailbox get the same 403.
const MailAddressRec& sendingBox(Context& ctx, const QString& id)
{
    const MailAddressRec* box = address(ctx, id);
    if (!box || !canRead(ctx, id))
        throw errorAnswer(403, QStringLiteral("No puedes enviar desde ese buzón."));
    return *box;
}

HttpResponse compose(Context& ctx)
{
    const Sent sent = sentBody(ctx);
    const MailAddressRec& box = sendingBox(ctx, sent.fields.value(QStringLiteral("from_address_id")));
    MailThreadRec t;
    t.id = ctx.state.newId(QStringLiteral("th"));
    t.addressId = box.id;
    t.subject = sent.fields.value(QStringLiteral("subject"));
    // Throws when there are no recipients, and as the thread is stored only afterwards, no empty
    // thread is left behind.
    t.messages.push_back(outgoing(ctx, box, sent));
    ctx.state.mail.threads.push_back(t);
    return HttpResponse::json(201, json::object{{"thread_id", js(t.id)}});
}

HttpResponse reply(Context& ctx)
{
    MailThreadRec& t = thread(ctx);
    const Sent sent = sentBody(ctx);
    // Without a sender in the body the thread's own mailbox is used. Another readable mailbox may
    // be named, but the thread stays where it is.
    const QString fromId = sent.fields.value(QStringLiteral("from_address_id"), t.addressId);
    const MailAddressRec& box = sendingBox(ctx, fromId);
    t.messages.push_back(outgoing(ctx, box, sent));
    // A reply brings an archived thread back to the inbox; a thread in spam stays there.
    if (t.state == QLatin1String("archived"))
        t.state = QStringLiteral("inbox");
    return HttpResponse::json(201, json::object{{"thread_id", js(t.id)}, {"message_id", js(t.messages.back().id)}});
}

HttpResponse drafts(Context& ctx)
{
    json::array out;
    for (const auto& d : ctx.state.mail.drafts)
        if (canRead(ctx, d.addressId))
            out.push_back(draftJson(ctx, d));
    return HttpResponse::json(200, json::object{{"drafts", out}});
}

// Sends a draft: a new thread for a new draft, a message in its thread for a
// reply or forward; the draft goes.
void sendDraft(Context& ctx, const MailDraftRec& d)
{
    // Checks the mailbox again, before anything changes.
    const MailAddressRec& box = sendingBox(ctx, d.addressId);
    // The draft is packed as if a client had sent it, so outgoing() applies the same recipient
    // rules and blocked list as for compose and reply. Joining with ", " is undone by
    // recipients().
    Sent sent;
    sent.fields.insert(QStringLiteral("to"), d.to.join(QStringLiteral(", ")));
    sent.fields.insert(QStringLiteral("cc"), d.cc.join(QStringLiteral(", ")));
    sent.fields.insert(QStringLiteral("bcc"), d.bcc.join(QStringLiteral(", ")));
    sent.fields.insert(QStringLiteral("body_html"), d.bodyHtml);
    sent.files = d.attachments;
    MailMessageRec m = outgoing(ctx, box, sent);
    auto& threads = ctx.state.mail.threads;
    const auto it = std::find_if(threads.begin(), threads.end(), [&](const MailThreadRec& t) { return t.id == d.threadId; });
    // A draft that names no thread, or one that no longer exists, starts a new thread with the
    // draft's subject. In an existing thread the draft's subject isn't used.
    if (it != threads.end() && !d.threadId.isEmpty()) {
        it->messages.push_back(m);
    } else {
        MailThreadRec t;
        t.id = ctx.state.newId(QStringLiteral("th"));
        t.addressId = box.id;
        t.subject = d.subject;
        t.messages.push_back(m);
        threads.push_back(t);
    }
    // Copied because the erase may destroy the very draft that d refers to while ids are still
    // being compared. Erasing comes last, so if outgoing() throws for lack of recipients the draft
    // is still there.
    const QString id = d.id;
    std::erase_if(ctx.state.mail.drafts, [&](const MailDraftRec& x) { return x.id == id; });
}

// Compares as text: at revision 3, "3" passes and "2" gets a 409. An empty revision skips the
// check, so clients that send none aren't held up.
void checkRevision(const MailDraftRec& d, const QString& revision)
{
    if (!revision.isEmpty() && revision != QString::number(d.revision))
        throw errorAnswer(409, QStringLiteral("El borrador cambió mientras lo editabas. Vuelve a abrirlo."));
}

HttpResponse updateDraft(Context& ctx)
{
    MailDraftRec& d = draft(ctx);
    const Sent sent = sentBody(ctx);
    const auto field = [&](const char* key) { return sent.fields.value(QString::fromLatin1(key)); };
    // Recipients and body are replaced whole, so a field left out empties them. Only the subject
    // survives being left out.
    d.to = recipients(field("to"));
    d.cc = recipients(field("cc"));
    d.bcc = recipients(field("bcc"));
    if (sent.fields.contains(QStringLiteral("subject")))
        d.subject = field("subject");
    d.bodyHtml = field("body_html");
    // The old plain text belonged to the former body, so it is cleared and the draft has only the
    // HTML just received.
    d.bodyText = QString();
    // New files are added to those already attached; nothing here takes one off.
    for (const auto& f : sent.files)
        d.attachments.push_back(f);
    d.updatedAt = QDateTime::currentDateTimeUtc();
    d.draftedBy = ctx.user->name;
    if (field("send") == QLatin1String("1")) {
        checkRevision(d, field("revision"));
        // sendDraft erases the stored draft, so it is given a copy, and d must not be used after
        // that call.
        const MailDraftRec copy = d;
        sendDraft(ctx, copy);
        return ok(json::object{{"sent", true}});
    }
    // Each save raises the revision, which makes one that a client noted earlier out of date. The
    // answer carries the new number for its next request.
    ++d.revision;
    return HttpResponse::json(200, draftJson(ctx, d));
}

HttpResponse deliverDraft(Context& ctx)
{
    // A copy, since sendDraft removes the stored draft. Unlike updateDraft with "send", this sends
    // the draft as it was last saved and takes only the revision from the body.
    const MailDraftRec d = draft(ctx);
    const auto revision = optionalString(ctx.body(), "revision");
    checkRevision(d, revision.value_or(QString()));
    sendDraft(ctx, d);
    return ok(json::object{{"sent", true}});
}

HttpResponse deleteDraft(Context& ctx)
{
    // The id is copied out, because the reference draft() returns leads to the record being
    // erased.
    const QString id = draft(ctx).id;
    std::erase_if(ctx.state.mail.drafts, [&](const MailDraftRec& x) { return x.id == id; });
    return ok();
}

HttpResponse contacts(Context& ctx)
{
    const QString q = ctx.request.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    json::array out;
    // A blank query gives an empty list, not all contacts.
    if (q.isEmpty())
        return HttpResponse::json(200, out);
    for (const auto& c : ctx.state.mail.contacts)
        if (c.email.contains(q, Qt::CaseInsensitive) || c.name.contains(q, Qt::CaseInsensitive))
            out.push_back(json::object{{"email", js(c.email)}, {"name", js(c.name)}});
    return HttpResponse::json(200, out);
}

HttpResponse attachmentBytes(Context& ctx)
{
    const QString id = ctx.param(QStringLiteral("id"));
    // Serves an attachment once its owner is found. Attachments have no access data of their own,
    // so the mailbox of the thread or draft decides, and an unreadable one gets the same answer as
    // an unknown id.
    const auto serve = [&](const MailAttachmentRec& a, const QString& addressId) {
        if (!canRead(ctx, addressId))
            throw notFound();
        HttpResponse r;
        r.status = 200;
        r.contentType = a.contentType.toUtf8();
        r.body = a.data;
        // The two headers tell a browser to keep to the given type and to download the file, so an
        // HTML attachment isn't opened as a page.
        r.addHeader("X-Content-Type-Options", "nosniff");
        r.addHeader("Content-Disposition", "attachment");
        return r;
    };
    for (const auto& t : ctx.state.mail.threads)
        for (const auto& m : t.messages)
            for (const auto& a : m.attachments)
                if (a.id == id)
                    return serve(a, t.addressId);
    for (const auto& d : ctx.state.mail.drafts)
        for (const auto& a : d.attachments)
            if (a.id == id)
                return serve(a, d.addressId);
    throw notFound();
}

} // namespace

void addMailEndpoints(Router& router)
{
    // Gives every mail route workspace access, which the handlers count on: readable() uses both
    // ctx.workspace and ctx.user.
    const auto add = [&](const char* method, const char* path, Handler h) {
        router.add(QString::fromLatin1(method), QString::fromLatin1(path), Access::Workspace, std::move(h));
    };
    add("GET", "/email/threads.json", threads);
    // This path also fits the pattern "/email/threads/:id.json" with "contacts" as the id, so it
    // is kept ahead of that route.
    add("GET", "/email/threads/contacts.json", contacts);
    add("POST", "/email/threads/compose.json", compose);
    add("GET", "/email/threads/:id.json", showThread);
    add("POST", "/email/threads/:id/star.json", star);
    add("POST", "/email/threads/:id/unstar.json", unstar);
    add("POST", "/email/threads/:id/unread.json", markUnread);
    add("POST", "/email/threads/:id/archive.json", archive);
    add("POST", "/email/threads/:id/unarchive.json", unarchive);
    add("POST", "/email/threads/:id/labels.json", setLabels);
    add("POST", "/email/threads/:id/unsuppress.json", unsuppress);
    add("POST", "/email/threads/:id/reply.json", reply);
    add("POST", "/email/labels.json", createLabel);
    add("GET", "/email/drafts.json", drafts);
    add("PATCH", "/email/drafts/:id.json", updateDraft);
    add("POST", "/email/drafts/:id/deliver.json", deliverDraft);
    add("DELETE", "/email/drafts/:id.json", deleteDraft);
    add("GET", "/email/attachments/:id", attachmentBytes);
}

} // namespace qm::demo
