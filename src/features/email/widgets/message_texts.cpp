/*
 * Turns message fields into the Spanish texts, file colours and highlighted runs that the mail
 * widgets show, keeping no message state between calls. Recipient entries are matched against the
 * mailbox address to choose between "mí" and a display name, and the to-line is joined from the
 * results. Search highlighting goes in two steps: the text is cut into runs first, and the runs
 * are escaped and tagged afterwards.
 */
#include "features/email/widgets/message_texts.h"

#include "core/models/email_text.h"
#include "features/email/widgets/mail_palette.h"

#include <QRegularExpression>

namespace qm {

namespace {

bool isMailbox(const QString& entry, const EmailAddress& mailbox)
{
    return emailOf(entry).toLower() == mailbox.address.toLower();
}

QString namesOf(const QStringList& entries)
{
    QStringList names;
    for (const QString& e : entries)
        names << displayNameOf(e);
    return names.join(QStringLiteral(", "));
}

// Lower case of each character on its own, so positions stay those of the text.
QString foldKeepingLength(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toLower();
    return out;
}

} // namespace

QString emailWho(const QString& entry, const EmailAddress& mailbox)
{
    return isMailbox(entry, mailbox) ? QStringLiteral("mí") : displayNameOf(entry);
}

QString emailToLine(const EmailMessage& m, const EmailAddress& mailbox)
{
    QString ccPart;
    if (!m.cc.isEmpty()) {
        QStringList who;
        for (const QString& c : m.cc)
            who << emailWho(c, mailbox);
        ccPart = QStringLiteral(", cc: ") + who.join(QStringLiteral(", "));
    }
    if (m.outbound)
        return QStringLiteral("para ") + (m.to.isEmpty() ? QStringLiteral("—") : namesOf(m.to)) + ccPart;
    // Incoming mail with the mailbox in To, or with an empty To, reads "para mí" and drops the
    // other To names: To [mailbox, Ana] with cc Luis gives "para mí, cc: Luis".
    const bool toMe = std::any_of(m.to.begin(), m.to.end(), [&](const QString& t) { return isMailbox(t, mailbox); });
    if (!m.to.isEmpty() && !toMe)
        return QStringLiteral("para ") + namesOf(m.to) + ccPart;
    return QStringLiteral("para mí") + ccPart;
}

QString emailStatusWord(const QString& status)
{
    if (status == QLatin1String("delivered"))
        return QStringLiteral("entregado");
    if (status == QLatin1String("deferred"))
        return QStringLiteral("reintentando");
    if (status == QLatin1String("bounced") || status == QLatin1String("dropped"))
        return QStringLiteral("no entregado");
    if (status == QLatin1String("spam"))
        return QStringLiteral("marcado como spam");
    // Any other status, an empty one included, ends here; the comparisons above are
    // case-sensitive.
    return QStringLiteral("enviado");
}

bool emailPaintsOwnColors(const QString& rawHtml)
{
    // The first alternative refuses a hyphen before "color", so "border-color:" alone does not
    // count; "background-color:" is caught by the last one.
    static const QRegularExpression paints(QStringLiteral("(?:[^-]|^)color\\s*:|bgcolor\\s*=|background(?:-color)?\\s*:"),
                                           QRegularExpression::CaseInsensitiveOption);
    return paints.match(rawHtml).hasMatch();
}

FileKind fileKind(const QString& fileName)
{
    // Only the last dot counts: "a.tar.gz" gives "gz" and falls through to the plain file glyph,
    // as does a name without a dot.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    static const QStringList sheets{QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv")};
    static const QStringList docs{QStringLiteral("doc"), QStringLiteral("docx"), QStringLiteral("txt")};
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("heic")};
    if (ext == QLatin1String("pdf"))
        return {FileKindGlyph::pdf, QColor::fromRgba(0xFFD93025)};
    if (sheets.contains(ext))
        return {FileKindGlyph::spreadsheet, QColor::fromRgba(0xFF188038)};
    if (docs.contains(ext))
        return {FileKindGlyph::document, QColor::fromRgba(0xFF1A73E8)};
    if (pictures.contains(ext))
        return {FileKindGlyph::picture, QColor::fromRgba(0xFFE37400)};
    if (ext == QLatin1String("zip") || ext == QLatin1String("rar"))
        return {FileKindGlyph::archive, mail::muted()};
    return {FileKindGlyph::file, mail::muted()};
}

QList<HighlightRun> highlightRuns(const QString& text, const QString& query)
{
    const QString q = query.trimmed().toLower();
    QString l = text.toLower();
    // Positions found in l are used to cut text, so both must have the same length; "İ", for one,
    // lower-cases to two characters.
    if (l.size() != text.size())
        l = foldKeepingLength(text);
    if (q.isEmpty() || !l.contains(q))
        return {HighlightRun{text, false}};
    QList<HighlightRun> runs;
    qsizetype p = 0;
    // With "Ana y ana" and query "ana": d=0 gives bold "Ana", p=3; d=6 gives plain " y " and bold
    // "ana", p=9, so no tail is left. Since q is not empty, p moves forward on each pass.
    for (qsizetype d = l.indexOf(q, p); d >= 0; d = l.indexOf(q, p)) {
        if (p < d)
            runs.append({text.mid(p, d - p), false});
        runs.append({text.mid(d, q.size()), true});
        p = d + q.size();
    }
    if (p < text.size())
        runs.append({text.mid(p), false});
    return runs;
}

QString highlightedHtml(const QString& text, const QString& query)
{
    QString out;
    // Escaping comes after the cut, so a query such as "amp" cannot match inside an entity.
    for (const auto& r : highlightRuns(text, query))
        out += r.bold ? QStringLiteral("<b>") + r.text.toHtmlEscaped() + QStringLiteral("</b>") : r.text.toHtmlEscaped();
    return out;
}

} // namespace qm
