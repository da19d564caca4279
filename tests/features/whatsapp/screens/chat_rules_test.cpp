// The chat list's, chat info's and catalogue's rules as tables: the two-pane
// thresholds and widths, phone numbers, relative times, which body shows,
// the shown number with copy and call, links, and the catalogue pages.
#include "features/whatsapp/state/chat_catalog.h"
#include "features/whatsapp/state/chat_info_rules.h"
#include "features/whatsapp/state/chat_list_rules.h"
#include "features/whatsapp/state/contact_check.h"
#include "features/whatsapp/widgets/chat_list_view.h"
#include "core/models/json_reader.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

using namespace qm;

namespace {

// Builds a row with just the fields the filters and the new-chat check look at. The jid doubles as
// the display name.
WhatsappChat chat(const QString& jid, qint64 unread = 0, bool group = false)
{
    WhatsappChat c;
    c.jid = jid;
    c.displayName = jid;
    c.unreadCount = unread;
    c.isGroup = group;
    return c;
}

// For literals whose top level is an object. Malformed text makes the parse throw, so a typo in a
// test fails loudly.
boost::json::object obj(const char* text)
{
    return boost::json::parse(text).as_object();
}

} // namespace

// Two panes need a width of at least 720 and a height of at least 480; the 719 and 479 rows each
// miss one by a single pixel. With one pane the list takes the full width. With two, 1100 gives
// 396, which is 36 percent, while 900 would give 324 and is raised to 360, and 1280 would give
// 460.8 and is held at 440.
TEST(ChatListRules, TwoPaneThresholdsAndListWidths)
{
    struct Case {
        QSize window;
        bool twoPane;
        int listWidth;
    };
    const Case cases[] = {
        {{720, 480}, true, 360},   {{719, 480}, false, 719},  {{720, 479}, false, 720},
        {{1280, 720}, true, 440},  {{900, 600}, true, 360},   {{1100, 700}, true, 396},
        {{2000, 1200}, true, 440},
    };
    for (const Case& c : cases) {
        const ChatPaneLayout l = chatPaneLayout(c.window, c.window.width());
        EXPECT_EQ(l.twoPane, c.twoPane) << c.window.width() << "x" << c.window.height();
        EXPECT_EQ(l.listWidth, c.listWidth) << c.window.width() << "x" << c.window.height();
    }
}

// Spaces, hyphens, parentheses and a plus are dropped, but a letter anywhere rejects the whole
// text instead of being skipped. At least seven digits must remain. The last row already has
// twelve digits with its 57, so the prefix is not added a second time.
TEST(ChatListRules, PhoneNormalisation)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"300 123 4567", QStringLiteral("573001234567")},   // ten digits starting with 3 get 57
        {"3001234567", QStringLiteral("573001234567")},
        {"6011234567", QStringLiteral("6011234567")},       // ten digits not starting with 3 stay
        {"123456", std::nullopt},                           // six digits are not a number
        {"1234567", QStringLiteral("1234567")},
        {"+1 (555) 123-4567", QStringLiteral("15551234567")},
        {"  ", std::nullopt},
        {"", std::nullopt},
        {"300 ABC 4567", std::nullopt},
        {"Laura 3001234567", std::nullopt},
        {"+57 300 123 4567", QStringLiteral("573001234567")},
    };
    // The optionals are compared whole, so a rejected text has to give nullopt and not an empty
    // string.
    for (const auto& [text, digits] : cases)
        EXPECT_EQ(normalizePhoneDigits(QString::fromUtf8(text)), digits) << text;
}

TEST(ChatListRules, NewChatRowOnlyForANumberNotAlreadyListed)
{
    const QString q = QStringLiteral("300 123 4567");
    // The base case, in which everything allows the row. The calls below change one thing at a
    // time: a listed chat, merged lines, the archived view, no line, and a query that is no
    // number.
    EXPECT_EQ(newChatDigits(true, false, true, q, {}), QStringLiteral("573001234567"));
    EXPECT_EQ(newChatDigits(true, false, true, q, {chat(QStringLiteral("573001234567@s.whatsapp.net"))}), std::nullopt);
    // The listed number is the typed one with an 8 added at the end. The whole number has to
    // match, so a chat that merely starts with the same digits does not hide the row.
    EXPECT_EQ(newChatDigits(true, false, true, q, {chat(QStringLiteral("5730012345678@s.whatsapp.net"))}),
              QStringLiteral("573001234567"));
    EXPECT_EQ(newChatDigits(false, false, true, q, {}), std::nullopt);   // merged lines
    EXPECT_EQ(newChatDigits(true, true, true, q, {}), std::nullopt);     // archived view
    EXPECT_EQ(newChatDigits(true, false, false, q, {}), std::nullopt);   // no line yet
    EXPECT_EQ(newChatDigits(true, false, true, QStringLiteral("Laura"), {}), std::nullopt);
}

