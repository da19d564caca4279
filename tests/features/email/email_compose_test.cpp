/*
 * Exercises the e-mail composer from its plain rules up to the screen inside the router. The first
 * tests call recipient, sender, limit and draft functions directly with tables of cases; the
 * timeline tests drive DelayedSend with hooks that log into local variables; the rest open a real
 * EmailComposeScreen against a demo server. Waits of the composer run on FakeClock, so a test
 * moves that clock by hand, while server answers and widget events need real time through
 * qWaitFor. Stored drafts sit behind a memory copy shared by the whole process, so the fixtures
 * drop it around each test, and a test drops it again when it wants to see what a new start would
 * read.
 */
#include "features/email/screens/email_compose_screen.h"
#include "features/email/screens/email_drafts_list.h"
#include "features/email/state/compose_rules.h"
#include "features/email/state/delayed_send.h"
#include "features/email/state/email_local_drafts.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/compose_widgets.h"

#include "email_routes_fixture.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/shots.h"
#include "support/temp_root.h"

#include "core/forget_account.h"
#include "core/router/router_provider.h"
#include "features/email/screens/email_thread_screen.h"
#include "framework/routing/router.h"
#include "framework/routing/router_view.h"
#include "features/auth/auth_notifier.h"
#include "framework/prefs/preferences.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <map>

using namespace qm;

namespace {

namespace json = boost::json;

// Folds a settled result into one optional: alternative 1 holds the value, and whichever other
// alternative is set becomes nullopt. Callers that need the reason of a failure must look at the
// Settled itself.
template <typename T>
std::optional<T> settledValue(const test::Settled<T>& s)
{
    if (s.index() == 1)
        return std::get<1>(s);
    return std::nullopt;
}

QStringList addressesOf(const QList<RecipientEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.address;
    return out;
}

// Builds an attachment entry without touching the disk, so it suits rules that look at path and
// size alone. The name is the part after the last slash: "/tmp/f3" gives "f3".
EmailOutgoingFile file(const QString& path, qint64 size)
{
    return EmailOutgoingFile{path, path.section(u'/', -1), size};
}

// A clock of the test's own for the composer's waits.
struct FakeClock {
    // Current fake time in milliseconds. It moves in advanceTo and nowhere else, so real time
    // spent in qWaitFor does not bring a send closer.
    int now = 0;
    // Callbacks keyed by the absolute time they fall due. A multimap keeps two callbacks with the
    // same time, and runs them in the order they were added.
    std::multimap<int, std::function<void()>> due;

    // The returned function holds a pointer to this clock, so the clock must stay alive and in
    // place for as long as something may still schedule through it.
    ComposeScheduler scheduler()
    {
        return [this](int ms, std::function<void()> fn) { due.emplace(now + ms, std::move(fn)); };
    }
    // Runs what falls due up to and including t, in time order, then leaves the clock at t.
    void advanceTo(int t)
    {
        // The first entry is looked up again on each round because a callback may schedule
        // another. Going straight from 0 to 4800 runs the step due at 800, which schedules one
        // 4000 later, and that one at 4800 still runs in the same call.
        while (!due.empty() && due.begin()->first <= t) {
            auto it = due.begin();
            // The clock stands at the callback's own time while it runs. With t already in place,
            // a wait of 4000 started at 800 would count from t and fall due too late.
            now = it->first;
            auto fn = std::move(it->second);
            // The entry leaves the map before the call, since the callback may add entries and
            // must not find itself still waiting.
            due.erase(it);
            fn();
        }
        now = t;
    }
};

QCoro::Task<void> succeed()
{
    co_return;
}

// Fails the way a server refusal does: an EmailError whose message is meant to reach the user. The
// text is taken by value so that it lives in the coroutine's frame.
QCoro::Task<void> refuse(QString message)
{
    throw EmailError(message, 422);
    // Never reached, but its presence makes the function a coroutine. The exception is then kept
    // in the task and comes out where the task is awaited, not at the call.
    co_return;
}

// Fails with an exception that is no EmailError, which the sender reports with its general
// connection text instead of the exception's own words.
QCoro::Task<void> loseConnection()
{
    throw std::runtime_error("connection lost");
    co_return;
}

} // namespace

// Feeds text to a recipient row and compares the chips it makes with the text it leaves in the
// field. A separator after a full address makes a chip, while an address still at the end of the
// text stays typed until a commit.
TEST(ComposeRecipients, TypedTextBecomesChipsByTheRowRules)
{
    struct Case {
        const char* typed;
        QStringList chips;
        const char* rest;
    };
    const Case cases[] = {
        {"laura@cliente.test,ma", {"laura@cliente.test"}, "ma"},
        {"laura@cliente.test", {}, "laura@cliente.test"},
        {"a@x.test; b@x.test; c@x.test", {"a@x.test", "b@x.test"}, "c@x.test"},
        {"a@x.test b", {"a@x.test"}, "b"},
        {"palabra, ", {}, ""},                       // a word without "@" goes at a comma
        {"Laura Pérez ", {}, "Laura Pérez "},         // a name being typed stays
        {"Laura Pérez <laura@cliente.test>, ", {"laura@cliente.test"}, ""},
        {"\"Pérez, Laura\" <laura@cliente.test>; x", {"laura@cliente.test"}, "x"},
        {"<a@x.test> ", {"a@x.test"}, ""},
    };
    for (const Case& c : cases) {
        // A new row and name table per case, so chips of one case cannot count as duplicates in
        // the next.
        QHash<QString, QString> names;
        RecipientRow row("Para", std::nullopt);
        row.setTyped(QString::fromUtf8(c.typed), &names);
        EXPECT_EQ(row.addresses(), c.chips) << c.typed;
        EXPECT_EQ(row.typed(), QString::fromUtf8(c.rest)) << c.typed;
    }

    // The name of "Name <address>" labels the chip; the address is bare.
    QHash<QString, QString> names;
    RecipientRow pasted("Para", std::nullopt);
    pasted.setTyped(QString::fromUtf8("Laura Pérez <Laura@Cliente.test>, "), &names);
    EXPECT_EQ(pasted.addresses(), QStringList{"Laura@Cliente.test"});
    // Names are stored under the lower-case address although the chip keeps the typed capitals, so
    // a lookup has to lower the address first.
    EXPECT_EQ(names.value("laura@cliente.test"), QString::fromUtf8("Laura Pérez"));

    // Commit on Enter or leaving: an address goes, a word stays and is never sent.
    RecipientRow row("Para", QString("a@x.test, b@x.test"));
    row.setTyped("palabra");
    row.commit();
    EXPECT_EQ(row.typed(), "palabra");
    // The text given to the constructor is split into two chips even though nothing follows the
    // last address. The word left in the field has no "@" and does not appear in all().
    EXPECT_EQ(row.all(), (QStringList{"a@x.test", "b@x.test"}));
    row.setTyped("Bruno <bruno@acme.test>");
    // The address is still in the field here, with no commit yet. This is what lets a message go
    // to someone typed just before pressing send.
    EXPECT_EQ(row.all(), (QStringList{"a@x.test", "b@x.test", "bruno@acme.test"})) << "typed addresses count";
    row.commit(&names);
    EXPECT_EQ(row.typed(), "");
    EXPECT_EQ(names.value("bruno@acme.test"), "Bruno");
    // add() reports whether the row changed. Only an identical text is refused, so two spellings
    // that differ in capitals give two chips.
    EXPECT_FALSE(row.add("a@x.test")) << "the same text twice";
    EXPECT_TRUE(row.add("A@x.test")) << "the comparison is exact";
}

