/*
 * Pure rules over values, with no widgets and no I/O. Typed text goes through splitTyped, whose
 * finished part is parsed by recipientEntries and stored by RecipientRow as addresses, while the
 * unfinished part stays as typed text. RecipientRow is the only type here that keeps state between
 * calls; display names live outside it, in a caller's hash keyed by lower-cased address. The
 * remaining functions build results from their arguments alone: suggestions, sender choice, the
 * outgoing quote, the checks before sending, the draft snapshot and the file list.
 */
#include "features/email/state/compose_rules.h"

#include "core/models/email_text.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

// QChar::isSpace also accepts non-ASCII spaces such as the no-break space. The `blanks` expression
// in recipientEntries uses Unicode properties for the same reason, so both ways of finding words
// treat pasted text alike.
bool isBlank(QChar c)
{
    return c.isSpace();
}

// hardPieces and splitTyped both rely on this, so a character that ends a piece while typing also
// splits it when parsed.
bool isHardSeparator(QChar c)
{
    return c == u',' || c == u';';
}

// Pieces of a text at commas and semicolons that stand outside angle brackets.
QStringList hardPieces(const QString& text)
{
    QStringList out;
    QString piece;
    // Counts open angle brackets. A ">" without an opener is ignored, so the depth never goes
    // below zero; after an unclosed "<" no further separator splits.
    int depth = 0;
    for (QChar c : text) {
        if (c == u'<')
            ++depth;
        else if (c == u'>' && depth > 0)
            --depth;
        if (depth == 0 && isHardSeparator(c)) {
            out << piece;
            piece.clear();
            continue;
        }
        piece += c;
    }
    out << piece;
    return out;
}

// The common gate for parsed addresses: an entry without "@" is dropped silently. Duplicates pass
// through here and are caught later by RecipientRow::add.
void appendEntry(QList<RecipientEntry>& out, RecipientEntry e)
{
    e.address = e.address.trimmed();
    if (e.address.contains(u'@'))
        out << e;
}

} // namespace

QList<RecipientEntry> recipientEntries(const QString& text)
{
    // The first group is greedy and the second excludes brackets, so the last pair holds the
    // address: "A <x> <b@c>" gives the name "A <x>" and the address "b@c". The dot must match
    // newlines for a name pasted over two lines to be recognised.
    static const QRegularExpression named(QStringLiteral("^(.*)<([^<>]*)>\\s*$"),
                                          QRegularExpression::UseUnicodePropertiesOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QList<RecipientEntry> out;
    for (const QString& raw : hardPieces(text)) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty())
            continue;
        const auto m = named.match(piece);
        // Brackets without an "@" inside don't make a named entry; such a piece goes on to the
        // word-by-word branch below.
        if (m.hasMatch() && m.captured(2).contains(u'@')) {
            QString name = m.captured(1).trimmed();
            // The size test keeps a lone quote mark from counting as both the opening and the
            // closing one.
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2).trimmed();
            appendEntry(out, {m.captured(2), name});
            continue;
        }
        for (const QString& word : piece.split(blanks, Qt::SkipEmptyParts))
            appendEntry(out, {emailOf(word), QString()});
    }
    return out;
}

TypedSplit splitTyped(const QString& text)
{
    TypedSplit out;
    const bool anySeparator =
        std::any_of(text.begin(), text.end(), [](QChar c) { return isBlank(c) || isHardSeparator(c); });
    if (!anySeparator) {
        out.rest = text;
        return out;
    }
    // Find where the last piece ends: after a comma or semicolon, or after a
    // blank that follows a word holding an "@", all outside angle brackets.
    int depth = 0;
    int cut = -1; // index just past the last end
    int wordStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            ++depth;
        else if (c == u'>' && depth > 0)
            --depth;
        if (depth > 0)
            continue;
        if (isHardSeparator(c)) {
            cut = i + 1;
            wordStart = i + 1;
        } else if (isBlank(c)) {
            const QString word = text.mid(wordStart, i - wordStart);
            if (word.contains(u'@'))
                cut = i + 1;
            wordStart = i + 1;
        }
    }
    if (cut < 0) {
        out.rest = text;
        return out;
    }
    out.committed = recipientEntries(text.left(cut));
    QString rest = text.mid(cut);
    // The separators that follow an end belong to it.
    qsizetype lead = 0;
    while (lead < rest.size() && (isBlank(rest[lead]) || isHardSeparator(rest[lead])))
        ++lead;
    out.rest = rest.mid(lead);
    return out;
}