TEST(ChatListRules, RelativeTimes)
{
    // A fixed present keeps the results independent of the clock.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const qint64 t = now.toSecsSinceEpoch();
    // The rows sit on the edges between units: 59 minutes and 23 hours are the last values before
    // the next unit takes over, and 24 hours already reads 1d. A time ten minutes in the future
    // counts as now, so a clock that runs ahead gives no negative age.
    const std::pair<qint64, QString> cases[] = {
        {t - 30, QStringLiteral("now")},        {t + 600, QStringLiteral("now")},
        {t - 60, QStringLiteral("1m")},         {t - 59 * 60, QStringLiteral("59m")},
        {t - 23 * 3600, QStringLiteral("23h")}, {t - 24 * 3600, QStringLiteral("1d")},
        {t - 6 * 86400, QStringLiteral("6d")},
    };
    for (const auto& [at, text] : cases)
        EXPECT_EQ(formatChatTimestamp(at, now), text) << at - t;
    // Eight days back is shown as a date. The expected text is built from the local day, since the
    // same instant can fall on different dates in different time zones.
    const QDateTime eightDays = QDateTime::fromSecsSinceEpoch(t - 8 * 86400).toLocalTime();
    EXPECT_EQ(formatChatTimestamp(t - 8 * 86400, now),
              QLocale(QLocale::English, QLocale::UnitedStates).toString(eightDays.date(), QStringLiteral("MMM d")));
}

TEST(ChatListRules, EmptyStatesInTheirOrder)
{
    // The inputs, the body they should pick and the title that goes with it. An empty title
    // belongs to the bodies that show no empty state text.
    struct Case {
        ChatListInputs in;
        ChatFilter filter;
        ChatListBody body;
        QString title;
    };
    // Fills ChatListInputs by position, so the arguments must keep the order of its fields. Four
    // of the seven are neighbouring or repeated bools that the compiler would let anyone swap.
    const auto inputs = [](bool single, bool selected, bool lines, int rows, int shown, bool query, bool newChat) {
        return ChatListInputs{single, selected, lines, rows, shown, query, newChat};
    };
    // The rows follow the order of the decision. A single line with none selected is still
    // choosing, unless there are no lines at all. Next comes the search, where an offered new chat
    // wins over no results. Rows that exist but are all hidden mean the filter is to blame, and
    // only then is the list truly without chats. Merged lines need no selection, so they skip the
    // first step.
    const Case cases[] = {
        {inputs(true, false, true, 0, 0, false, false), ChatFilter::all, ChatListBody::choosingLine, {}},
        {inputs(true, false, false, 0, 0, false, false), ChatFilter::all, ChatListBody::noLines, "Sin líneas"},
        // The missing line comes before anything the rows would say.
        {inputs(true, false, false, 5, 0, true, false), ChatFilter::all, ChatListBody::noLines, "Sin líneas"},
        {inputs(true, true, true, 0, 0, true, true), ChatFilter::all, ChatListBody::newChatOnly, {}},
        {inputs(true, true, true, 0, 0, true, false), ChatFilter::all, ChatListBody::noResults, "Sin resultados"},
        {inputs(true, true, true, 4, 0, false, false), ChatFilter::groups, ChatListBody::filteredOut, "Esta línea no tiene grupos"},
        {inputs(true, true, true, 4, 0, false, false), ChatFilter::unread, ChatListBody::filteredOut, "Sin mensajes sin leer"},
        {inputs(true, true, true, 0, 0, false, false), ChatFilter::all, ChatListBody::noChats, "Sin chats"},
        {inputs(false, false, true, 0, 0, false, false), ChatFilter::all, ChatListBody::noChats, "Sin chats"},
        {inputs(false, false, true, 3, 3, false, false), ChatFilter::all, ChatListBody::rows, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chatListBody(c.in), c.body) << c.title.toStdString();
        // The title is looked up from the expected body, so a wrong text and a wrong choice of
        // body fail separately.
        EXPECT_EQ(chatEmptyTexts(c.body, c.filter, c.in.singleLine).title, c.title);
    }
    EXPECT_EQ(chatEmptyTexts(ChatListBody::filteredOut, ChatFilter::groups, true).text,
              QStringLiteral("Toca \"Todos\" para ver toda la lista."));
    EXPECT_EQ(chatEmptyTexts(ChatListBody::noChats, ChatFilter::all, true).text,
              QStringLiteral("No hay conversaciones en esta línea"));
    // With merged lines the sentence speaks of these sessions instead of this line; the body is
    // the same.
    EXPECT_EQ(chatEmptyTexts(ChatListBody::noChats, ChatFilter::all, false).text,
              QStringLiteral("No hay conversaciones en estas sesiones"));
    EXPECT_EQ(chatEmptyTexts(ChatListBody::noLines, ChatFilter::all, true).text,
              QStringLiteral("Configura una línea de WhatsApp primero"));
}