// Checks how suggestions are merged, filtered and cut, and how contacts are drawn from the inbox
// threads.
TEST(ComposeRecipients, SuggestionsComeFromTheServerThenTheInboxAtMostEight)
{
    QList<RecipientEntry> server{{"laura@cliente.test", "Laura Pérez"}, {"bruno@acme.test", "Bruno Díaz"}};
    QList<RecipientEntry> inbox;
    for (int i = 0; i < 12; ++i)
        inbox << RecipientEntry{QString("cliente%1@correo.test").arg(i), QString("Cliente %1").arg(i)};
    // The same address as the server's first entry under a shorter name, to show which of the two
    // wins.
    inbox << RecipientEntry{"laura@cliente.test", "Laura"};

    // A query of spaces counts as empty and suggests nothing, even with fourteen entries... to
    // choose from across both lists.
    EXPECT_TRUE(composeSuggestions("  ", server, inbox, {}).isEmpty());
    const auto laura = composeSuggestions("LAURA", server, inbox, {});
    ASSERT_EQ(laura.size(), 1) << "the same address once, the server's first";
    EXPECT_EQ(laura[0].name, QString::fromUtf8("Laura Pérez"));
    EXPECT_EQ(composeSuggestions("cliente", server, inbox, {}).size(), 8);
    EXPECT_EQ(addressesOf(composeSuggestions("acme", server, inbox, {"bruno@acme.test"})), QStringList{})
        << "addresses in any row are left out";
    EXPECT_EQ(addressesOf(composeSuggestions("díaz", server, inbox, {})), QStringList{"bruno@acme.test"}) << "by name";

    // Four threads make two contacts. The two Marta addresses differ in capitals alone, so they
    // merge in lower case under the first name seen; the third has no name and shows its address
    // instead; the blank summary has no address and is skipped.
    EmailThreadSummary a, b, c;
    a.fromEmail = "Marta@Tienda.test";
    a.fromName = "Marta";
    b.fromEmail = "marta@tienda.test";
    b.fromName = "Otra";
    c.fromEmail = "x@y.test";
    const auto contacts = inboxContactsOf({a, b, c, EmailThreadSummary{}});
    ASSERT_EQ(contacts.size(), 2);
    EXPECT_EQ(contacts[0], (RecipientEntry{"marta@tienda.test", "Marta"}));
    EXPECT_EQ(contacts[1], (RecipientEntry{"x@y.test", "x@y.test"}));
}

// Covers the rules that need no widgets: which mailboxes may send, when a message may go, how
// files are added, which quote goes out and what counts as content.
TEST(ComposeRules, SendersChecksLimitsAndSnapshots)
{
    const auto box = [](const char* id, const char* address, bool system) {
        EmailAddress m;
        m.id = id;
        m.address = address;
        m.system = system;
        return m;
    };
    const QList<EmailAddress> boxes{box("1", "ventas@b.test", false), box("2", "ana@a.test", false),
                                    box("3", "abuse@a.test", true), box("4", "zoe@a.test", false)};
    // The system mailbox "abuse" drops out of the four. It stays when it was chosen beforehand, or
    // when there is nothing else to offer.
    EXPECT_EQ(composeSenders(boxes, std::nullopt).size(), 3);
    EXPECT_EQ(composeSenders(boxes, QString("3")).size(), 4) << "a preselected system mailbox is offered";
    EXPECT_EQ(composeSenders({box("3", "abuse@a.test", true)}, std::nullopt).size(), 1) << "all system: all offered";
    // Groups come by domain in alphabetical order, and so do the addresses in a group: a.test goes
    // before b.test although the first mailbox is in b.test, and holds abuse, ana, zoe.
    const auto groups = senderGroups(composeSenders(boxes, QString("3")));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].first, "a.test");
    EXPECT_EQ(groups[0].second[0].address, "abuse@a.test");
    EXPECT_EQ(groups[0].second[2].address, "zoe@a.test");
    // First here means first in the given list, "ventas", not first in the grouped order.
    EXPECT_EQ(composeSender(boxes, QString("zz"))->id, "1") << "an unknown choice falls back to the first";

    // One message to check. An empty text in the last field means the message may go.
    struct Check {
        bool sender;
        QStringList to;
        const char* body;
        int files;
        ComposeMode mode;
        bool draftFiles;
        std::optional<QString> text;
    };
    // The sender is checked, then a recipient, then the content and the number of files. A reply
    // of blanks is empty, but a forward may go without a body, and an attachment makes up for a
    // missing one whether it is local or already on the server draft.
    const Check checks[] = {
        {false, {"a@x.test"}, "hola", 0, ComposeMode::compose, false, QString("Elige una dirección de envío válida.")},
        {true, {}, "hola", 0, ComposeMode::compose, false, QString("Indica al menos un destinatario válido.")},
        {true, {"a@x.test"}, "  \n ", 0, ComposeMode::reply, false, QString("El mensaje está vacío.")},
        {true, {"a@x.test"}, "", 0, ComposeMode::forward, false, std::nullopt},
        {true, {"a@x.test"}, "", 1, ComposeMode::compose, false, std::nullopt},
        {true, {"a@x.test"}, "", 0, ComposeMode::compose, true, std::nullopt},
        {true, {"a@x.test"}, "hola", 11, ComposeMode::compose, false, QString("Puedes adjuntar hasta 10 archivos.")},
    };
    for (const Check& c : checks) {
        ComposeCheckInput in;
        in.hasSender = c.sender;
        in.to = c.to;
        in.body = QString::fromUtf8(c.body);
        for (int i = 0; i < c.files; ++i)
            in.files << file(QString("/tmp/f%1").arg(i), 1);
        in.mode = c.mode;
        in.serverDraftHasAttachments = c.draftFiles;
        EXPECT_EQ(composeCheck(in), c.text) << c.body << " " << c.files;
    }

    // Limits: 10 files and 26,214,400 bytes inclusive; a path once.
    QList<EmailOutgoingFile> nine;
    for (int i = 0; i < 9; ++i)
        nine << file(QString("/tmp/n%1").arg(i), 10);
    // The files already attached, the new pick, how many files there are afterwards and the
    // message shown, if there is one.
    struct Limit {
        QList<EmailOutgoingFile> current, picked;
        int count;
        std::optional<QString> problem;
    };
    // A pick that breaks a limit is refused as a whole: 9 + 2 files stays at 9, not 10. Repeated
    // paths are dropped before counting, so n0 plus one new file makes 10 and passes. For size,
    // 26214395 + 5 is exactly the limit and passes; with 6 it is one byte over.
    const Limit limits[] = {
        {nine, {file("/tmp/a", 1), file("/tmp/b", 1)}, 9, QString("Puedes adjuntar hasta 10 archivos.")},
        {nine, {file("/tmp/a", 1)}, 10, std::nullopt},
        {nine, {file("/tmp/n0", 10), file("/tmp/a", 1)}, 10, std::nullopt},
        {{file("/tmp/big", 26214400 - 5)}, {file("/tmp/c", 5)}, 2, std::nullopt},
        {{file("/tmp/big", 26214400 - 5)}, {file("/tmp/c", 6)}, 1, QString("Los adjuntos pasan de 25 MB en total.")},
        {{file("/tmp/a", 1)}, {file("/tmp/a", 1)}, 1, std::nullopt},
    };
    for (const Limit& l : limits) {
        const FilePick pick = composeAddFiles(l.current, l.picked);
        EXPECT_EQ(pick.files.size(), l.count);
        EXPECT_EQ(pick.problem, l.problem);
    }

    // The quote that goes out, edited.
    EXPECT_EQ(composeQuoteOut(ComposeMode::reply, QString("<q>"), std::nullopt), QString("<q>"));
    // No edit sends the stored quote untouched, an edit left blank sends none, and other text is
    // wrapped in new markup.
    EXPECT_EQ(composeQuoteOut(ComposeMode::reply, QString("<q>"), QString("  ")), std::nullopt) << "emptied: no quote";
    EXPECT_TRUE(composeQuoteOut(ComposeMode::reply, QString("<q>"), QString("cita"))->contains("<blockquote"));
    // A forward puts the edited text in a plain div, while a reply wraps it in a blockquote.
    EXPECT_EQ(*composeQuoteOut(ComposeMode::forward, QString("<q>"), QString("cita")),
              "<br><div class=\"gmail_quote\"><div>cita</div></div>");

    // Leaving: a reply's filled-in fields are no content, a forward's subject is.
    EXPECT_FALSE(composeHasContent("", 0, true, {"a@x.test"}, "Re: x"));
    EXPECT_TRUE(composeHasContent("", 0, false, {}, "Fwd: x"));
    // One attachment is enough content to keep, even in a reply with no text.
    EXPECT_TRUE(composeHasContent("", 1, true, {}, ""));
    // The fields are joined with "|" in a fixed order, here with empty Cc, Bcc and quote and the
    // file count last. Subject and body are trimmed, so added blanks at their ends do not make the
    // state look changed.
    EXPECT_EQ(composeServerState({"a@x.test", "b@x.test"}, {}, {}, " Asunto ", " hola ", std::nullopt, 2),
              "a@x.test,b@x.test|||Asunto|hola||2");
}