RecipientRow::RecipientRow(QString label, const std::optional<QString>& initial, QHash<QString, QString>* names)
    : label_(std::move(label))
{
    take(recipientEntries(initial.value_or(QString())), names);
}

void RecipientRow::take(const QList<RecipientEntry>& entries, QHash<QString, QString>* names)
{
    for (const RecipientEntry& e : entries) {
        // The name is recorded even when add then refuses the address as a duplicate, so a later
        // entry can supply or replace the name of an existing chip.
        if (names && !e.name.isEmpty() && e.name != e.address)
            names->insert(e.address.toLower(), e.name);
        add(e.address);
    }
}

QStringList RecipientRow::all() const
{
    QStringList out = addresses_;
    // Parses the typed text without committing it, so the row itself is unchanged. Checking
    // against the growing list also removes repeats within the typed text.
    for (const RecipientEntry& e : recipientEntries(typed_))
        if (!out.contains(e.address))
            out << e.address;
    return out;
}

bool RecipientRow::add(const QString& address)
{
    if (address.isEmpty() || addresses_.contains(address))
        return false;
    addresses_ << address;
    return true;
}

void RecipientRow::removeAddress(const QString& address)
{
    addresses_.removeAll(address);
}

void RecipientRow::setTyped(const QString& text, QHash<QString, QString>* names)
{
    const TypedSplit split = splitTyped(text);
    take(split.committed, names);
    typed_ = split.rest;
}

void RecipientRow::commit(QHash<QString, QString>* names)
{
    const QString t = typed_.trimmed();
    if (!t.contains(u'@'))
        return;
    take(recipientEntries(t), names);
    typed_.clear();
}

QList<RecipientEntry> composeSuggestions(const QString& typed, const QList<RecipientEntry>& serverMatches,
                                         const QList<RecipientEntry>& inboxContacts, const QSet<QString>& taken)
{
    QList<RecipientEntry> out;
    const QString lower = typed.trimmed().toLower();
    if (lower.isEmpty())
        return out;
    QSet<QString> seen;
    // The order of the sources matters: an address found in both is taken from the server's
    // matches, and inbox contacts only fill the places left.
    for (const QList<RecipientEntry>* source : {&serverMatches, &inboxContacts}) {
        for (const RecipientEntry& e : *source) {
            if (out.size() >= 8)
                return out;
            // Lower-cased for comparison only; the entry returned keeps its own spelling. `taken`
            // must already be lower-cased or its addresses won't be recognised.
            const QString address = e.address.toLower();
            if (taken.contains(address) || seen.contains(address))
                continue;
            if (address.contains(lower) || e.name.toLower().contains(lower)) {
                seen.insert(address);
                out << e;
            }
        }
    }
    return out;
}

QList<RecipientEntry> inboxContactsOf(const QList<EmailThreadSummary>& threads)
{
    QList<RecipientEntry> out;
    QSet<QString> seen;
    for (const EmailThreadSummary& t : threads) {
        if (!t.fromEmail || t.fromEmail->isEmpty())
            continue;
        const QString address = t.fromEmail->toLower();
        if (seen.contains(address))
            continue;
        seen.insert(address);
        const QString name = t.fromName && !t.fromName->isEmpty() ? *t.fromName : *t.fromEmail;
        out << RecipientEntry{address, name};
    }
    return out;
}

QList<RecipientEntry> contactEntries(const QHash<QString, QString>& contacts)
{
    QList<RecipientEntry> out;
    for (auto it = contacts.constBegin(); it != contacts.constEnd(); ++it)
        out << RecipientEntry{it.key(), it.value()};
    // QHash iterates in no defined order, so without sorting the same answer could be listed
    // differently each time.
    std::sort(out.begin(), out.end(), [](const RecipientEntry& a, const RecipientEntry& b) { return a.address < b.address; });
    return out;
}

QList<EmailAddress> composeSenders(const QList<EmailAddress>& mailboxes, const std::optional<QString>& preselected)
{
    QList<EmailAddress> out;
    for (const EmailAddress& m : mailboxes)
        if (!m.system || (preselected && m.id == *preselected))
            out << m;
    return out.isEmpty() ? mailboxes : out;
}