TEST(ChatListRules, FilterChipAndArchivedEntryLabels)
{
    // Three chats have unread messages, eight messages in total. The chip shows 3 because it
    // counts chats, not messages.
    const QList<WhatsappChat> rows{chat("a@s.whatsapp.net", 2), chat("g@g.us", 0, true), chat("b@s.whatsapp.net", 1),
                                   chat("c@s.whatsapp.net", 5)};
    EXPECT_EQ(unreadFilterLabel(unreadRowCount(rows)), QStringLiteral("No leídos (3)"));
    // Zero drops the brackets altogether instead of showing (0).
    EXPECT_EQ(unreadFilterLabel(0), QStringLiteral("No leídos"));
    EXPECT_EQ(applyChatFilter(rows, ChatFilter::unread).size(), 3);
    EXPECT_EQ(applyChatFilter(rows, ChatFilter::groups).front().jid, QStringLiteral("g@g.us"));
    EXPECT_EQ(applyChatFilter(rows, ChatFilter::all), rows);

    using Count = state::AsyncValue<std::optional<qint64>>;
    // Only a positive count is shown as a number. Zero, an unknown count and a count still loading
    // give no label, while a failed count falls back to the plain word.
    EXPECT_EQ(archivedEntryLabel(Count::data(qint64(5))), QStringLiteral("5"));
    EXPECT_EQ(archivedEntryLabel(Count::data(qint64(0))), std::nullopt);
    EXPECT_EQ(archivedEntryLabel(Count::data(std::nullopt)), std::nullopt);
    EXPECT_EQ(archivedEntryLabel(Count::loading()), std::nullopt);
    EXPECT_EQ(archivedEntryLabel(Count::error(std::make_exception_ptr(std::runtime_error("x")))),
              QStringLiteral("Archivados"));
    // The jid and the session are percent-encoded: @ becomes %40 and a space becomes %20. Without
    // a session the query part is left out entirely.
    EXPECT_EQ(chatLocation(QStringLiteral("57300@s.whatsapp.net"), QStringLiteral("acme ventas")),
              QStringLiteral("/chats/57300%40s.whatsapp.net?session=acme%20ventas"));
    EXPECT_EQ(chatLocation(QStringLiteral("1@g.us"), std::nullopt), QStringLiteral("/chats/1%40g.us"));
}

TEST(ChatInfoRules, ShownNumberCopyAndCall)
{
    struct Case {
        const char* jid;
        std::optional<QString> phone;
        std::optional<QString> shown;
    };
    // A phone handed in gives the linked identity its number, but a group ignores one. An empty
    // QString inside the optional is treated like nullopt, so the number is still taken from the
    // jid.
    const Case cases[] = {
        {"573001234567@s.whatsapp.net", std::nullopt, QStringLiteral("+57 300 123-4567")},
        {"120363012345@g.us", QStringLiteral("+57 300"), std::nullopt},            // a group never shows one
        {"2154879601145@lid", std::nullopt, std::nullopt},
        {"2154879601145@lid", QStringLiteral("+57 311 555 0101"), QStringLiteral("+57 311 555 0101")},
        {"573001234567@s.whatsapp.net", QString(), QStringLiteral("+57 300 123-4567")},  // an empty phone is none
    };
    for (const Case& c : cases)
        EXPECT_EQ(chatInfoPhone(QString::fromLatin1(c.jid), c.phone), c.shown) << c.jid;
    // The two forms differ in the hyphen: the copied text loses only its spaces, the tel: address
    // keeps nothing but the plus and the digits.
    EXPECT_EQ(copiedPhone(QStringLiteral("+57 300 123-4567")), QStringLiteral("+57300123-4567"));
    EXPECT_EQ(callAddress(QStringLiteral("+57 300 123-4567")).toString(), QStringLiteral("tel:+573001234567"));
    // The & in the name has to be written as %26, otherwise the query would be split there and the
    // name would end after "Ana ".
    EXPECT_EQ(chatInfoLocation(QStringLiteral("acme-ventas"), QStringLiteral("5@s.whatsapp.net"), QStringLiteral("Ana & Co")),
              QStringLiteral("/chats/info/5%40s.whatsapp.net?session=acme-ventas&name=Ana%20%26%20Co"));
}