// Tests of the stored drafts without a screen. The drafts kept in memory outlive a test, so they
// are dropped before and after it; otherwise one test would read another's drafts instead of its
// own storage.
class LocalDraftsTest : public ::testing::Test {
protected:
    void SetUp() override { EmailDrafts::dropMemory(); }
    void TearDown() override { EmailDrafts::dropMemory(); }
    // Reads the raw strings under the scope's key instead of the parsed drafts, so entries that
    // cannot be read count too.
    QStringList stored(const QString& scope) const
    {
        Preferences::instance().reload();
        return Preferences::instance().getStringList(EmailDrafts::keyOf(scope)).value_or(QStringList{});
    }
    // As a member it exists before SetUp runs and lasts until after TearDown, so the preferences
    // used in between belong to this test.
    test::TempAppRoot root;
};

// Writes a draft to JSON and back, then reads damaged input to see which faults are repaired and
// which make the draft unreadable.
TEST_F(LocalDraftsTest, JsonRoundTripWithTheTwelveKeys)
{
    EmailDraft d;
    d.id = "1700000000000000";
    d.mode = ComposeMode::reply;
    d.threadId = "th-1";
    d.to = "a@x.test, b@x.test";
    d.subject = "Re: Hola";
    d.body = "línea 1\nlínea 2";
    d.fromAddressId = "mb-ventas";
    d.quoteHtml = "<div class=\"gmail_quote\">cita</div>";
    d.files = {EmailOutgoingFile{"/tmp/a.pdf", "a.pdf", 1234}};
    // The time has milliseconds, so the stored text must carry them for the round trip to compare
    // equal.
    d.updatedAt = QDateTime(QDate(2025, 1, 5), QTime(9, 5, 7, 120));
    const json::object o = d.toJson();
    QStringList keys;
    for (const auto& kv : o)
        keys << QString::fromStdString(std::string(kv.key()));
    // Both lists are compared in order, so a moved key fails here just like a missing or renamed
    // one.
    EXPECT_EQ(keys, (QStringList{"id", "mode", "thread_id", "to", "cc", "bcc", "subject", "body", "from_address_id",
                                 "quote_html", "files", "updated_at"}));
    EXPECT_EQ(json::serialize(o.at("files")), R"([{"path":"/tmp/a.pdf","name":"a.pdf","size":1234}])");
    EXPECT_EQ(o.at("updated_at").as_string(), "2025-01-05T09:05:07.120");
    EXPECT_EQ(EmailDraft::fromJson(o), d);

    EmailDraft blank;
    blank.id = "2";
    blank.updatedAt = d.updatedAt;
    // The key is written even when there is no thread, with null as its value; at() would throw if
    // it were left out.
    EXPECT_TRUE(blank.toJson().at("thread_id").is_null());

    const QDateTime now = QDateTime::currentDateTime();
    // Passes a fixed moment as the fallback time, so the test can compare it exactly instead of
    // allowing for the time that passes.
    const auto read = [&](const char* text) { return EmailDraft::fromJson(json::parse(text).as_object(), now); };
    // Small faults are mended one by one: the number 7 becomes "7", an unknown mode becomes
    // compose, null becomes an empty text, the stray 3 in files is skipped, a file without a name
    // is called "adjunto", and a time that cannot be read becomes the fallback.
    const EmailDraft loose = read(R"({"id":7,"mode":"bogus","to":null,"files":[{"path":"/p"},3],"updated_at":"ayer"})");
    EXPECT_EQ(loose.id, "7");
    EXPECT_EQ(loose.mode, ComposeMode::compose);
    EXPECT_EQ(loose.to, "");
    ASSERT_EQ(loose.files.size(), 1);
    EXPECT_EQ(loose.files[0].name, "adjunto");
    EXPECT_EQ(loose.updatedAt, now);
    // Unlike one bad element in the list, a files value that is no list at all makes the reading
    // throw.
    EXPECT_THROW(read(R"({"id":"x","files":"no"})"), std::exception);

    // Opening a stored draft goes through these arguments. They carry the draft's id, so the
    // composer goes on with the same draft instead of starting another.
    const EmailComposeArgs args = d.args();
    EXPECT_EQ(args.draftId, QString("1700000000000000"));
    EXPECT_EQ(args.body, d.body);
    EXPECT_EQ(args.files, d.files);
    EXPECT_TRUE(args.names.isEmpty());
    EXPECT_FALSE(args.serverDraft);
}