QList<QPair<QString, QList<EmailAddress>>> senderGroups(const QList<EmailAddress>& senders)
{
    const auto domainOf = [](const EmailAddress& m) {
        const qsizetype at = m.address.lastIndexOf(u'@');
        return at < 0 ? m.address : m.address.mid(at + 1);
    };
    QList<QPair<QString, QList<EmailAddress>>> groups;
    for (const EmailAddress& m : senders) {
        const QString domain = domainOf(m);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == domain; });
        if (it == groups.end())
            groups.append({domain, {m}});
        else
            it->second << m;
    }
    // QString's operator< compares code units, as the order asks.
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The sort is stable, so mailboxes with equal local parts keep the order in which they were
    // passed.
    for (auto& g : groups)
        std::stable_sort(g.second.begin(), g.second.end(),
                         [](const EmailAddress& a, const EmailAddress& b) { return a.localPart() < b.localPart(); });
    return groups;
}

std::optional<EmailAddress> composeSender(const QList<EmailAddress>& senders, const std::optional<QString>& chosen)
{
    if (senders.isEmpty())
        return std::nullopt;
    // A chosen id that is no longer among the senders falls through to the first one instead of
    // giving none.
    if (chosen)
        for (const EmailAddress& m : senders)
            if (m.id == *chosen)
                return m;
    return senders.first();
}

std::optional<QString> composeQuoteOut(ComposeMode mode, const std::optional<QString>& quoteHtml,
                                       const std::optional<QString>& editedQuote)
{
    // An absent edit and an empty one differ: absent sends the original HTML untouched, while an
    // edit whose HTML comes out empty removes the quote.
    if (!editedQuote)
        return quoteHtml;
    const QString h = plainTextToEmailHtml(*editedQuote);
    if (h.isEmpty())
        return std::nullopt;
    if (mode == ComposeMode::reply)
        return QStringLiteral("<br><div class=\"gmail_quote\"><blockquote style=\"margin:0 0 0 .8ex;border-left:1px "
                              "solid #ccc;padding-left:1ex\">") +
               h + QStringLiteral("</blockquote></div>");
    return QStringLiteral("<br><div class=\"gmail_quote\">") + h + QStringLiteral("</div>");
}

std::optional<QString> composeCheck(const ComposeCheckInput& in)
{
    if (!in.hasSender)
        return QStringLiteral("Elige una dirección de envío válida.");
    if (in.to.isEmpty())
        return QStringLiteral("Indica al menos un destinatario válido.");
    // The body is judged by its converted HTML. A forward may go with no text, as may a message
    // with files, whether local or already on the server draft.
    if (plainTextToEmailHtml(in.body).isEmpty() && in.files.isEmpty() && in.mode != ComposeMode::forward &&
        !in.serverDraftHasAttachments)
        return QStringLiteral("El mensaje está vacío.");
    return EmailOutgoingFile::problem(in.files);
}

bool composeHasContent(const QString& body, int fileCount, bool isReply, const QStringList& to, const QString& subject)
{
    if (!body.trimmed().isEmpty() || fileCount > 0)
        return true;
    if (isReply)
        return false;
    return !to.isEmpty() || !subject.trimmed().isEmpty();
}

QString composeServerState(const QStringList& to, const QStringList& cc, const QStringList& bcc, const QString& subject,
                           const QString& body, const std::optional<QString>& editedQuote, int fileCount)
{
    const QString comma = QStringLiteral(",");
    return QStringList{to.join(comma), cc.join(comma), bcc.join(comma), subject.trimmed(), body.trimmed(),
                       editedQuote.value_or(QString()), QString::number(fileCount)}
        .join(u'|');
}

FilePick composeAddFiles(const QList<EmailOutgoingFile>& current, const QList<EmailOutgoingFile>& picked)
{
    FilePick out;
    QList<EmailOutgoingFile> next = current;
    // Compares with the growing list, so a path picked twice in one go is attached once.
    for (const EmailOutgoingFile& f : picked)
        if (std::none_of(next.begin(), next.end(), [&](const EmailOutgoingFile& x) { return x.path == f.path; }))
            next << f;
    out.problem = EmailOutgoingFile::problem(next);
    // All or nothing: if the combined list has a problem, none of the picked files is added and
    // the current ones are returned.
    out.files = out.problem ? current : next;
    return out;
}

} // namespace qm
