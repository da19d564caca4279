/*
 * Feeds small JSON literals through the fromJson parsers and compares what the thread and message
 * helpers make of them: participants, reply and forward arguments, collapsed layouts, recipient
 * lines, file kinds and highlighted runs. Nothing here needs a server or a window, since each
 * check passes values in and reads values out. The reply tests share one thread constant but parse
 * their own copy of it, so no state passes from test to test. Because the input is raw JSON,
 * absent keys are part of what is checked.
 */
#include "features/email/state/thread_reader.h"
#include "features/email/widgets/message_texts.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

using namespace qm;

namespace {

// A malformed literal, or one whose top level is not an object, throws here, so a broken fixture
// shows up as an exception and not as a wrong result further on.
EmailThread threadOf(const char* json)
{
    return EmailThread::fromJson(boost::json::parse(json).as_object());
}

// Ventas is the mailbox, Ana another address of the user.
const char* const kThread = R"({"id":"t1","subject":"Pedido",
    "address":{"id":"mb","address":"Ventas@Acme.test"},"addresses":[{"id":"a2","address":"ana@acme.test"}],
    "messages":[
      {"id":"m1","from":"Laura Pérez <laura@cliente.test>","to":["ventas@acme.test","Jefe <JEFE@cliente.test>"],
       "cc":["ANA@acme.test","compras@cliente.test"]},
      {"id":"m2","direction":"outbound","from":"Ventas <ventas@acme.test>","to":["Laura Pérez <laura@cliente.test>"]},
      {"id":"m3","from":"mailer-daemon@acme.test","delivery_notice":true,"to":["ventas@acme.test"]}]})";

} // namespace

TEST(ThreadReader, ParticipantsAndReplyTargets)
{
    const EmailThread t = threadOf(kThread);
    // The order is that of first appearance, sender before To before Cc. The sender of m1 is also
    // the To of m2 but is listed once, and addresses come out in lower case.
    EXPECT_EQ(emailParticipants(t), (QStringList{"laura@cliente.test", "jefe@cliente.test", "compras@cliente.test"}))
        << "own addresses in any case and delivery notices are left out";
    ASSERT_TRUE(emailReplyTarget(t));
    EXPECT_EQ(emailReplyTarget(t)->id, "m2") << "the trailing notice is skipped";
    // The JSON has no messages key at all, so this also shows that a missing list parses as an
    // empty one.
    EXPECT_FALSE(emailReplyTarget(threadOf(R"({"id":"e","address":{"id":"mb"}})")))
        << "a thread without messages has no reply target";

    // m2 was sent by the mailbox itself. Answering its sender would write to the user, so the
    // recipient is taken from To.
    const auto toOutbound = emailReplyArgs(t, t.messages[1]);
    EXPECT_EQ(toOutbound.to, QString("laura@cliente.test")) << "a reply to an outbound message goes to its first To";
    EXPECT_EQ(toOutbound.subject, QString("Re: Pedido"));
    EXPECT_EQ(toOutbound.threadId, QString("t1"));
    EXPECT_EQ(toOutbound.fromAddressId, QString("mb"));
    EXPECT_EQ(toOutbound.mode, ComposeMode::reply);
    EXPECT_FALSE(toOutbound.cc);

    // Message b gives no To to answer, so the search goes back through the thread to a, the
    // incoming message before it.
    const EmailThread noRecipients = threadOf(R"({"id":"t","subject":"x","address":{"id":"mb","address":"v@a.test"},
        "messages":[{"id":"a","from":"Marta <marta@t.test>"},{"id":"b","direction":"outbound","from":"v@a.test"}]})");
    EXPECT_EQ(emailReplyArgs(noRecipients, noRecipients.messages[1]).to, QString("marta@t.test"))
        << "an outbound message without recipients: the last incoming sender";
}