// Follows one store from a mixed list through put, remove, a restart and a log-out. Entries that
// cannot be read must survive the writes in between.
TEST_F(LocalDraftsTest, StoreReplacesSortsKeepsWhatItCannotReadAndForgetsAtLogOut)
{
    const QString scope = "acme/u-1";
    // The minute gives the age within one hour, so a higher number is a newer draft.
    const auto draft = [](const char* id, int minute) {
        EmailDraft d;
        d.id = id;
        d.subject = QString("s") + id;
        d.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(10, minute));
        return d;
    };
    // A store written elsewhere: out of order, with an entry this version
    // cannot read and one without a time.
    QStringList texts;
    texts << QString::fromStdString(json::serialize(draft("old", 1).toJson()))
          << "{no es json"
          << QString::fromStdString(json::serialize(draft("new", 30).toJson())) << R"({"id":"sin-hora"})";
    ASSERT_TRUE(Preferences::instance().setValue(EmailDrafts::keyOf(scope), texts));

    const auto ids = [](const QList<EmailDraft>& list) {
        QStringList out;
        for (const auto& d : list)
            out << d.id;
        return out;
    };
    EXPECT_TRUE(EmailDrafts::cached(scope).isEmpty()) << "nothing before the first load";
    EmailDrafts::put(scope, draft("fresh", 40)); // before any load: the stored ones are read first
    // A put goes to the front, ahead of the entry without a time. The unreadable entry is not
    // listed here but is still stored, hence four ids against five stored strings.
    EXPECT_EQ(ids(EmailDrafts::cached(scope)), (QStringList{"fresh", "sin-hora", "new", "old"}));
    EXPECT_EQ(stored(scope).size(), 5) << "the unreadable entry is kept";
    EXPECT_TRUE(stored(scope).contains("{no es json"));

    EmailDrafts::put(scope, draft("old", 50));
    EXPECT_EQ(ids(EmailDrafts::cached(scope)), (QStringList{"old", "fresh", "sin-hora", "new"})) << "replaced, moved up";
    // Removing with no id does nothing; the restart below still finds the other drafts.
    EmailDrafts::remove(scope, std::nullopt);
    EmailDrafts::remove(scope, QString("fresh"));
    EmailDrafts::dropMemory(); // a new start
    // The first entry left out by mid(1) is "sin-hora": lacking a time of its own it ranks as
    // newer than the drafts of March. After it, "old" saved at minute 50 goes before "new" at 30.
    EXPECT_EQ(ids(EmailDrafts::load(scope)).mid(1), (QStringList{"old", "new"})) << "newest first after a restart";
    EXPECT_TRUE(EmailDrafts::load("acme/u-2").isEmpty()) << "another user sees none";

    forgetAtLogout();
    // The raw list is empty, so the log-out also removed the entry that could not be read.
    EXPECT_TRUE(stored(scope).isEmpty());
    EXPECT_TRUE(EmailDrafts::cached(scope).isEmpty());
}

// Runs one send per case on the fake clock. At 0 the draft is stored and the first bar shows; at
// 800 the bar with undo appears and lasts 4000; at 800 + 4000 = 4800 the request starts. Until
// then an undo or a quit leaves the draft in place and sends nothing.
TEST_F(LocalDraftsTest, SendTimelineWithUndoFailureAndQuit)
{
    enum class Outcome { sent, refused, lost };
    struct Case {
        const char* name;
        int undoAt;     // -1: no undo
        int quitAt;     // -1: no quit
        Outcome outcome;
        // Whether the request must have run by the end, which is also the condition for the
        // finished hook to be checked.
        bool requested;
        QString lastBar;
        bool draftKept;
    };
    // The quit case ends with "Mensaje enviado" on the bar although nothing was sent, because that
    // text already shows during the undo window. The draft being kept is what covers the user
    // there.
    const Case cases[] = {
        {"sent", -1, -1, Outcome::sent, true, "Mensaje enviado", false},
        {"undone", 2000, -1, Outcome::sent, false, "Se deshizo el envío", true},
        {"undo after the window only closes the bar", 6000, -1, Outcome::sent, true, "Mensaje enviado", false},
        {"refused", -1, -1, Outcome::refused, true, "No se envió: Buzón lleno. Quedó en Borradores.", true},
        {"lost", -1, -1, Outcome::lost, true, "No se envió: Revisa la conexión. Quedó en Borradores.", true},
        {"quit", -1, 2000, Outcome::sent, false, "Mensaje enviado", true},
    };
    for (const Case& c : cases) {
        // The cases share one scope, so both the memory copy and the stored list are emptied
        // first, or the draft counts would add up.
        EmailDrafts::dropMemory();
        Preferences::instance().remove(EmailDrafts::keyOf("ws/u"));
        FakeClock clock;
        QStringList log;
        QString lastBar;
        std::function<void()> undo;
        bool requested = false;
        int requestAt = -1;
        std::optional<bool> finished;
        bool undone = false;
        DelayedSendHooks hooks;
        hooks.hideBar = [&] { log << QString("hide@%1").arg(clock.now); };
        hooks.showBar = [&](QString text, int) {
            log << text + QString("@%1").arg(clock.now);
            lastBar = text;
        };
        hooks.showUndoBar = [&](QString text, int ms, std::function<void()> u) {
            log << text + QString("+undo@%1").arg(clock.now);
            EXPECT_EQ(ms, 4000);
            lastBar = text;
            undo = std::move(u);
        };
        // An ordinary function that hands back a task, so the flag and the time are set at the
        // moment of the call and not when the task is awaited.
        hooks.request = [&]() -> QCoro::Task<void> {
            requested = true;
            requestAt = clock.now;
            if (c.outcome == Outcome::refused)
                return refuse("Buzón lleno.");
            if (c.outcome == Outcome::lost)
                return loseConnection();
            return succeed();
        };
        hooks.undone = [&](const EmailDraft&) { undone = true; };
        hooks.finished = [&](bool sent) { finished = sent; };
        EmailDraft d;
        d.id = "42";
        d.subject = "Hola";
        d.updatedAt = QDateTime::currentDateTime();
        // The hooks are moved into the send and refer to locals of this loop round, so the send
        // and the clock must not outlive the round.
        auto send = std::make_shared<DelayedSend>("ws/u", d, std::move(hooks), clock.scheduler());
        send->start();
        EXPECT_EQ(log.value(0), "Enviando…@0") << c.name;
        // The draft is stored before the first wait, so that a program that ends during the window
        // still has the message.
        EXPECT_EQ(EmailDrafts::cached("ws/u").size(), 1) << c.name << ": stored at the tap";
        if (c.quitAt >= 0) {
            clock.advanceTo(c.quitAt);
            // The program ends: nothing more runs, memory is gone.
            clock.due.clear();
            send.reset();
            EmailDrafts::dropMemory();
        } else {
            // One millisecond before the step, nothing but the first bar has been logged.
            clock.advanceTo(799);
            EXPECT_EQ(log.size(), 1) << c.name;
            clock.advanceTo(800);
            // One other hook call is logged between the two bars, so the undo bar is entry 2.
            // value() gives an empty text when the log is shorter, which fails the check without
            // ending the program.
            EXPECT_EQ(log.value(2), "Mensaje enviado+undo@800") << c.name;
            EXPECT_FALSE(requested);
            // 4800 is the end of the window, so the undo at 2000 belongs here and the one at 6000
            // is left for later.
            if (c.undoAt >= 0 && c.undoAt < 4800) {
                clock.advanceTo(c.undoAt);
                undo();
            }
            clock.advanceTo(4799);
            EXPECT_FALSE(requested) << c.name;
            clock.advanceTo(4800);
            // The undo is called with the clock still at 4800, right after the request. The number
            // 6000 serves to choose this branch.
            if (c.undoAt >= 4800)
                undo(); // after the window: the bar goes, nothing changes
        }
        EXPECT_EQ(requested, c.requested) << c.name;
        if (requested) {
            EXPECT_EQ(requestAt, 4800) << c.name;
        }
        EXPECT_EQ(lastBar, c.lastBar) << c.name;
        EXPECT_EQ(undone, c.undoAt >= 0 && c.undoAt < 4800) << c.name;
        // With the memory gone, the load below can find the draft only if it was really written.
        EmailDrafts::dropMemory();
        EXPECT_EQ(EmailDrafts::load("ws/u").size(), c.draftKept ? 1 : 0) << c.name << ": on the next start";
        if (c.requested) {
            // An unset optional equals neither true nor false, so this also fails when the
            // finished hook was never called.
            EXPECT_EQ(finished, c.outcome == Outcome::sent) << c.name;
        }
    }
}