// A linked identity's digits are no phone number: a thread that finds no chat
// row for it shows the name its answer gives it, else the short id, and never
// a number under the name.
TEST(ChatInfoRules, AnUnlistedLinkedIdentityShowsItsNameNotANumber)
{
    // Names by jid, as a thread's answer gives them. The second is only spaces, to check that a
    // blank name is treated as missing.
    const QHash<QString, QString> contacts{{QStringLiteral("215487970260@lid"), QStringLiteral("Valeria Ruiz")},
                                           {QStringLiteral("215487960145@lid"), QStringLiteral("  ")},
                                           {QStringLiteral("573001234567@s.whatsapp.net"), QStringLiteral("Laura")}};
    struct Case {
        const char* jid;
        const char* name;
        bool number;  // shown under the name
    };
    // The third jid has one digit more than the second, so it is not in the map and falls back to
    // the part before the @. The last one is in no entry of its own either: the map has it as
    // Laura under the same jid, so what is checked is which name the table expects.
    const Case cases[] = {
        {"215487970260@lid", "Valeria Ruiz", false},
        {"215487960145@lid", "215487960145", false},           // a blank name is none
        {"2154879601145@lid", "2154879601145", false},         // not in the answer
        {"573001234567@s.whatsapp.net", "+57 300 123-4567", false},  // its number, once
    };
    for (const Case& c : cases) {
        const QString jid = QString::fromLatin1(c.jid);
        const QString name = unlistedChatName(jid, contacts);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.jid;
        // The check takes the name just worked out: when that name is already the number, showing
        // it underneath would repeat it.
        EXPECT_EQ(headerShowsNumber(jid, name), c.number) << c.jid;
    }
    // The same jid with a real name does get its number underneath, so the answer depends on the
    // name as well as on the kind of jid.
    EXPECT_TRUE(headerShowsNumber(QStringLiteral("573001234567@s.whatsapp.net"), QStringLiteral("Laura Gómez")));
    EXPECT_FALSE(headerShowsNumber(QStringLiteral("215487970260@lid"), QStringLiteral("Valeria Ruiz")));
}

// The list's preview of a chat with no last message: its number, but never a
// linked identity's digits written as one.
TEST(ChatListRules, APreviewWithoutAMessageNeverMakesUpANumber)
{
    // Leaves the last message unset, which is what makes the preview fall back to the jid.
    const auto row = [](const char* jid) {
        WhatsappChat c;
        c.jid = QString::fromLatin1(jid);
        c.displayName = c.jid;
        return c;
    };
    ChatListModel model;
    model.setContent(std::nullopt, {row("573001234567@s.whatsapp.net"), row("215487960145@lid")}, false);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data(ChatListModel::PreviewRole).toString(), QStringLiteral("+57 300 123-4567"));
    // The linked identity's digits come out bare, with no plus and no grouping, so they cannot be
    // read as a phone number.
    EXPECT_EQ(model.index(1).data(ChatListModel::PreviewRole).toString(), QStringLiteral("215487960145"));
}

