/*
 * Turns the JSON of an opened mail thread into value records and derives from them the sender,
 * delivery state, preview text and applied labels. Parsing runs from the top: the thread reads its
 * mailbox, messages, labels and drafts, and each message reads its own attachments and deliveries.
 * A field of the wrong type either falls back or throws a RecordParseError. The derived values are
 * worked out from the fields at each call.
 */
#include "core/models/email_thread.h"

#include "core/models/email_record_rules.h"
#include "core/models/email_text.h"

#include <QRegularExpression>

namespace qm {

EmailDelivery EmailDelivery::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailDelivery");
    EmailDelivery d;
    d.to = r.anyAsText("to");
    d.status = r.anyAsText("status", QStringLiteral("sent"));
    d.reason = email::nonEmptyText(r, "reason");
    d.detail = email::nonEmptyText(r, "detail");
    d.canUnblock = r.trueOnly("can_unblock");
    return d;
}

EmailMessage EmailMessage::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailMessage");
    EmailMessage m;
    m.id = r.anyAsText("id");
    const boost::json::value* direction = r.value("direction");
    m.outbound = direction && direction->is_string() && direction->get_string() == "outbound";
    m.from = email::nonEmptyText(r, "from").value_or(QStringLiteral("(desconocido)"));
    m.fromName = email::nonEmptyText(r, "from_name");
    m.fromEmail = email::nonEmptyText(r, "from_email");
    m.to = r.textList("to");
    m.cc = r.textList("cc");
    // QString() equals any empty text, so this drops every "" from cc; `to` keeps its own.
    m.cc.removeAll(QString());
    m.bodyHtml = r.anyAsTextOrNone("body_html");
    m.bodyText = r.anyAsTextOrNone("body_text");
    m.sentAt = r.lenientDate("sent_at");
    m.attachments = r.recordList<EmailAttachment>("attachments");
    const boost::json::value* remote = r.value("remote_images");
    // A truth value from the server wins, even false. The HTML is scanned only when the key is
    // missing, null or of another type.
    m.remoteImages = remote && remote->is_bool() ? remote->get_bool() : hasRemoteImages(m.bodyHtml.value_or(QString()));
    m.deliveryNotice = r.trueOnly("delivery_notice");
    m.delivery = r.recordList<EmailDelivery>("delivery");
    return m;
}

QString EmailMessage::senderEmail() const
{
    return fromEmail ? *fromEmail : emailOf(from);
}

QString EmailMessage::senderName() const
{
    return fromName ? *fromName : displayNameOf(from);
}

// One failed recipient decides for the whole message, then one deferred; "Entregado" needs every
// entry delivered. So delivered and deferred give "Reintentando", while delivered and sent give
// none. An empty list gives none too, because allDelivered then starts false.
std::optional<QString> EmailMessage::deliveryStatus() const
{
    bool anyDeferred = false;
    bool allDelivered = !delivery.isEmpty();
    for (const auto& d : delivery) {
        if (d.failed())
            return QStringLiteral("No entregado");
        anyDeferred = anyDeferred || d.deferred();
        allDelivered = allDelivered && d.status == QLatin1String("delivered");
    }
    if (anyDeferred)
        return QStringLiteral("Reintentando");
    if (allDelivered)
        return QStringLiteral("Entregado");
    return std::nullopt;
}

QString EmailMessage::preview() const
{
    // Without the Unicode option \s matches ASCII blanks only, and no-break spaces from HTML would
    // stay.
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QString text = bodyText && !bodyText->trimmed().isEmpty() ? *bodyText : htmlReadableText(bodyHtml.value_or(QString()));
    text.replace(blanks, QStringLiteral(" "));
    return text.trimmed();
}

EmailThread EmailThread::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "EmailThread");
    EmailThread t;
    t.id = r.anyAsText("id");
    t.subject = email::subjectOf(r);
    t.state = r.anyAsText("state", QStringLiteral("inbox"));
    t.starred = r.trueOnly("starred");
    const boost::json::value* address = r.value("address");
    if (!address || !address->is_object())
        r.fail("address", "expected a map");
    // fail throws, so the value is a map from here on.
    t.address = r.parseItem<EmailAddress>(address->get_object(), "address", JsonReader::npos);
    t.addresses = r.recordList<EmailAddress>("addresses");
    t.messages = r.recordList<EmailMessage>("messages");
    t.labelIds = r.textList("label_ids");
    // These two readers are not given the thread's reader, so their errors get "EmailThread > "
    // put in front here.
    try {
        t.labels = EmailLabel::listFrom(r.value("labels"));
        t.drafts = EmailServerDraft::listFrom(r.value("drafts"));
    } catch (const RecordParseError& e) {
        throw e.within("EmailThread");
    }
    return t;
}

QList<EmailLabel> EmailThread::appliedLabels() const
{
    QList<EmailLabel> out;
    // Walking `labels` gives its order and passes over applied ids that have no label in it.
    for (const auto& l : labels)
        if (labelIds.contains(l.id))
            out << l;
    return out;
}

} // namespace qm
