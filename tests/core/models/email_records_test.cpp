/*
 * Pins the parsing of mail records and the texts and limits derived from them, from inbox rows
 * down to messages, attachments, drafts and outgoing files. Parsing is lenient about some values
 * and strict about the shape of others, and both sides are checked. Derived results such as the
 * sender line, preview, unread count and delivery status are computed from parsed fields by
 * methods, so most tests parse a small document and then call those methods. The last test covers
 * plain values: list queries, folders, compose modes and the error type.
 */
#include "core/models/email_records.h"
#include "core/models/email_thread.h"
#include "core/models/email_values.h"

#include "model_test_util.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace qm;
using qm::test::obj;
using qm::test::parseFailure;

TEST(EmailRecords, SummaryFieldsDefaultsAndDerivedTexts)
{
    // A numeric id is accepted here and turned into text, unlike Card.id, which rejects it. A
    // subject of blanks counts as missing and gets the placeholder.
    const auto blank = EmailThreadSummary::fromJson(obj(R"({"id":7,"subject":"   "})"));
    EXPECT_EQ(blank.id, "7");
    EXPECT_EQ(blank.subject, "(sin asunto)");
    EXPECT_EQ(blank.state, "inbox");
    EXPECT_EQ(blank.senderLine(), "(desconocido)");
    EXPECT_TRUE(blank.onlyMe()) << "no senders at all";
    EXPECT_FALSE(blank.toLine());

    const auto t = EmailThreadSummary::fromJson(obj(R"({
        "id":"t1","subject":"  Hola  ","message_count":3.9,"attachments":["a.pdf","b.png","c.zip"],
        "senders":["Laura Pérez","marta@tienda.test"],"participants":["Laura@Cliente.TEST"],
        "sent_to":["Compras Globex <compras@globex.test>","ana@acme.test"],"unread":"yes","starred":true,
        "from_name":"","from_email":"laura@cliente.test","state":"archived","last_message_at":"2025-01-05T14:05:00Z"})"));
    EXPECT_EQ(t.subject, "  Hola  ") << "a subject with text keeps its blanks";
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(t.messageCount, 3);
    EXPECT_EQ(t.attachmentCount, 3) << "counted from the names when the key is missing";
    // With more than one sender each is shortened: a name to its first word, a bare address to the
    // part before the @.
    EXPECT_EQ(t.senderLine(), "Laura, marta");
    EXPECT_EQ(t.participants, QStringList{"laura@cliente.test"});
    // Recipients are shortened in the same way after any address in angle brackets is dropped, so
    // "Compras Globex" becomes "Compras".
    EXPECT_EQ(t.toLine(), QString("Para: Compras, ana"));
    EXPECT_FALSE(t.unread) << "only the boolean true is a flag";
    // An empty from_name reads as none, so a caller can fall back on the address with a plain
    // presence test.
    EXPECT_FALSE(t.fromName);
    EXPECT_FALSE(t.onlyMe());
    EXPECT_TRUE(t.archived());
    ASSERT_TRUE(t.lastMessageAt);
    EXPECT_EQ(t.lastMessageAt->toUTC().time().hour(), 14);

    const auto one = EmailThreadSummary::fromJson(obj(R"({"id":"t","senders":["Laura Pérez"],"attachment_count":1})"));
    EXPECT_EQ(one.senderLine(), "Laura Pérez") << "a single sender is shown whole";
    EXPECT_EQ(one.attachmentCount, 1);
    EXPECT_TRUE(EmailThreadSummary::fromJson(obj(R"({"senders":["yo","yo"]})")).onlyMe());

    // The arguments are starred, then unread. The source is starred and read, so both flags flip
    // and swapped arguments would fail the next two checks.
    const auto copy = t.copyWith(false, true);
    EXPECT_FALSE(copy.starred);
    EXPECT_TRUE(copy.unread);
    EXPECT_EQ(copy.attachments, t.attachments);
}