// The send stores its draft at 0, the log-out at 2000 erases it, and the request fails at 4800. A
// failure normally keeps the message in the drafts, and here it must not, since the account is
// gone.
TEST_F(LocalDraftsTest, ASendOutlivingALogOutStoresNothing)
{
    FakeClock clock;
    DelayedSendHooks hooks;
    hooks.hideBar = [] {};
    hooks.showBar = [](QString, int) {};
    hooks.showUndoBar = [](QString, int, std::function<void()>) {};
    hooks.request = [] { return loseConnection(); };
    hooks.undone = [](const EmailDraft&) {};
    bool failed = false;
    hooks.finished = [&](bool sent) { failed = !sent; };
    EmailDraft d;
    d.id = "7";
    d.updatedAt = QDateTime::currentDateTime();
    auto send = std::make_shared<DelayedSend>("ws/u", d, std::move(hooks), clock.scheduler());
    send->start();
    clock.advanceTo(2000);
    forgetAtLogout();
    clock.advanceTo(4800);
    // Proves that the failing path really ran, so the empty list below is not simply a send that
    // never happened.
    EXPECT_TRUE(failed);
    EmailDrafts::dropMemory();
    EXPECT_TRUE(EmailDrafts::load("ws/u").isEmpty()) << "the old account's mail is not stored again";
}

namespace {

// Opens real composers for a signed-in demo account, with the waits and the file picker replaced.
// Both replacements are process-wide settings, so they are saved in SetUp and put back in
// TearDown.
class EmailComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // a running server and a signed-in account.
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        app.makeContainer();
        EmailDrafts::dropMemory();
        // composeScheduler() gives a reference to the shared scheduler. The replacement points at
        // this fixture's clock and would dangle after the test if it stayed.
        savedScheduler = composeScheduler();
        composeScheduler() = clock.scheduler();
        savedPicker = EmailComposeScreen::pickFiles();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The scope goes first, because destroying an open composer can store a draft. Dropping
        // the memory afterwards removes that one as well.
        delete scope;
        composeScheduler() = savedScheduler;
        EmailComposeScreen::pickFiles() = savedPicker;
        EmailDrafts::dropMemory();
    }
    // Replaces the current window with a new composer and waits until its form shows. Deleting the
    // old scope destroys its screen too, so pointers to the earlier screen or its fields are no
    // longer valid after a second call.
    EmailComposeScreen* open(EmailComposeArgs args = {})
    {
        delete scope;
        scope = new state::ProviderScope(&app.container());
        screen = new EmailComposeScreen(std::move(args));
        scope->setChild(screen);
        scope->resize(900, 800);
        scope->show();
        scope->activateWindow();
        // EXPECT and not ASSERT, since the fatal kind returns without a value and cannot be used
        // in a function that returns one. The window must be active for focus and Tab to work.
        EXPECT_TRUE(QTest::qWaitForWindowActive(scope));
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->formShown(); }, 10000));
        QTest::qWait(20);
        return screen;
    }
    // Writes a real file, needed because the upload reads it, and returns its full path. The
    // folder is removed together with the fixture's QTemporaryDir.
    QString writeFile(const QString& name, const QByteArray& data)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        return f.fileName();
    }
    // Worked out anew at each call, because the scope depends on the account known to the
    // container at that moment.
    QString scopeNow() { return emailDeviceScope(app.container()); }
    QString bar() const { return SnackBar::currentText(scope); }
    // The thread whose subject it is, fetched from the server.
    std::optional<EmailThread> sentThread(const QString& subject)
    {
        EmailListQuery q;
        q.folder = EmailFolder::sent;
        q.search = subject;
        // Drops an answer fetched earlier, so that the search sees the message just sent.
        app.container().invalidate(emailInboxProvider(q));
        const auto inbox = settledValue(test::waitSettled(app.container().future(emailInboxProvider(q))));
        // A failed request and an empty result look the same to the caller, which then stops at
        // its ASSERT_TRUE.
        if (!inbox || inbox->threads.isEmpty())
            return std::nullopt;
        return fetchThread(inbox->threads.first().id);
    }
    std::optional<EmailThread> fetchThread(const QString& id)
    {
        app.container().invalidate(emailThreadProvider(id));
        return settledValue(test::waitSettled(app.container().future(emailThreadProvider(id))));
    }

    // The order of these members matters: the app is built from the server, so the server has to
    // come first, and destruction runs in reverse.
    test::TempAppRoot root;
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    FakeClock clock;
    ComposeScheduler savedScheduler;
    EmailComposeScreen::FilePicker savedPicker;
    QTemporaryDir dir;
    // Owned by the fixture as a bare pointer. A test that deletes it must set it to null, because
    // TearDown and open() delete it again.
    state::ProviderScope* scope = nullptr;
    // Belongs to the scope and is valid as long as that scope exists.
    EmailComposeScreen* screen = nullptr;
};

} // namespace

// Follows one message from typing to the copy in the server's sent folder, including the time
// during which the bar already says it was sent but no request has left.
TEST_F(EmailComposeTest, NewMessageWithAttachmentGoesOutAfterTheUndoWindow)
{
    open();
    // The mailboxes arrive from the server after the form shows, so the default sender has to be
    // waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->sender().has_value(); }, 5000));
    EXPECT_EQ(screen->senders().size(), 2) << "the catch-all is not offered";
    QLineEdit* to = screen->rowField(EmailComposeScreen::toRow);
    to->setFocus();
    // The comma closes the first address and the final space closes the second, so both are chips
    // without leaving the field.
    QTest::keyClicks(to, "Laura <laura@cliente.test>, marta@tienda.test ");
    EXPECT_EQ(screen->row(EmailComposeScreen::toRow).addresses(), (QStringList{"laura@cliente.test", "marta@tienda.test"}));
    EXPECT_EQ(screen->names().value("laura@cliente.test"), "Laura");
    screen->showCcRows();
    // No separator follows, so this address is still plain text when the message is sent. It must
    // reach the Cc of the sent message all the same.
    QTest::keyClicks(screen->rowField(EmailComposeScreen::ccRow), "bruno@acme.test");
    screen->subjectField()->setText("Oferta con adjunto");
    screen->bodyField()->setPlainText("Hola,\n\nles envío la oferta.");

    const QString pdf = writeFile("oferta.pdf", QByteArray(2048, 'p'));
    // Stands in for the file dialog, which would block the test, and returns the same file at each
    // call.
    EmailComposeScreen::pickFiles() = [pdf](bool) { return QList<EmailOutgoingFile>{{pdf, "oferta.pdf", 2048}}; };
    screen->attachPicked(false);
    screen->attachPicked(false);
    EXPECT_EQ(screen->files().size(), 1) << "the same path once";
    const QString draftId = screen->draftId();
    test::saveShot(scope, "compose-new");

    screen->send();
    EXPECT_EQ(bar(), "Enviando…");
    // The composer counts as done from the tap on, well before the request; a failed send sets it
    // back.
    EXPECT_TRUE(screen->done());
    EXPECT_EQ(EmailDrafts::load(scopeNow()).size(), 1) << "stored until the server has it";
    clock.advanceTo(800);
    EXPECT_EQ(bar(), "Mensaje enviado");
    ASSERT_TRUE(SnackBar::current(scope) && SnackBar::current(scope)->actionButton());
    // Still zero at 800: the text on the bar runs ahead of the request by the length of the undo
    // window.
    EXPECT_EQ(app.requestsTo("POST", "/email/threads/compose.json"), 0);
    clock.advanceTo(4800);
    // From here on a real request is under way, so the test waits in real time; the fake clock
    // covers just the waits before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.requestsTo("POST", "/email/threads/compose.json") == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return EmailDrafts::cached(scopeNow()).isEmpty(); }, 5000))
        << "the local draft goes once the server has the message";
    EXPECT_FALSE(screen->sending());

    const auto thread = sentThread("Oferta con adjunto");
    ASSERT_TRUE(thread);
    ASSERT_EQ(thread->messages.size(), 1);
    const EmailMessage& m = thread->messages[0];
    EXPECT_EQ(m.to.size(), 2);
    EXPECT_TRUE(m.to.join(",").contains("laura@cliente.test"));
    EXPECT_TRUE(m.cc.join(",").contains("bruno@acme.test"));
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].filename, "oferta.pdf");
    EXPECT_EQ(m.attachments[0].size, 2048);
    EXPECT_TRUE(m.bodyHtml.value_or("").contains("les envío la oferta."));
    EXPECT_EQ(thread->address.id, "mb-ventas") << "the first sender by default";
    Q_UNUSED(draftId);
}