TEST(ThreadReader, ReplyAllAndForward)
{
    const EmailThread t = threadOf(kThread);
    // From m1 the sender comes first, then To without the mailbox. Cc loses the user's second
    // address, which the fixture writes in upper case, and keeps one entry.
    const auto all = emailReplyAllArgs(t, t.messages[0]);
    EXPECT_EQ(all.to, QString("laura@cliente.test, jefe@cliente.test"));
    EXPECT_EQ(all.cc, QString("compras@cliente.test"));
    EXPECT_EQ(all.names.value("laura@cliente.test"), "Laura Pérez");
    // Names are keyed by the lower-case address, although the fixture spells this one with a
    // capitalised local part.
    EXPECT_EQ(all.names.value("jefe@cliente.test"), "Jefe");
    EXPECT_FALSE(all.names.contains("compras@cliente.test")) << "a bare address has no name";

    const EmailThread onlyOwn = threadOf(R"({"id":"t","subject":"x","address":{"id":"mb","address":"v@a.test"},
        "messages":[{"id":"a","from":"Marta <marta@t.test>","to":["v@a.test"],"cc":["otro@t.test"]},
                    {"id":"b","direction":"outbound","from":"v@a.test","to":["V@A.test"],"cc":["v@a.test","otro@t.test"]}]})");
    // Once own addresses are gone, To is empty and is filled from the thread's participants. That
    // already takes in the one foreign Cc address, so cc ends up unset, not an empty string.
    const auto own = emailReplyAllArgs(onlyOwn, onlyOwn.messages[1]);
    EXPECT_EQ(own.to, QString("marta@t.test, otro@t.test")) << "nothing left in To: every other participant";
    EXPECT_FALSE(own.cc) << "an address already in To is not repeated in Cc";

    // The message forwarded is the delivery notice: reply targeting skips it, forwarding does not.
    // Thread and recipient stay unset.
    const auto fwd = emailForwardArgs(t, t.messages[2]);
    EXPECT_EQ(fwd.mode, ComposeMode::forward);
    EXPECT_EQ(fwd.subject, QString("Fwd: Pedido"));
    EXPECT_FALSE(fwd.threadId);
    EXPECT_FALSE(fwd.to);
    EXPECT_TRUE(fwd.quoteHtml->contains("Mensaje reenviado"));
}