TEST(EmailRecords, WrongTypesFailTheWholeParse)
{
    // A wrong container or number type rejects the record as a whole. This differs from flags,
    // where the text "yes" simply reads as false.
    const char* bad[] = {
        R"({"message_count":"3"})",     // a number field holding text
        R"({"attachments":{"a":1}})",   // a list field holding a map
        R"({"label_ids":"l1"})",
    };
    // parseFailure gives the error text, and an empty text means that the parse succeeded.
    for (const char* json : bad)
        EXPECT_NE(parseFailure<EmailThreadSummary>(json), "") << json;
    // Contrast this with labels and drafts below: a stray number among the inbox threads is fatal,
    // while there it is skipped.
    EXPECT_NE(parseFailure<EmailInbox>(R"({"threads":[{"id":"1"},7]})"), "") << "an object list holding a non-object";
    EXPECT_NE(parseFailure<EmailThread>(R"({"id":"t","messages":[]})"), "") << "a thread needs its mailbox";
    // An address given as plain text is refused too; the mailbox has to be an object.
    EXPECT_NE(parseFailure<EmailThread>(R"({"id":"t","address":"ventas@acme.test"})"), "");
    EXPECT_EQ(parseFailure<EmailThread>(R"({"id":"t","address":{"id":"a"},"labels":[1,{"id":"l"}],"drafts":[null]})"),
              "")
        << "labels and drafts skip elements that are not objects";
    // Both spellings of the key are given with unusable values, and neither makes the record fail.
    EXPECT_EQ(parseFailure<EmailThreadSummary>(R"({"last_message_at":"not a date","lastMessageAt":5})"), "")
        << "dates are lenient";
}

TEST(EmailRecords, InboxCountsMailboxesAndLabels)
{
    const auto in = EmailInbox::fromJson(obj(R"({
        "addresses":[{"id":"a1","address":"ventas@acme.test","labels":[{"id":"l1","name":"Clientes","color":"blue"},
                                                                      {"id":"l2","name":"Viejo"}]},
                     {"id":"a2","address":"Abuse@acme.test","labels":[{"id":"l2","name":"Nuevo","color":"pink"}]},
                     {"id":"a3","address":"todo@acme.test","catch_all":true,"system":false}],
        "threads":[{"id":"1","unread":true,"address_id":"a1"},{"id":"2","unread":true,"state":"archived","address_id":"a1"},
                   {"id":"3","unread":true,"address_id":"a2"},{"id":"4","address_id":"a1"}],
        "has_more":true,"drafts_count":2})"));
    EXPECT_TRUE(in.hasMore);
    EXPECT_EQ(in.draftsCount, 2);
    EXPECT_FALSE(in.unreadCounts);
    // Rows 1, 2 and 3 are unread and row 2 is archived, which leaves two. For mailbox a1 only row
    // 1 remains.
    EXPECT_EQ(in.unreadFor(), 2) << "unread, not archived rows";
    EXPECT_EQ(in.unreadFor(QString("a1")), 1);
    EXPECT_TRUE(in.hasMail("zzz")) << "every mailbox has mail without mailbox_threads";
    EXPECT_TRUE(in.addresses[1].system) << "abuse@ in any case is a system mailbox";
    EXPECT_FALSE(in.addresses[2].system) << "a boolean false wins over catch_all";
    EXPECT_EQ(in.addresses[2].mailboxLabel(), "catch-all");
    // Label l2 occurs in two mailboxes. The map is filled in mailbox order, so the entry from a2
    // replaces "Viejo".
    const auto labels = in.labelsById();
    EXPECT_EQ(labels.value("l2").name, "Nuevo") << "a later label of the same id wins";
    EXPECT_EQ(labels.value("l1").swatch(), 0xFF1A73E8u);
    EXPECT_EQ(labels.value("l2").swatch(), 0xFF5F6368u) << "unknown colours are gray";
    EXPECT_EQ(in.addressById("a2")->id, "a2");
    EXPECT_FALSE(in.addressById("nope"));

    const auto counted = EmailInbox::fromJson(obj(R"({"unread_counts":{"a1":3,"a2":null,"7":2},
        "mailbox_threads":{"a1":5,"a2":0},"threads":[{"id":"1","unread":true}]})"));
    // When unread_counts is present it replaces counting rows: 3 + 0 for null + 2 is 5. Adding the
    // unread row as well would give 6.
    EXPECT_EQ(counted.unreadFor(), 5);
    EXPECT_EQ(counted.unreadFor(QString("a2")), 0);
    EXPECT_EQ(counted.unreadFor(QString("7")), 2);
    EXPECT_EQ(counted.threadsFor("a1"), 5);
    // Mailbox a2 has zero threads and a null unread count, so it has no mail. Mailbox 7 is missing
    // from mailbox_threads but has two unread.
    EXPECT_FALSE(counted.hasMail("a2"));
    EXPECT_TRUE(counted.hasMail("7")) << "unread mail counts as mail";
    EXPECT_FALSE(EmailInbox::fromJson(obj(R"({"unread_counts":[1,2]})")).unreadCounts) << "not a map: none";
}