// Checks the reply form, the refusal of an empty reply and that quote and files reach the thread
// in their order.
TEST_F(EmailComposeTest, ReplyCarriesItsQuoteAndFilesAndLeavesNoBcc)
{
    EmailComposeArgs args;
    args.mode = ComposeMode::reply;
    args.threadId = "th-reunion";
    args.to = "bruno@acme.test";
    args.subject = "Re: Reunión del jueves";
    args.quoteHtml = "<br><div class=\"gmail_quote\"><blockquote>¿Confirmamos?</blockquote></div>";
    args.fromAddressId = "mb-ana";
    open(args);
    EXPECT_FALSE(screen->quoteShown()) << "a reply hides its quote";
    // Toggled twice, once to take the picture and once to hide the quote again. The quote must go
    // out although it is hidden at the time of sending.
    screen->toggleQuote();
    test::saveShot(scope, "compose-reply");
    screen->toggleQuote();
    screen->showCcRows();
    EXPECT_FALSE(screen->rowField(EmailComposeScreen::bccRow)->isVisibleTo(screen)) << "a reply has no Bcc row";
    // With no body the send stops at the check, before any wait is started, so the clock is still
    // at 0 for the real send below.
    screen->send();
    EXPECT_EQ(bar(), "El mensaje está vacío.") << "the quote is no content";
    screen->bodyField()->setPlainText("Confirmado.");
    const QString png = writeFile("plano.png", QByteArray(100, 'i'));
    const QString txt = writeFile("notas.txt", "notas");
    EmailComposeScreen::pickFiles() = [png, txt](bool) {
        return QList<EmailOutgoingFile>{{png, "plano.png", 100}, {txt, "notas.txt", 5}};
    };
    screen->attachPicked(true);
    screen->send();
    clock.advanceTo(4800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.requestsTo("POST", "/email/threads/th-reunion/reply.json") == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->sending(); }, 5000));
    const auto thread = fetchThread("th-reunion");
    ASSERT_TRUE(thread);
    // The reply is the newest message of the thread and is expected at its end.
    const EmailMessage& m = thread->messages.last();
    EXPECT_TRUE(m.outbound);
    const QString html = m.bodyHtml.value_or("");
    EXPECT_TRUE(html.contains("Confirmado.")) << html.toStdString();
    EXPECT_TRUE(html.contains("¿Confirmamos?")) << "the quote goes with it";
    ASSERT_EQ(m.attachments.size(), 2);
    EXPECT_EQ(m.attachments[0].filename, "plano.png");
    EXPECT_EQ(m.attachments[1].filename, "notas.txt");
}

// Takes one message through a server fault, a refusal, an undo and at last a successful send. It
// must stay a single draft under the same id throughout.
TEST_F(EmailComposeTest, FailedSendKeepsTheMessageInBorradoresAndUndoBringsItBack)
{
    open();
    QTest::keyClicks(screen->rowField(EmailComposeScreen::toRow), "laura@cliente.test");
    screen->subjectField()->setText("Se cae");
    screen->bodyField()->setPlainText("texto");
    // A 500 brings no reason that could be shown to the user, so the bar falls back to the
    // connection text.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/compose.json", 500));
    screen->send();
    clock.advanceTo(4800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->sending(); }, 5000));
    EXPECT_EQ(bar(), "No se envió: Revisa la conexión. Quedó en Borradores.");
    // Not being done means that leaving the form stores the message as it would for one never
    // sent.
    EXPECT_FALSE(screen->done()) << "leaving again keeps it";
    auto drafts = EmailDrafts::load(scopeNow());
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].id, screen->draftId());
    EXPECT_EQ(drafts[0].to, "laura@cliente.test");

    // A refusal names the server's reason.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/compose.json", 422, 1, json::value{{"error", "Buzón lleno."}}));
    screen->send();
    // Times are relative from here on, since the clock keeps running between sends: this one
    // starts at 4800 and goes out at 9600.
    clock.advanceTo(clock.now + 4800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->sending(); }, 5000));
    EXPECT_EQ(bar(), "No se envió: Buzón lleno. Quedó en Borradores.");
    EXPECT_EQ(EmailDrafts::load(scopeNow()).size(), 1) << "one draft per message";

    // Undo inside the window: nothing goes, the form is back.
    const int before = app.requestsTo("POST", "/email/threads/compose.json");
    screen->send();
    // 1000 after the tap lies between 800, when the undo button appears, and 4800, when the
    // request would go.
    clock.advanceTo(clock.now + 1000);
    SnackBar::current(scope)->actionButton()->click();
    // 1000 + 4000 = 5000 passes the moment at which the request would have started, so its absence
    // below means something.
    clock.advanceTo(clock.now + 4000);
    EXPECT_EQ(bar(), "Se deshizo el envío");
    EXPECT_FALSE(screen->sending());
    EXPECT_FALSE(screen->done());
    // Gives a request sent by mistake the real time to reach the server before the count is
    // compared.
    QTest::qWait(50);
    EXPECT_EQ(app.requestsTo("POST", "/email/threads/compose.json"), before);

    // Sent later from its draft and accepted: the draft goes.
    screen->send();
    clock.advanceTo(clock.now + 4800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return EmailDrafts::cached(scopeNow()).isEmpty(); }, 5000));
}

// Covers the three ways out of a composer: leaving with content stores a draft, leaving without
// content stores nothing, and discarding removes what was stored.
TEST_F(EmailComposeTest, LeavingKeepsADraftOnlyWithContentAndDiscardDropsIt)
{
    open();
    screen->subjectField()->setText("Borrador local");
    screen->leave();
    EXPECT_EQ(bar(), "Borrador guardado");
    auto drafts = EmailDrafts::load(scopeNow());
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].subject, "Borrador local");
    // The sender was never chosen by hand; the default is stored with the draft.
    EXPECT_EQ(drafts[0].fromAddressId, QString("mb-ventas"));

    // Reopened, its id and content come back; emptied and left, the stored one stays as it was.
    open(drafts[0].args());
    EXPECT_EQ(screen->draftId(), drafts[0].id);
    EXPECT_EQ(screen->subjectField()->text(), "Borrador local");
    screen->subjectField()->clear();
    // Clears the old bar, so that the empty text checked below shows that leaving said nothing.
    SnackBar::hideCurrent(scope);
    screen->leave();
    EXPECT_EQ(bar(), "");
    // Emptying the form and leaving does not delete the stored draft; that takes a discard.
    EXPECT_EQ(EmailDrafts::load(scopeNow()).value(0).subject, "Borrador local");

    open(drafts[0].args());
    screen->discard();
    EXPECT_EQ(bar(), "Borrador descartado");
    EXPECT_TRUE(EmailDrafts::load(scopeNow()).isEmpty());

    // Recipient and subject are filled in by the reply itself and are no work of the user's, so
    // they do not count as content.
    EmailComposeArgs reply;
    reply.mode = ComposeMode::reply;
    reply.threadId = "th-reunion";
    reply.to = "bruno@acme.test";
    reply.subject = "Re: x";
    open(reply);
    screen->leave();
    EXPECT_TRUE(EmailDrafts::load(scopeNow()).isEmpty()) << "an untouched reply keeps nothing";
}