TEST(ChatInfoRules, OnlyWebAndMailLinksOpen)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"http://example.com", "http://example.com"},
        {"mailto:ventas@example.com", "mailto:ventas@example.com"},
        {"www.example.com/agenda", "https://www.example.com/agenda"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://files.example.com/a.zip", nullptr},
        {"tel:+573001234567", nullptr},
        {"quelmar://boards/1", nullptr},
        {"https://", nullptr},
        {"", nullptr},
    };
    for (const auto& [link, target] : cases) {
        const auto t = catalogLinkTarget(QString::fromLatin1(link));
        if (target)
            EXPECT_EQ(t.value_or(QUrl()).toString(), QString::fromLatin1(target)) << link;
        else
            EXPECT_EQ(t, std::nullopt) << link;
    }
    // The title is the host alone, and a link written without a scheme still yields one.
    EXPECT_EQ(catalogLinkTitle(QStringLiteral("https://docs.example.net/guia")), QStringLiteral("docs.example.net"));
    EXPECT_EQ(catalogLinkTitle(QStringLiteral("www.example.com/agenda")), QStringLiteral("www.example.com"));
    WhatsappMessage m;
    // Once trimmed, the content is nothing but the link, so the subtitle leaves it out and shows
    // only the sender and the date.
    m.content = QStringLiteral("  https://a.example  ");
    m.fromMe = true;
    // Built from local noon, well away from midnight.
    m.timestamp = QDateTime(QDate(2026, 3, 5), QTime(12, 0)).toSecsSinceEpoch();
    EXPECT_EQ(catalogLinkSubtitle(m, QStringLiteral("https://a.example")), QStringLiteral("Tú · 5 Mar 2026"));
    // Now there is text besides the link, so the whole message goes on a line above. The sender is
    // the pushName, because the message is no longer from the user.
    m.content = QStringLiteral("Mira https://a.example");
    m.fromMe = false;
    m.pushName = QStringLiteral("Laura");
    EXPECT_EQ(catalogLinkSubtitle(m, QStringLiteral("https://a.example")),
              QStringLiteral("Mira https://a.example\nLaura · 5 Mar 2026"));
}

TEST(ChatCatalog, PagesReadCursorsSkipBadItemsAndDedupOnAppend)
{
    // Six entries go in and three come out: the text in place of a message, the entry without a
    // message and the bare 7 are skipped without failing the page.
    const ChatCatalogPage first = ChatCatalogPage::fromJson(obj(R"({
        "items": [
            {"message": {"messageId": "m1", "messageType": "TEXT", "content": {"conversation": "a"}},
             "links": ["https://a.example", "", 5, "mailto:x@y.z"]},
            {"message": "not an object"},
            {"links": []},
            7,
            {"message": {"messageId": "m2"}, "links": null},
            {"message": {"messageId": "m2"}}
        ],
        "next_cursor": "40", "has_more": true})"));
    ASSERT_EQ(first.items.size(), 3);   // the first page as received, repeats included
    // The same leniency holds inside links, where the empty string and the number 5 are dropped
    // and the order is kept.
    EXPECT_EQ(first.items[0].links, (QStringList{"https://a.example", "mailto:x@y.z"}));
    EXPECT_TRUE(first.items[1].links.isEmpty());
    // The cursor may arrive as a string or as a number; both end up as an integer.
    EXPECT_EQ(first.nextCursor, 40);
    EXPECT_TRUE(first.hasMore);

    const ChatCatalogPage nulls = ChatCatalogPage::fromJson(obj(R"({"next_cursor": null, "has_more": "true"})"));
    EXPECT_TRUE(nulls.items.isEmpty());
    EXPECT_EQ(nulls.nextCursor, std::nullopt);
    // has_more has to be a real boolean, so the string "true" counts as false.
    EXPECT_FALSE(nulls.hasMore);
    EXPECT_EQ(ChatCatalogPage::fromJson(obj(R"({"next_cursor": 12})")).nextCursor, 12);
    EXPECT_EQ(ChatCatalogPage::fromJson(obj(R"({"next_cursor": "x"})")).nextCursor, std::nullopt);
    // A single bad entry is skipped, but a container of the wrong type, an object for items or a
    // string for links, throws for the whole page.
    EXPECT_THROW(ChatCatalogPage::fromJson(obj(R"({"items": {}})")), RecordParseError);
    EXPECT_THROW(ChatCatalogPage::fromJson(obj(R"({"items": [{"message": {}, "links": "x"}]})")), RecordParseError);

    const ChatCatalogPage next = ChatCatalogPage::fromJson(obj(R"({
        "items": [{"message": {"messageId": "m2"}}, {"message": {"messageId": "m3"}}, {"message": {"messageId": "m3"}},
                  {"message": {"messageId": "m1"}}, {"message": {"messageId": "m4"}}],
        "next_cursor": null, "has_more": false})"));
    // Appending adds only ids not seen before, in the loaded page or earlier in the new one: m2
    // and m1 are dropped, m3 goes in once, and m4 is new. The m2 repeated within the first page
    // stays, as only the incoming items are filtered.
    const ChatCatalogPage joined = first.append(next);
    QStringList ids;
    for (const auto& item : joined.items)
        ids << item.message.id;
    EXPECT_EQ(ids, (QStringList{"m1", "m2", "m2", "m3", "m4"}));
    // The cursor and the flag come from the newer page; keeping the older 40 would ask for the
    // same page again.
    EXPECT_FALSE(joined.hasMore);
    EXPECT_EQ(joined.nextCursor, std::nullopt);
}