TEST(EmailRecords, MessageSenderDeliveryAndPreview)
{
    const auto m = EmailMessage::fromJson(obj(R"({"id":"m","direction":"outbound","from":"",
        "to":["a@x.test",""],"cc":["","b@x.test"],"body_html":"<p>Hola&nbsp;<b>mundo</b></p>\n<p> otra </p>",
        "body_text":"   "})"));
    EXPECT_TRUE(m.outbound);
    EXPECT_EQ(m.from, "(desconocido)");
    // The two recipient lists differ: empty texts stay in to and are dropped from cc, so positions
    // in cc need not match the JSON.
    EXPECT_EQ(m.to.size(), 2) << "to keeps empty texts";
    EXPECT_EQ(m.cc, QStringList{"b@x.test"});
    // body_text holds only blanks, so the preview comes from the HTML. The expected text is
    // written with a no-break space that is then replaced, which shows that the preview must
    // contain an ordinary space.
    EXPECT_EQ(m.preview(), QString::fromUtf8("Hola\u00a0mundo otra").replace(QChar(0xa0), u' '));
    EXPECT_FALSE(m.remoteImages);

    // Blocks and line breaks keep their words apart; inline markup joins
    // nothing; entities read as their characters.
    const struct {
        const char* html;
        const char* preview;
    } previews[] = {
        {"<p>Hola equipo,</p><p>Les comparto la propuesta.</p><div>Haz clic aquí.</div>"
         "<table><tr><td>Confirma tu clave:</td><td><a href='#'>Enviar</a></td></tr></table><p>Saludos,<br>Laura</p>",
         "Hola equipo, Les comparto la propuesta. Haz clic aquí. Confirma tu clave: Enviar Saludos, Laura"},
        {"<ul><li>uno</li><li>dos</li></ul><h2>Tres</h2>cuatro", "uno dos Tres cuatro"},
        {"pa<b>la</b><i>bra</i> <span>sola</span>", "palabra sola"},
        {"<blockquote>Laura P&eacute;rez &lt;laura@cliente.test&gt; escribi&oacute;:</blockquote>",
         "Laura Pérez <laura@cliente.test> escribió:"},
    };
    for (const auto& p : previews) {
        // The object is built directly instead of parsed from text, so quotes inside the HTML need
        // no escaping.
        boost::json::object o{{"id", "m"}, {"body_html", p.html}};
        EXPECT_EQ(EmailMessage::fromJson(o).preview(), QString::fromUtf8(p.preview)) << p.html;
    }

    // body_text has content here and therefore wins over the HTML. Its ends are trimmed and inner
    // runs of blanks shrink to one space.
    const auto named = EmailMessage::fromJson(obj(R"({"from":"\"Laura Pérez\" <laura@cliente.test>",
        "body_html":"<img alt=x src='https://cdn.test/a.png'>","body_text":"  Texto   plano \n"})"));
    EXPECT_EQ(named.senderName(), "Laura Pérez");
    EXPECT_EQ(named.senderEmail(), "laura@cliente.test");
    EXPECT_TRUE(named.remoteImages) << "derived from the HTML when the answer does not say";
    EXPECT_EQ(named.preview(), "Texto plano");
    // An explicit false in the JSON wins over the remote image found in the HTML.
    EXPECT_FALSE(EmailMessage::fromJson(obj(R"({"body_html":"<img src='https://x/a.png'>","remote_images":false})"))
                     .remoteImages);

    struct Row {
        const char* delivery;
        std::optional<QString> status;
    };
    // The worst recipient decides. One bounced or dropped delivery gives "No entregado" even
    // beside a deferred one, and deferred outranks delivered. "Entregado" needs every recipient
    // delivered: sent plus delivered yields no status, as does an empty list.
    const Row rows[] = {
        {"[]", std::nullopt},
        {R"([{"to":"a","status":"sent"},{"to":"b","status":"delivered"}])", std::nullopt},
        {R"([{"to":"a","status":"delivered"},{"to":"b","status":"delivered"}])", QString("Entregado")},
        {R"([{"to":"a","status":"deferred"},{"to":"b","status":"delivered"}])", QString("Reintentando")},
        {R"([{"to":"a","status":"deferred"},{"to":"b","status":"bounced"}])", QString("No entregado")},
        {R"([{"to":"a","status":"dropped"}])", QString("No entregado")},
    };
    for (const Row& r : rows) {
        const auto msg = EmailMessage::fromJson(obj(std::string(R"({"delivery":)") + r.delivery + "}"));
        EXPECT_EQ(msg.deliveryStatus(), r.status) << r.delivery;
    }
    // A delivery without a status counts as sent, and an empty reason reads as none.
    const auto d = EmailDelivery::fromJson(obj(R"({"to":"x@y.test","reason":"","can_unblock":true})"));
    EXPECT_EQ(d.status, "sent");
    EXPECT_FALSE(d.reason);
    EXPECT_TRUE(d.canUnblock);
}