// A composer can also disappear without leave() being called, when the widgets around it are
// destroyed. It must still store its content then, unless the account has logged out.
TEST_F(EmailComposeTest, AComposerTornDownWithTheSessionKeepsItsMessage)
{
    open();
    screen->subjectField()->setText("A medias");
    delete scope; // the session restarts: no pop
    // Needed because open() deletes the scope again before it builds the new one.
    scope = nullptr;
    auto drafts = EmailDrafts::load(scopeNow());
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(drafts[0].subject, "A medias");

    open(drafts[0].args());
    screen->subjectField()->setText("Después de salir");
    // The log-out comes before the destruction on purpose: the composer is still holding text when
    // it goes, and must not write it back into the emptied store.
    forgetAtLogout();
    delete scope;
    scope = nullptr;
    EXPECT_TRUE(EmailDrafts::load(scopeNow()).isEmpty()) << "nothing is kept for an account that signed out";
}

// A draft that lives on the server is sent with a PATCH to its own address. It has no undo window,
// and its mailbox cannot be changed.
TEST_F(EmailComposeTest, ServerDraftsGoAtOnceAndKeepTheirSender)
{
    const auto drafts = settledValue(test::waitSettled(app.container().future(emailServerDraftsProvider)));
    ASSERT_TRUE(drafts);
    std::optional<EmailServerDraft> fresh;
    for (const auto& d : *drafts)
        if (d.id == "dr-nuevo")
            fresh = d;
    ASSERT_TRUE(fresh);
    open(EmailComposeArgs::fromServerDraft(*fresh));
    EXPECT_EQ(screen->sender()->id, "mb-ana");
    // Both ways of changing the sender are tried, the direct call and the chooser, and neither may
    // have an effect.
    screen->setSender("mb-ventas");
    screen->chooseSender();
    EXPECT_EQ(screen->sender()->id, "mb-ana") << "a server draft keeps its mailbox";
    EXPECT_FALSE(scope->findChild<QWidget*>("sender-mb-ventas")) << "no sheet for a server draft";

    ASSERT_TRUE(server.forceAnswer("PATCH", "/email/drafts/dr-nuevo.json", 500));
    screen->send();
    // The clock is not moved at all: the request starts without waiting for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->sending(); }, 5000));
    EXPECT_EQ(bar(), "No se pudo enviar. Revisa la conexión.");
    EXPECT_EQ(screen->subjectField()->text(), "Propuesta de visita") << "the form keeps its content";

    // The forced failure has been used up by the first try, so this one reaches the demo server's
    // own answer.
    screen->send();
    EXPECT_EQ(clock.due.size(), 0u) << "no undo window";
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->done(); }, 5000));
    EXPECT_EQ(bar(), "Mensaje enviado");
    // Looks at the body that was really posted: the flag that makes the server send the draft
    // travels as the text "1", together with the fields.
    const json::value sent = app.lastBody("PATCH", "/email/drafts/dr-nuevo.json");
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent.as_object().at("send"), "1");
    EXPECT_EQ(sent.as_object().at("to"), "compras@globex.test");
}

// Checks suggestions in the open form, then the chips: one at a time can be open, and removing the
// open one leaves none.
TEST_F(EmailComposeTest, SuggestionsFollowTheTypedTextAndPickingKeepsTheName)
{
    open();
    QLineEdit* to = screen->rowField(EmailComposeScreen::toRow);
    to->setFocus();
    // Typing before the field has the focus could leave the suggestions without a row to belong
    // to, so the focus is confirmed first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return to->hasFocus(); }, 2000));
    QTest::keyClicks(to, "LAURA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->suggestions().isEmpty(); }, 5000));
    EXPECT_LE(screen->suggestions().size(), 8);
    test::saveShot(scope, "compose-suggestions");
    EXPECT_EQ(screen->suggestions()[0].address, "laura@cliente.test");
    // Kept as a copy, because adding the recipient changes the list it came from.
    const RecipientEntry pick = screen->suggestions()[0];
    screen->addRecipient(EmailComposeScreen::toRow, pick.address, pick.name);
    EXPECT_EQ(screen->row(EmailComposeScreen::toRow).addresses(), QStringList{"laura@cliente.test"});
    EXPECT_EQ(to->text(), "");
    QTest::keyClicks(to, "laura");
    // Waits in real time for the suggestions to catch up with the new text. An empty list is fine
    // as well, since the point is that this address is not in it.
    QTest::qWait(400);
    for (const auto& e : screen->suggestions())
        EXPECT_NE(e.address.toLower(), "laura@cliente.test") << "an address already in a row is not suggested";

    // The chip shows the name; open, the address; another chip opens instead.
    screen->addRecipient(EmailComposeScreen::toRow, "bruno@acme.test", "Bruno Díaz");
    auto chips = screen->findChildren<mail::RecipientChip*>();
    QTest::qWait(10);
    // Looked up again after events have run, as the row may have rebuilt its chips. Replaced ones
    // can still be children for a moment, which is why hidden chips are skipped below.
    chips = screen->findChildren<mail::RecipientChip*>();
    mail::RecipientChip* laura = nullptr;
    for (auto* c : chips)
        if (c->key() == "Para:laura@cliente.test" && !c->isHidden())
            laura = c;
    ASSERT_TRUE(laura);
    EXPECT_NE(laura->shownText(), "laura@cliente.test");
    screen->tapChip(EmailComposeScreen::toRow, "laura@cliente.test");
    // A chip is identified by its row's label and its address, so the same address in two rows
    // would give two different keys.
    EXPECT_EQ(screen->openChip(), QString("Para:laura@cliente.test"));
    screen->tapChip(EmailComposeScreen::toRow, "bruno@acme.test");
    EXPECT_EQ(screen->openChip(), QString("Para:bruno@acme.test"));
    screen->removeChip(EmailComposeScreen::toRow, "bruno@acme.test");
    EXPECT_EQ(screen->row(EmailComposeScreen::toRow).addresses(), QStringList{"laura@cliente.test"});
    EXPECT_FALSE(screen->openChip());
}

// Shows the two kinds of draft in one list, then empties both sources to reach the text for an
// empty folder.
TEST_F(EmailComposeTest, DraftsFolderListsServerThenLocalDrafts)
{
    // Auth must be known for the scope.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.container().read(authProvider).hasValue(); }, 5000));
    EmailDraft local;
    local.id = "loc-1";
    local.to = "laura@cliente.test";
    local.body = "uno\ndos";
    local.updatedAt = QDateTime::currentDateTime();
    // Stored before the list is built, so the list finds it on its first reading.
    EmailDrafts::put(scopeNow(), local);

    delete scope;
    scope = new state::ProviderScope(&app.container());
    auto* list = new EmailDraftsList;
    scope->setChild(list);
    scope->resize(800, 700);
    scope->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->serverDrafts().isEmpty(); }, 5000));
    EXPECT_EQ(list->localDrafts().size(), 1);
    EXPECT_TRUE(list->findChild<QPushButton*>("local-draft-loc-1"));
    EXPECT_TRUE(list->findChild<QPushButton*>("server-draft-dr-nuevo"));

    EmailDrafts::remove(scopeNow(), QString("loc-1"));
    // With the local draft gone and the server list failing, there is nothing to show from either
    // side.
    ASSERT_TRUE(server.forceAnswer("GET", "/email/drafts.json", 500));
    list->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->emptyText() == "No hay nada en Borradores."; }, 5000));
}