TEST(ThreadReader, CollapseRuleAndLabelSets)
{
    using E = EmailThreadEntry;
    // An entry is a message index and a hidden count, and index -1 marks the fold. Long threads
    // keep the first message and the last two: 12 messages hide 12 - 3 = 9. Four would hide just
    // one, so they are shown whole.
    EXPECT_EQ(emailThreadLayout(4, false), (QList<E>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    EXPECT_EQ(emailThreadLayout(5, false), (QList<E>{{0, 0}, {-1, 2}, {3, 0}, {4, 0}}));
    EXPECT_EQ(emailThreadLayout(12, false), (QList<E>{{0, 0}, {-1, 9}, {10, 0}, {11, 0}}));
    EXPECT_EQ(emailThreadLayout(12, true).size(), 12);
    EXPECT_TRUE(emailThreadLayout(0, false).isEmpty());

    // Labels compare as sets: order does not matter. The third pair has equal sizes and still
    // differs, so comparing sizes alone would not do.
    EXPECT_FALSE(emailLabelsDiffer({"b", "a"}, {"a", "b"}));
    EXPECT_TRUE(emailLabelsDiffer({"a"}, {"a", "b"}));
    EXPECT_TRUE(emailLabelsDiffer({"a", "c"}, {"a", "b"}));
    EXPECT_FALSE(emailLabelsDiffer({}, {}));
}

TEST(ThreadReader, ServerDraftsReopen)
{
    const auto d = EmailServerDraft::fromJson(boost::json::parse(R"({"id":"d","thread_id":"t","address_id":"mb",
        "kind":"reply","to":["a@x.test","b@x.test"],"subject":"Re: x","body_html":"<div>Hola</div>"})").as_object());
    // Recipients are joined into one comma-separated field, and the HTML body is reduced to its
    // text. The whole server draft travels along, while draftId stays unset.
    const auto a = EmailComposeArgs::fromServerDraft(d);
    EXPECT_EQ(a.mode, ComposeMode::reply);
    EXPECT_EQ(a.threadId, QString("t"));
    EXPECT_EQ(a.to, QString("a@x.test, b@x.test"));
    EXPECT_EQ(a.body, QString("Hola"));
    EXPECT_EQ(a.serverDraft, d);
    EXPECT_FALSE(a.draftId);
    auto forward = d;
    forward.kind = "forward";
    EXPECT_EQ(EmailComposeArgs::fromServerDraft(forward).mode, ComposeMode::forward);
    // The draft does carry a thread id, but a forward drops it, as emailForwardArgs does.
    EXPECT_FALSE(EmailComposeArgs::fromServerDraft(forward).threadId);
}

TEST(MessageTexts, ToLinesStatusWordsAndSheets)
{
    const EmailAddress box = EmailAddress::fromJson(boost::json::parse(R"({"id":"mb","address":"ventas@acme.test"})").as_object());
    const auto msg = [](const char* json) { return EmailMessage::fromJson(boost::json::parse(json).as_object()); };
    // Once the mailbox is in To, the other recipients are not listed. An empty To reads the same
    // on an incoming message, but becomes a dash on an outbound one.
    EXPECT_EQ(emailToLine(msg(R"({"to":["VENTAS@acme.test","Jefe <j@x.test>"]})"), box), "para mí");
    EXPECT_EQ(emailToLine(msg(R"({"to":["Jefe <j@x.test>","k@x.test"]})"), box), "para Jefe, k@x.test");
    EXPECT_EQ(emailToLine(msg(R"({"to":[]})"), box), "para mí");
    EXPECT_EQ(emailToLine(msg(R"({"to":["j@x.test"],"cc":["Ventas <ventas@acme.test>","Ana <a@x.test>"]})"), box),
              "para j@x.test, cc: mí, Ana");
    EXPECT_EQ(emailToLine(msg(R"({"direction":"outbound","to":[]})"), box), "para —");

    EXPECT_EQ(emailStatusWord("delivered"), "entregado");
    EXPECT_EQ(emailStatusWord("dropped"), "no entregado");
    EXPECT_EQ(emailStatusWord("spam"), "marcado como spam");
    EXPECT_EQ(emailStatusWord("sent"), "enviado");
    // An unknown status falls back to the word for sent.
    EXPECT_EQ(emailStatusWord("whatever"), "enviado");

    EXPECT_TRUE(emailPaintsOwnColors("<p style=\"color: red\">"));
    EXPECT_TRUE(emailPaintsOwnColors("<table BGCOLOR=\"#fff\">"));
    EXPECT_TRUE(emailPaintsOwnColors("<div style=\"background-color:#000\">"));
    EXPECT_TRUE(emailPaintsOwnColors("color:#333"));
    // This contains "color:" as a substring, so the test must look at what stands before the word.
    // A bare declaration without a tag still counts.
    EXPECT_FALSE(emailPaintsOwnColors("<div style=\"border-color:#ccc\">"));
    EXPECT_FALSE(emailPaintsOwnColors("<p>Sin colores</p>"));
}

TEST(MessageTexts, FileKindsAndHighlighting)
{
    EXPECT_EQ(fileKind("INFORME.PDF").glyph, FileKindGlyph::pdf);
    EXPECT_EQ(fileKind("INFORME.PDF").color, QColor::fromRgba(0xFFD93025));
    EXPECT_EQ(fileKind("foto.heic").glyph, FileKindGlyph::picture);
    EXPECT_EQ(fileKind("datos.csv").glyph, FileKindGlyph::spreadsheet);
    EXPECT_EQ(fileKind("nota.txt").glyph, FileKindGlyph::document);
    EXPECT_EQ(fileKind("copia.rar").glyph, FileKindGlyph::archive);
    EXPECT_EQ(fileKind("LEEME").glyph, FileKindGlyph::file);
    // The last extension decides, and gz gives the generic glyph, unlike rar.
    EXPECT_EQ(fileKind("backup.tar.gz").glyph, FileKindGlyph::file);

    using R = HighlightRun;
    EXPECT_EQ(highlightRuns("Laura y LAURA", "laura"), (QList<R>{{"Laura", true}, {" y ", false}, {"LAURA", true}}));
    EXPECT_EQ(highlightRuns("Hola", "  "), (QList<R>{{"Hola", false}}));
    EXPECT_EQ(highlightRuns("Hola", "x"), (QList<R>{{"Hola", false}}));
    // Matches are taken left to right without overlapping: one at 0 uses two characters and leaves
    // a single "a". Joined, the runs give back the original text with its case.
    EXPECT_EQ(highlightRuns("aaa", "aa"), (QList<R>{{"aa", true}, {"a", false}}));
    // "İ" lower-cases to two characters: positions come from a same-length fold.
    const auto turkish = highlightRuns(QString::fromUtf8("İstanbul ist"), "ist");
    // The final word starts at 9 in the original but at 10 in a lower-cased copy one character
    // longer, which would cut the run in the wrong place.
    ASSERT_FALSE(turkish.isEmpty());
    EXPECT_EQ(turkish.last(), (R{"ist", true}));
    // The text is split before it is escaped. Searching the escaped text would also find the "a"
    // inside "&amp;" and break the entity.
    EXPECT_EQ(highlightedHtml("<b>a</b> & a", "a"), "&lt;b&gt;<b>a</b>&lt;/b&gt; &amp; <b>a</b>");
}