TEST(EmailRecords, AttachmentPreviewLimits)
{
    struct Row {
        const char* json;
        bool previewable;
    };
    // The size limit is inclusive: 8 * 1024 * 1024 = 8388608 passes and one byte more fails, while
    // a missing size is no obstacle. The content type is compared without case or parameters. The
    // file extension is consulted only if the type is missing or empty, so foto.png declared as a
    // PDF stays without preview. SVG is refused although it is an image type, and a missing or
    // empty url rules a preview out.
    const Row rows[] = {
        {R"({"url":"/a","size":8388608,"content_type":"IMAGE/PNG; name=x"})", true},
        {R"({"url":"/a","size":8388609,"content_type":"image/png"})", false},
        {R"({"url":"/a","filename":"FOTO.JPG"})", true},
        {R"({"url":"/a","filename":"foto.jpeg","content_type":""})", true},
        {R"({"url":"/a","filename":"foto.png","content_type":"application/pdf"})", false},
        {R"({"url":"/a","content_type":"image/svg+xml"})", false},
        {R"({"url":"","filename":"a.png"})", false},
        {R"({"filename":"a.png"})", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(EmailAttachment::fromJson(obj(r.json)).previewable(), r.previewable) << r.json;
    EXPECT_EQ(EmailAttachment::fromJson(obj("{}")).filename, "adjunto");
}

TEST(EmailRecords, ServerDraftsTextsQuotesAndRevisions)
{
    // This text marks where the forwarded quote starts. Whatever precedes it is the user's
    // editable text, and the quote runs from the marker itself onwards.
    const std::string marker = "<br><div>---------- Mensaje reenviado ----------";
    const auto onlyQuote = EmailServerDraft::fromJson(
        obj(R"({"id":"d","kind":"forward","body_text":"texto viejo","body_html":")" + marker + R"(<br>De: X</div>"})"));
    // Nothing stands before the marker, so the editable text is empty. Falling back on body_text
    // would put old text into the editor.
    EXPECT_EQ(onlyQuote.editableText(), "") << "not the body_text";
    ASSERT_TRUE(onlyQuote.quoteHtml());
    EXPECT_TRUE(onlyQuote.quoteHtml()->startsWith(QString::fromStdString(marker)));

    const auto withText = EmailServerDraft::fromJson(
        obj(R"({"kind":"forward","body_html":"<div>Mira esto</div><div>y esto</div>)" + marker + R"(</div>"})"));
    // Blocks become separate lines for editing, whereas the preview joins the same words with a
    // space.
    EXPECT_EQ(withText.editableText(), "Mira esto\ny esto");
    EXPECT_EQ(withText.preview(), "Mira esto y esto");

    // The header words are there, but not the exact line break and plain div that open the marker.
    // The whole body thus stays editable, quoted header included.
    const auto rewritten = EmailServerDraft::fromJson(
        obj(R"({"kind":"forward","body_html":"<div>Hola</div><div class=\"gmail_quote\">---------- Mensaje reenviado ---------</div>"})"));
    EXPECT_FALSE(rewritten.quoteHtml()) << "the client's own header is not the marker";
    EXPECT_EQ(rewritten.editableText(), "Hola\n---------- Mensaje reenviado ---------");

    // An empty body_html is the case in which body_text is used, trimmed at both ends.
    const auto fresh = EmailServerDraft::fromJson(obj(R"({"kind":"new","body_html":"","body_text":"  Solo texto  "})"));
    EXPECT_EQ(fresh.editableText(), "Solo texto");
    EXPECT_FALSE(fresh.isReply());

    // A revision may arrive as a number or as digits in a text. Other text and a missing key both
    // give none, so a caller has to handle a draft without a revision.
    EXPECT_EQ(EmailServerDraft::fromJson(obj(R"({"revision":7})")).revision, 7);
    EXPECT_EQ(EmailServerDraft::fromJson(obj(R"({"revision":"7"})")).revision, 7);
    EXPECT_FALSE(EmailServerDraft::fromJson(obj(R"({"revision":"siete"})")).revision);
    EXPECT_FALSE(EmailServerDraft::fromJson(obj("{}")).revision);
    EXPECT_EQ(EmailServerDraft::listFrom(nullptr).size(), 0);
}

TEST(EmailRecords, OutgoingFilesLimits)
{
    const EmailOutgoingFile f = EmailOutgoingFile::fromJson(obj(R"({"path":"/tmp/a","size":5})"));
    EXPECT_EQ(f.name, "adjunto");
    EXPECT_EQ(boost::json::serialize(f.toJson()), R"({"path":"/tmp/a","name":"adjunto","size":5})");
    // Ten files of 2621440 bytes add up to 26214400, which is 25 * 1024 * 1024. Both limits are
    // met exactly, so one more byte or one more file must tip the result.
    QList<EmailOutgoingFile> ten(10, EmailOutgoingFile{"/p", "n", 2621440});
    EXPECT_FALSE(EmailOutgoingFile::problem(ten)) << "exactly 10 files and 25 MiB pass";
    ten.front().size += 1;
    EXPECT_EQ(EmailOutgoingFile::problem(ten), QString("Los adjuntos pasan de 25 MB en total."));
    // Eleven files of one byte stay far below the size limit, so only the count can cause this
    // message.
    QList<EmailOutgoingFile> eleven(11, EmailOutgoingFile{"/p", "n", 1});
    EXPECT_EQ(EmailOutgoingFile::problem(eleven), QString("Puedes adjuntar hasta 10 archivos."));
}

TEST(EmailValues, QueryParametersAndEquality)
{
    using P = QList<QPair<QString, QString>>;
    // The inbox adds no parameter at all, and drafts adds no folder either. The mailbox id
    // "__system__" is special: it becomes system=1 and is not sent as address_id. The search text
    // is trimmed, and one of only blanks is left out.
    EXPECT_EQ((EmailListQuery{EmailFolder::inbox, std::nullopt, "", std::nullopt}.params()), P{});
    EXPECT_EQ((EmailListQuery{EmailFolder::drafts, QString("a1"), "  ", std::nullopt}.params()),
              (P{{"address_id", "a1"}}));
    EXPECT_EQ((EmailListQuery{EmailFolder::sent, QString("__system__"), " hola ", QString("l1")}.params()),
              (P{{"folder", "sent"}, {"system", "1"}, {"q", "hola"}, {"label_id", "l1"}}));
    // Equality works on the raw fields, not on the resulting request. Two queries can therefore
    // differ, for instance as cache keys, and still produce the same parameters.
    const EmailListQuery blank{EmailFolder::all, std::nullopt, "  ", std::nullopt};
    const EmailListQuery empty{EmailFolder::all, std::nullopt, "", std::nullopt};
    EXPECT_NE(blank, empty);
    EXPECT_EQ(blank.params(), empty.params());
    // Equal queries must hash alike, or a QHash would not find an entry stored under an equal key.
    EXPECT_EQ(qHash(empty), qHash(EmailListQuery{EmailFolder::all, std::nullopt, "", std::nullopt}));
    EXPECT_NE(empty, (EmailListQuery{EmailFolder::all, QString(""), "", std::nullopt})) << "an empty id is an id";

    QStringList labels;
    // The order of emailFolders() is part of the expectation, not just its contents.
    for (EmailFolder f : emailFolders())
        labels << emailFolderLabel(f);
    EXPECT_EQ(labels, (QStringList{"Recibidos", "Destacados", "Enviados", "Archivados", "Todos los correos",
                                   "Borradores"}));
    EXPECT_EQ(composeModeFromName("forward"), ComposeMode::forward);
    EXPECT_FALSE(composeModeFromName("Forward"));
    const EmailError e("No se pudo archivar.", 422);
    // STREQ compares characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(e.what(), "No se pudo archivar.");
    EXPECT_EQ(e.status(), 422);
}