// Through the e-mail routes: a pop keeps the draft, and an undone send
// brings the composer back on the stack with the message.
TEST_F(EmailComposeTest, RouterPopKeepsTheDraftAndUndoReopensTheComposer)
{
    // The fixture's scope is still null here; the routes object fills it in, so it can be used
    // from this point on.
    test::EmailRoutes routes(app, scope);
    routing::Router& router = routes.router();
    routing::RouterView* view = routes.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.container().read(authProvider).hasValue(); }, 5000));
    scope->show();

    // Waits for a composer that is both visible and ready. A popped composer may linger among the
    // view's children, so the first one found could be the wrong one. Returns null after ten
    // seconds.
    const auto composer = [&]() -> EmailComposeScreen* {
        EmailComposeScreen* found = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            for (auto* s : view->findChildren<EmailComposeScreen*>())
                if (s->isVisible() && s->formShown())
                    found = s;
            return found != nullptr;
        }, 10000);
        return shown ? found : nullptr;
    };

    router.push(QStringLiteral("/email/compose"));
    EmailComposeScreen* first = composer();
    ASSERT_TRUE(first);
    first->subjectField()->setText("Por el router");
    // The pop goes through the router and not through leave(), and has to store the draft all the
    // same.
    ASSERT_TRUE(router.pop());
    EXPECT_EQ(router.location(), "/email");
    EXPECT_EQ(bar(), "Borrador guardado");
    const auto kept = EmailDrafts::load(scopeNow());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].subject, "Por el router");

    // The stored draft travels as the route's extra value, which is how the composer gets its id
    // and content back.
    router.push(QStringLiteral("/email/compose"), QVariant::fromValue(kept[0].args()));
    EmailComposeScreen* second = composer();
    ASSERT_TRUE(second);
    QTest::keyClicks(second->rowField(EmailComposeScreen::toRow), "laura@cliente.test");
    second->bodyField()->setPlainText("cuerpo");
    second->send();
    EXPECT_EQ(router.location(), "/email") << "sending closes the composer at once";
    clock.advanceTo(1000);
    ASSERT_TRUE(SnackBar::current(scope) && SnackBar::current(scope)->actionButton());
    SnackBar::current(scope)->actionButton()->click();
    clock.advanceTo(4800);
    EXPECT_EQ(bar(), "Se deshizo el envío");
    // The composer had already closed at the tap, so the undo has to push the route again with the
    // message in it.
    EXPECT_EQ(router.location(), "/email/compose");
    EmailComposeScreen* back = composer();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->subjectField()->text(), "Por el router");
    EXPECT_EQ(back->row(EmailComposeScreen::toRow).addresses(), QStringList{"laura@cliente.test"});
    EXPECT_EQ(back->draftId(), kept[0].id) << "the same message";
    EXPECT_EQ(app.requestsTo("POST", "/email/threads/compose.json"), 0);
    // Done here and not in TearDown, because the routes object is a local and would be gone before
    // the scope that was built with it.
    delete scope;
    scope = nullptr;
}

// Tab from "Para" goes to the subject, so what is typed next lands there; the
// "Cc/Cco" link is still reached with Tab, after the message.
TEST_F(EmailComposeTest, TabFromTheRecipientGoesToTheSubjectAndTheCcLinkComesLater)
{
    open();
    // The test waits for the sender so that the form no longer changes while Tab moves through it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sender().has_value(); }, 5000));
    scope->activateWindow();
    QLineEdit* to = screen->rowField(EmailComposeScreen::toRow);
    to->setFocus();
    QTest::keyClicks(to, "bruno@demo.test");
    QTest::keyClick(to, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), screen->subjectField());
    QTest::keyClicks(QApplication::focusWidget(), "Propuesta");
    EXPECT_EQ(screen->subjectField()->text(), "Propuesta");
    // Leaving the field turned the address into a chip, although no separator was typed.
    EXPECT_EQ(screen->row(EmailComposeScreen::toRow).addresses(), QStringList{"bruno@demo.test"});
    bool reached = false;
    // Twelve steps bound the search, so a link that Tab cannot reach fails the test instead of
    // looping for ever.
    for (int i = 0; i < 12 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "addCc";
    }
    EXPECT_TRUE(reached) << "the Cc/Cco link is on the Tab path";
}

// The recipient fields take the rest of their row, so an address shows whole
// while it is typed, and Tab runs through the form in its order.
TEST_F(EmailComposeTest, RecipientFieldsTakeTheirRowAndTabRunsDownTheForm)
{
    // A new message that starts with a Cc, so that its Cc row is open and holds a chip from the
    // beginning.
    EmailComposeArgs args;
    args.cc = "marta@tienda.test";
    open(args);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->sender().has_value(); }, 5000));
    QLineEdit* to = screen->rowField(EmailComposeScreen::toRow);
    QLineEdit* cc = screen->rowField(EmailComposeScreen::ccRow);
    QWidget* toRow = to->parentWidget();
    // The label takes some of the row, so three quarters of the width is asked for and not the
    // whole.
    EXPECT_GE(to->width(), toRow->width() * 3 / 4) << "an empty To row is one wide field";
    to->setFocus();
    QTest::keyClicks(to, "bruno@demo.test");
    QCoreApplication::processEvents();
    // The 8 pixels leave room for the field's own edges around the text.
    EXPECT_GE(to->width() - 8, to->fontMetrics().horizontalAdvance(to->text())) << "the address shows whole";
    EXPECT_GE(to->width(), toRow->width() * 3 / 4);
    // Beside a chip the field takes what the line has left.
    QWidget* ccRow = cc->parentWidget();
    QWidget* chip = nullptr;
    for (auto* c : ccRow->findChildren<mail::RecipientChip*>())
        chip = c;
    ASSERT_TRUE(chip);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cc->width() > 100; }, 2000));
    // Equal tops mean the field did not wrap to a line of its own under the chip.
    EXPECT_EQ(cc->geometry().top(), chip->geometry().top()) << "on the chip's line";
    EXPECT_GE(cc->geometry().right(), ccRow->contentsRect().right() - 2) << "to the end of the row";

    scope->activateWindow();
    to->setFocus();
    // Records where the focus lands after each Tab: chips by a common word, other widgets by
    // object name or, lacking one, by their accessible name, and "none" when the focus is lost.
    QStringList order;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        if (qobject_cast<mail::RecipientChip*>(w))
            order << "chip";
        else
            order << (w ? (w->objectName().isEmpty() ? w->accessibleName() : w->objectName()) : QString("none"));
    }
    // Starting from the To field, the path goes through the Cc chip, the Cc and Bcc fields, the
    // subject and the body to the send button. The Bcc row is there because this is a new message.
    EXPECT_EQ(order, (QStringList{"chip", "compose-cc", "compose-bcc", "compose-subject", "compose-body", "Enviar"}))
        << order.join(" → ").toStdString();
}
