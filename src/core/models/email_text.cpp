/*
 * Converts mail text between the forms the mail models need: quoted HTML for replies and forwards,
 * plain text from HTML and back, names and addresses out of header texts, and short labels for
 * sizes, times and avatars. Quoting builds on the other helpers here, which escape the header
 * fields, format the time and turn a plain body into HTML. The placeholder host is shared state
 * behind a mutex; hasRemoteImages reads it to exempt that host's images and keeps its own cached
 * pattern under a second mutex.
 */
#include "core/models/email_text.h"

#include "core/models/email_thread.h"
#include "core/models/spanish_dates.h"
#include "framework/html/html_fragment.h"

#include <QRegularExpression>

#include <mutex>

namespace qm {

namespace {

// A local static is built on first use, so the host can be read or set even while other globals
// are still being built.
std::mutex& hostMutex()
{
    static std::mutex m;
    return m;
}

// Every access happens with hostMutex() held, and the reference must not outlive that lock.
std::optional<QString>& hostOverride()
{
    static std::optional<QString> host;
    return host;
}

// The body quoted by replies and forwards: the HTML when it has any text,
// else the plain text turned into HTML.
QString quotedBody(const EmailMessage& m)
{
    if (m.bodyHtml && !m.bodyHtml->trimmed().isEmpty())
        return *m.bodyHtml;
    return plainTextToEmailHtml(m.bodyText.value_or(QString()));
}

QString escapeWithQuotes(const QString& text)
{
    // Quotes are replaced after escHtml; done before it, the "&" of "&quot;" would be escaped
    // again.
    QString out = escHtml(text);
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

} // namespace

QString mailImagePlaceholderHost()
{
    std::lock_guard lock(hostMutex());
    // The environment is read at most once, on the first call with no host set; later changes to
    // the variable have no effect. The text is returned by value, so it stays valid after the lock
    // ends.
    if (!hostOverride()) {
        const QString configured = qEnvironmentVariable("QUELMAR_MAIL_IMAGE_PLACEHOLDER_HOST").trimmed();
        hostOverride() = configured.isEmpty() ? QString::fromLatin1(kDefaultMailImagePlaceholderHost) : configured;
    }
    return *hostOverride();
}

void setMailImagePlaceholderHost(const QString& host)
{
    std::lock_guard lock(hostMutex());
    // An empty host is stored as a set value: it does not bring back the environment's host or the
    // default, and leaves hasRemoteImages with no host to exempt.
    hostOverride() = host.trimmed();
}

QString escHtml(const QString& text)
{
    QString out = text;
    // "&" must go first: after the others, the "&lt;" made from "<" would turn into "&amp;lt;".
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'<', QStringLiteral("&lt;"));
    out.replace(u'>', QStringLiteral("&gt;"));
    return out;
}

QString quotedReplyHtml(const EmailMessage& m)
{
    QString out = QStringLiteral("<br><div class=\"gmail_quote\">El ");
    out += formatEmailTime(m.sentAt);
    out += QStringLiteral(", ");
    out += escHtml(m.fromName.value_or(displayNameOf(m.from)));
    out += QStringLiteral(" &lt;");
    out += escHtml(m.fromEmail.value_or(emailOf(m.from)));
    out += QStringLiteral("&gt; escribió:<br><blockquote style=\"margin:0 0 0 .8ex;border-left:1px solid "
                          "#ccc;padding-left:1ex\">");
    // The body is already HTML, so it goes in as it is, while the sender's name and address above
    // are text and must be escaped.
    out += quotedBody(m);
    out += QStringLiteral("</blockquote></div>");
    return out;
}

// The subject comes from the caller and not from the message. A missing send time leaves the
// "Fecha" line empty, as formatEmailTime then gives no text.
QString forwardedHtml(const EmailMessage& m, const QString& subject)
{
    QString out = QStringLiteral("<br><div class=\"gmail_quote\">---------- Mensaje reenviado ---------<br>De: ");
    out += escHtml(m.senderName());
    out += QStringLiteral(" &lt;");
    out += escHtml(m.senderEmail());
    out += QStringLiteral("&gt;<br>Fecha: ");
    out += formatEmailTime(m.sentAt);
    out += QStringLiteral("<br>Asunto: ");
    out += escHtml(subject);
    out += QStringLiteral("<br>Para: ");
    out += escHtml(m.to.join(QStringLiteral(", ")));
    out += QStringLiteral("<br><br>");
    out += quotedBody(m);
    out += QStringLiteral("</div>");
    return out;
}

QString replySubject(const QString& subject)
{
    static const QRegularExpression re(QStringLiteral("^\\s*re:"), QRegularExpression::CaseInsensitiveOption |
                                                                QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = subject.trimmed();
    // An existing prefix in any case is kept and not doubled: " RE: Hola " gives "RE: Hola", and
    // "Hola" gives "Re: Hola".
    return re.match(subject).hasMatch() ? trimmed : QStringLiteral("Re: ") + trimmed;
}

QString forwardSubject(const QString& subject)
{
    // Accepts "fw:", "fwd:" and "rv:" as forward prefixes. A reply prefix is not one of them, so
    // "Re: Hola" becomes "Fwd: Re: Hola".
    static const QRegularExpression re(QStringLiteral("^\\s*(fwd?|rv):"), QRegularExpression::CaseInsensitiveOption |
                                                                QRegularExpression::UseUnicodePropertiesOption);
    const QString trimmed = subject.trimmed();
    return re.match(subject).hasMatch() ? trimmed : QStringLiteral("Fwd: ") + trimmed;
}

QString plainTextToEmailHtml(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression paragraphBreak(QStringLiteral("\\n\\s*\\n"),
                                                   QRegularExpression::UseUnicodePropertiesOption);
    QStringList parts;
    for (const QString& p : trimmed.split(paragraphBreak)) {
        // Escaping comes before the line breaks are turned into tags, or the new "<br>" would be
        // escaped as well.
        QString para = escapeWithQuotes(p.trimmed());
        para.replace(u'\n', QStringLiteral("<br>"));
        parts << QStringLiteral("<div>") + para + QStringLiteral("</div>");
    }
    // An empty line between paragraphs becomes a div of its own: "a", a blank line and "b" give
    // three divs, which htmlToPlainText turns back into the same text.
    return parts.join(QStringLiteral("<div><br></div>"));
}

QString htmlTextContent(const QString& html)
{
    const std::string text = html::Fragment::parse(html).textContent();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString htmlReadableText(const QString& html)
{
    const std::string text = html::Fragment::parse(html).readableText();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString htmlToPlainText(const QString& html)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blockEnd(QStringLiteral("</(div|p|li|h[1-6]|blockquote)>"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    QString s = html;
    // Line breaks are put in while the tags are still there, since the text content no longer
    // shows where a tag stood.
    s.replace(br, QStringLiteral("\n"));
    s.replace(blockEnd, QStringLiteral("\n"));
    QString text = htmlTextContent(s);
    // Nested or empty blocks leave runs of breaks; three or more shrink to two, which is one empty
    // line.
    text.replace(manyBreaks, QStringLiteral("\n\n"));
    return text.trimmed();
}

QStringList splitRecipients(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList out;
    for (const QString& piece : text.split(separators)) {
        const QString p = piece.trimmed();
        // This test also drops the empty pieces that separators at either end of the text leave.
        if (p.contains(u'@'))
            out << p;
    }
    return out;
}

namespace {

// Address texts are read up to this length: a real one ("Name" <address>)
// is far shorter, and a header written to be long costs no more than this.
constexpr qsizetype kMaxAddressText = 4096;

// Both stay -1 when no address is found, so callers test open alone.
struct AngleAddress {
    qsizetype open = -1; // the '<'
    qsizetype close = -1; // the '>' that ends it
};

// The first "<...>" with something inside, by one scan from `from`.
AngleAddress firstAngleAddress(QStringView s, qsizetype from)
{
    // In "<><x>" the "<" at 0 is skipped and the result is 2 and 4. The search for ">" runs at
    // most once, since either outcome returns, so the cost grows only with the length.
    for (qsizetype lt = s.indexOf(u'<', from); lt >= 0; lt = s.indexOf(u'<', lt + 1)) {
        if (lt + 1 < s.size() && s[lt + 1] == u'>')
            continue; // "<>" holds nothing
        const qsizetype gt = s.indexOf(u'>', lt + 1);
        if (gt < 0)
            return {}; // no later '<' has a '>' after it either
        return {lt, gt};
    }
    return {};
}

} // namespace

QString emailOf(const QString& text)
{
    const QStringView s = QStringView(text).left(kMaxAddressText);
    const AngleAddress a = firstAngleAddress(s, 0);
    // For "Ana <xyz>" open is 4 and close is 8, so the 3 characters from 5 are taken. Without a
    // bracketed part the whole text, up to the length limit, is the address.
    return (a.open >= 0 ? s.mid(a.open + 1, a.close - a.open - 1) : s).trimmed().toString();
}

QString displayNameOf(const QString& text)
{
    // Blanks, an optional quote, the name (no quote or '<' in it), an
    // optional quote, blanks, then "<address>": read in one pass.
    const QStringView s = QStringView(text).left(kMaxAddressText);
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    if (i < s.size() && s[i] == u'"')
        ++i;
    const qsizetype nameStart = i;
    while (i < s.size() && s[i] != u'"' && s[i] != u'<')
        ++i;
    const qsizetype nameEnd = i;
    if (i < s.size() && s[i] == u'"') {
        ++i;
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    if (i < s.size() && s[i] == u'<') {
        const AngleAddress a = firstAngleAddress(s, i);
        // With "<>" at this place the address found lies further on or nowhere, so the name before
        // it is not accepted and emailOf decides.
        if (a.open == i) {
            const QStringView name = s.mid(nameStart, nameEnd - nameStart).trimmed();
            if (!name.isEmpty())
                return name.toString();
        }
    }
    return emailOf(text);
}

QString formatBytes(std::optional<qint64> count)
{
    // Unknown, zero and negative sizes all give an empty text. Above that, 1536 gives "2 KB" by
    // rounding and 1572864 gives "1.5 MB".
    if (!count || *count <= 0)
        return {};
    const qint64 n = *count;
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" B");
    if (n < 1024 * 1024)
        return QString::number(qRound64(double(n) / 1024.0)) + QStringLiteral(" KB");
    return QString::number(double(n) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString avatarInitial(const QString& name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane takes two code units; cutting between them would leave
    // half a character.
    const qsizetype len = t.at(0).isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate() ? 2 : 1;
    return t.left(len).toUpper();
}

QRgb avatarColor(const QString& key)
{
    static const QRgb palette[12] = {0xFF1A73E8, 0xFFD93025, 0xFF188038, 0xFFE37400, 0xFF9334E6, 0xFF00897B,
                                     0xFFC5221F, 0xFF5F6368, 0xFF1967D2, 0xFFB06000, 0xFF7B1FA2, 0xFF0D652D};
    quint64 hash = 0;
    // The mask keeps the hash within 31 bits, so the product cannot overflow. "ab" gives 97, then
    // 97 * 31 + 98 = 3105, and 3105 % 12 picks entry 9. Case does not change the colour.
    for (const QChar c : key.toLower())
        hash = (hash * 31 + c.unicode()) & 0x7FFFFFFFu;
    return palette[hash % 12];
}

// Shifts the clock back five hours, and the result is still marked as UTC. Use it only to read
// date and time fields: as a point in time it is five hours off.
QDateTime toBogota(const QDateTime& time)
{
    return time.toUTC().addSecs(-18000);
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString mailListTime(const std::optional<QDateTime>& time)
{
    return mailListTime(time, QDateTime::currentDateTimeUtc());
}

QString mailListTime(const std::optional<QDateTime>& time, const QDateTime& now)
{
    if (!time || !time->isValid())
        return {};
    const QDateTime t = toBogota(*time);
    const QDateTime n = toBogota(now);
    const QDate d = t.date();
    // Both times are shifted before their dates are compared, so "today" follows the Bogota day:
    // 03:00 UTC still belongs to the day before.
    if (d == n.date())
        return twoDigits(t.time().hour()) + u':' + twoDigits(t.time().minute());
    if (d.year() == n.date().year())
        return QString::number(d.day()) + u' ' + spanishMonthAbbreviation(d.month());
    // The second remainder keeps the result from 0 to 99 for negative years too: -5 gives 95, and
    // 2007 gives 07.
    return twoDigits(d.day()) + u'/' + twoDigits(d.month()) + u'/' + twoDigits(((d.year() % 100) + 100) % 100);
}

QString formatEmailTime(const std::optional<QDateTime>& time)
{
    if (!time || !time->isValid())
        return {};
    const QDateTime t = toBogota(*time);
    const QDate d = t.date();
    return QString::number(d.day()) + u' ' + spanishMonthAbbreviation(d.month()) + u' ' + QString::number(d.year()) +
           QStringLiteral(", ") + twoDigits(t.time().hour()) + u':' + twoDigits(t.time().minute());
}

bool hasRemoteImages(const QString& html)
{
    // The host is read before cacheMutex is taken, so the two locks are never held together.
    const QString host = mailImagePlaceholderHost();
    static std::mutex cacheMutex;
    static QString cachedHost;
    static QRegularExpression cached;
    QRegularExpression re;
    {
        std::lock_guard lock(cacheMutex);
        // The pattern is rebuilt on first use and whenever the host has changed.
        if (!cached.isValid() || cached.pattern().isEmpty() || cachedHost != host) {
            QString pattern = QStringLiteral("<img[^>]+src=[\"']?https?://");
            if (!host.isEmpty())
                pattern += QStringLiteral("(?!") + QRegularExpression::escape(host) + QStringLiteral("/)");
            cached = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
            cachedHost = host;
        }
        // The copy lets the match, which may be long, run outside the lock.
        re = cached;
    }
    return re.match(html).hasMatch();
}

} // namespace qm
