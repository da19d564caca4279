// A board's knowledge base against the demo server: entries made, changed,
// re-indexed and deleted, pictures attached and described, the search and
// its errors; and the rules that read refusals.
#include "features/knowledge/state/knowledge_provider.h"

#include "support/demo_server.h"
#include "support/settle.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <boost/json.hpp>

using namespace qm;
using namespace qm::knowledge;
namespace json = boost::json;

namespace {

json::value parsed(const char* text)
{
    return json::parse(text);
}

// assetError returns nullopt when the body gives no reason, which lets the caller put its own
// fixed text there, as the upload test further down shows.
TEST(KnowledgeRules, AssetErrorTakesErrorThenAListThenAnObjectsValues)
{
    struct Case {
        const char* body;
        std::optional<QString> message;
    };
    // A non-null error wins over errors, and a number is turned into text. A null error counts as
    // absent. For an object, the values are flattened in key order: a list, a string and a number
    // give "a, b, 3". An errors value that is a plain string gives nothing, and neither does a
    // body that is not an object.
    const Case cases[] = {
        {R"({"error": "Archivo dañado", "errors": ["otro"]})", QStringLiteral("Archivo dañado")},
        {R"({"error": 413})", QStringLiteral("413")},
        {R"({"error": null, "errors": ["uno", "dos"]})", QStringLiteral("uno, dos")},
        {R"({"errors": {"file": ["es muy grande", "no es imagen"]}})", QStringLiteral("es muy grande, no es imagen")},
        {R"({"errors": {"file": ["a"], "description": "b", "size": 3}})", QStringLiteral("a, b, 3")},
        {R"({"errors": []})", std::nullopt},
        {R"({"errors": {}})", std::nullopt},
        {R"({"errors": "texto"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"(["error"])", std::nullopt},
        {R"("error")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the body in the failure message, since the rows share one assertion.
        SCOPED_TRACE(c.body);
        EXPECT_EQ(assetError(parsed(c.body)), c.message);
    }
}

TEST(KnowledgeRules, SearchErrorCodesBecomeTheirTexts)
{
    // For a missing key the fixed text wins even when the server sends a message. For the other
    // codes it is the reverse: the message comes first, and only without one does the code matter.
    const QString missingKey = QStringLiteral("Configura la API key de Voyage en este tablero para usar la búsqueda");
    EXPECT_EQ(friendlySearchError(QStringLiteral("voyage_api_key_missing"), QStringLiteral("no key")), missingKey);
    EXPECT_EQ(friendlySearchError(QStringLiteral("voyage_api_key_missing"), std::nullopt), missingKey);
    for (const char* code : {"voyage_error", "qdrant_error"}) {
        EXPECT_EQ(friendlySearchError(QString::fromLatin1(code), std::nullopt), QStringLiteral("Error del servicio de búsqueda"));
        EXPECT_EQ(friendlySearchError(QString::fromLatin1(code), QStringLiteral("timeout")), QStringLiteral("timeout"));
    }
    // A code without a text of its own is shown as it came.
    EXPECT_EQ(friendlySearchError(QStringLiteral("rate_limited"), std::nullopt), QStringLiteral("rate_limited"));
    EXPECT_EQ(friendlySearchError(QStringLiteral("rate_limited"), QStringLiteral("Espera")), QStringLiteral("Espera"));
    EXPECT_EQ(friendlySearchError(QStringLiteral("Voyage_Error"), std::nullopt), QStringLiteral("Voyage_Error"))
        << "codes compare exactly";
}

TEST(KnowledgeRules, TheEntryBodyKeepsItsKeyOrderAndSendsNoTagsAsAnEmptyList)
{
    // The comparison is on serialised text, so the order of the keys counts. Boost.JSON objects
    // keep insertion order, which means that reordering the insertions in entryEnvelope would fail
    // here.
    EXPECT_EQ(json::serialize(entryEnvelope(QStringLiteral("Precios"), QStringLiteral("# Plan"), {})),
              R"({"funnel_knowledge_entry":{"title":"Precios","body_markdown":"# Plan","tags":[]}})");
    // Repeated tags pass through: removing duplicates is not done at this step.
    EXPECT_EQ(json::serialize(entryEnvelope(QStringLiteral("a"), QStringLiteral("b"),
                                            {QStringLiteral("x"), QStringLiteral("x")})),
              R"({"funnel_knowledge_entry":{"title":"a","body_markdown":"b","tags":["x","x"]}})");
}

// Runs a board's knowledge notifier against a demo server with a signed-in user. GoogleTest builds
// a new fixture object for each test, so entries made, forced answers and a stopped server do not
// carry over to the next one. Changes go through n(), and their effect is read back through
// entries() and entry() once settlesTo() has seen the list reloaded.
class KnowledgeTest : public ::testing::Test {
protected:
    KnowledgeTest() : server({QStringLiteral("--test-controls")}) {}
    // A fatal failure in SetUp keeps the test body from running, so the bodies can count on a
    // signed-in app and a loaded list.
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        // The subscription is stored in a member so that the list stays listened to through the
        // whole test, not just through SetUp.
        keep = c().listen(knowledgeEntriesProvider(board), [](const auto&, const auto&) {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return c().read(knowledgeEntriesProvider(board)).hasValue(); }, 10000));
    }
    state::Container& c() { return app->container(); }
    KnowledgeEntriesNotifier& n() { return c().notifier(knowledgeEntriesProvider(board)); }
    // Returns a copy, and an empty list also when there is no value yet. An empty result alone
    // therefore does not prove that the board has no entries.
    QList<KnowledgeEntry> entries()
    {
        const auto v = c().read(knowledgeEntriesProvider(board));
        return v.hasValue() ? v.value() : QList<KnowledgeEntry>();
    }
    // Gives the first entry with that title, or nullopt. Callers that dereference the result
    // directly must know the entry is listed, because dereferencing an empty optional is
    // undefined.
    std::optional<KnowledgeEntry> entry(const QString& title)
    {
        for (const KnowledgeEntry& e : entries())
            if (e.title == title)
                return e;
        return std::nullopt;
    }
    // Waits until the list read again shows what `ready` looks for.
    bool settlesTo(const std::function<bool()>& ready)
    {
        // The loading check comes first, so `ready` is not asked while a new read is under way and
        // the old list may still be showing. qWaitFor keeps the event loop running, which the
        // replies need, and gives up after 10 seconds.
        return QTest::qWaitFor([&] { return !c().read(knowledgeEntriesProvider(board)).isLoading() && ready(); },
                               10000);
    }
    // Writes a real PNG into the temporary directory, in that format whatever the name says, and
    // returns its path.
    QString picture(const QString& name, QSize size = {32, 24})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because the fatal macros return without a value and so do not
        // compile in a function that returns a string.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Has no ".json" at the end: callers append it, or first the entry id and what follows.
    QString entriesPath() const { return QStringLiteral("/boards/") + board + QStringLiteral("/knowledge_entries"); }

    const QString board = QStringLiteral("b1");
    // Members are destroyed in reverse order: the subscription ends before the app that owns the
    // container, and the app goes before the server it talks to.
    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    state::Subscription keep;
    QTemporaryDir dir;
};

TEST_F(KnowledgeTest, AnEntryIsMadeChangedReindexedAndDeleted)
{
    // The demo board starts with three entries. The counts further down lean on this number.
    ASSERT_EQ(entries().size(), 3);
    // A copy, so its id and title stay usable while the list is reloaded.
    const KnowledgeEntry unindexed = *entry(QStringLiteral("Política de devoluciones"));
    EXPECT_EQ(unindexed.chunkCount, 0);
    EXPECT_FALSE(unindexed.indexedAt);

    // Both refusals of the server, joined.
    EXPECT_EQ(test::failureText(test::waitSettled(n().createEntry(QString(), QString(), {}))),
              QStringLiteral("Exception: Title can't be blank, Body markdown can't be blank"));
    // The refusal holds only an error key, and creating an entry then gives its fixed text. An
    // upload behaves differently: there the error key itself is shown.
    ASSERT_TRUE(server.forceAnswer("POST", entriesPath() + ".json", 422, 1, json::object{{"error", "x"}}));
    EXPECT_EQ(test::failureText(test::waitSettled(n().createEntry(QStringLiteral("a"), QStringLiteral("b"), {}))),
              QStringLiteral("Exception: Failed to create entry"));

    // Index 1 of a settled result holds the value, index 2 the failure. The forced answer has been
    // used up, so this call reaches the server's own handling.
    ASSERT_EQ(test::waitSettled(n().createEntry(QStringLiteral("Envíos"), QStringLiteral("Enviamos a todo el país."),
                                                {}))
                  .index(),
              1u);
    // The call settling does not mean the list has been read again, hence the separate wait.
    ASSERT_TRUE(settlesTo([&] { return entry(QStringLiteral("Envíos")).has_value(); }));
    const KnowledgeEntry made = *entry(QStringLiteral("Envíos"));
    EXPECT_TRUE(made.tags.isEmpty());
    EXPECT_EQ(made.chunkCount, 1);

    // The entry is addressed by id, which is why the new title does not lose it. Later lookups by
    // title must use the new one.
    ASSERT_EQ(test::waitSettled(n().updateEntry(made.id, QStringLiteral("Envíos nacionales"),
                                                QStringLiteral("Uno.\n\nDos."),
                                                {QStringLiteral("logística"), QStringLiteral("envíos")}))
                  .index(),
              1u);
    ASSERT_TRUE(settlesTo([&] { return entry(QStringLiteral("Envíos nacionales")).has_value(); }));
    EXPECT_EQ(entry(QStringLiteral("Envíos nacionales"))->tags,
              (QStringList{QStringLiteral("logística"), QStringLiteral("envíos")}));
    // Two paragraphs parted by a blank line make two chunks, where the single sentence before made
    // one.
    EXPECT_EQ(entry(QStringLiteral("Envíos nacionales"))->chunkCount, 2);
    // The title is given this time, so the message names the body alone.
    EXPECT_EQ(test::failureText(test::waitSettled(n().updateEntry(made.id, QStringLiteral("x"), QString(), {}))),
              QStringLiteral("Exception: Body markdown can't be blank"));

    // Re-indexing is accepted for later (202) and gives the entry its date.
    ASSERT_EQ(test::waitSettled(n().reindexEntry(unindexed.id)).index(), 1u);
    // The settled call only says the request was accepted. The date shows up in a later read of
    // the list, so that is what is waited for.
    ASSERT_TRUE(settlesTo([&] { return entry(unindexed.title)->indexedAt.has_value(); }));
    EXPECT_EQ(entry(unindexed.title)->chunkCount, 1);
    ASSERT_TRUE(server.forceAnswer("POST", entriesPath() + "/" + unindexed.id + "/reindex.json", 409));
    EXPECT_EQ(test::failureText(test::waitSettled(n().reindexEntry(unindexed.id))),
              QStringLiteral("Exception: Failed to reindex entry"));

    // A refused deletion fails and the row comes back with the list.
    ASSERT_TRUE(server.forceAnswer("DELETE", entriesPath() + "/" + made.id + ".json", 404));
    // The pending result is kept and not waited for, so the next line sees the list before the
    // event loop has handled the server's refusal.
    auto refused = n().deleteEntry(made.id);
    EXPECT_FALSE(entry(QStringLiteral("Envíos nacionales"))) << "off the list at once";
    EXPECT_EQ(test::failureText(test::waitSettled(std::move(refused))), QStringLiteral("Exception: Failed to delete entry"));
    ASSERT_TRUE(settlesTo([&] { return entry(QStringLiteral("Envíos nacionales")).has_value(); }));

    ASSERT_EQ(test::waitSettled(n().deleteEntry(made.id)).index(), 1u);
    ASSERT_TRUE(settlesTo([&] { return entries().size() == 3; }));
    EXPECT_FALSE(entry(QStringLiteral("Envíos nacionales")));

    // A deletion that never reaches the server puts the entry back in its place.
    const QString second = entries().at(1).id;
    // From here on nothing can be reloaded, so this part has to stay at the end of the test.
    server.stop();
    const auto unreachable = test::waitSettled(n().deleteEntry(second));
    EXPECT_EQ(unreachable.index(), 2u);
    // Checked without settlesTo: with the server gone, the row can only come back from what the
    // notifier kept. The middle one of three is used, so that putting it back at the front or the
    // end would be noticed.
    ASSERT_EQ(entries().size(), 3);
    EXPECT_EQ(entries().at(1).id, second);
}

TEST_F(KnowledgeTest, PicturesAreAttachedDescribedAndDeleted)
{
    const KnowledgeEntry e = *entry(QStringLiteral("Planes y precios"));
    // Looks the entry up again at each call, since `e` is a snapshot whose own assets stay as they
    // were.
    const auto assets = [&] { return entry(e.title)->assets; };
    EXPECT_TRUE(assets().isEmpty());

    // A description of blanks is not sent: the server describes the picture itself.
    const QString logo = picture(QStringLiteral("logo.png"));
    ASSERT_EQ(test::waitSettled(n().uploadAsset(e.id, logo, QStringLiteral("   "))).index(), 1u);
    ASSERT_TRUE(settlesTo([&] { return assets().size() == 1; }));
    // Copied out of the temporary list. Its id is still needed after the attachment has been
    // deleted.
    KnowledgeAsset first = assets().first();
    EXPECT_TRUE(first.isImage());
    EXPECT_EQ(first.fileSize, QFileInfo(logo).size());
    EXPECT_EQ(first.description, QStringLiteral("Imagen adjunta a «Planes y precios»"));
    // Stops here if there is no address, because it is dereferenced below.
    ASSERT_TRUE(first.publicUrl);

    // Its public address serves the picture without a session.
    test::DemoClient stranger(server.baseUrl());
    // Only the path is passed on, as the client was built with the server's base address.
    const test::DemoReply served = stranger.get(QUrl(*first.publicUrl).path());
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.header("Content-Type"), "image/png");
    QFile original(logo);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Compares the bytes inside EXPECT_TRUE, so a mismatch does not print two binary bodies.
    EXPECT_TRUE(served.body == original.readAll());

    ASSERT_EQ(test::waitSettled(n().uploadAsset(e.id, picture(QStringLiteral("tabla.png"), {200, 100}),
                                                QStringLiteral("  Tabla de precios 2027 ")))
                  .index(),
              1u);
    ASSERT_TRUE(settlesTo([&] { return assets().size() == 2; }));
    // The later upload is second in the list, and the blanks around its description are gone.
    EXPECT_EQ(assets().at(1).description, QStringLiteral("Tabla de precios 2027"));

    // The caption is changed, then cleared by an empty text.
    ASSERT_EQ(test::waitSettled(n().updateAssetCaption(e.id, first.id, QStringLiteral(" Logo azul "))).index(), 1u);
    ASSERT_TRUE(settlesTo([&] { return assets().first().description == QStringLiteral("Logo azul"); }));
    ASSERT_EQ(test::waitSettled(n().updateAssetCaption(e.id, first.id, QStringLiteral("  "))).index(), 1u);
    // Clearing leaves the description unset, which is not the same as an empty string.
    ASSERT_TRUE(settlesTo([&] { return !assets().first().description; }));

    ASSERT_EQ(test::waitSettled(n().deleteAsset(e.id, first.id)).index(), 1u);
    ASSERT_TRUE(settlesTo([&] { return assets().size() == 1; }));
    // The attachment is already gone. The forced 404 fixes the refusal, and deleting answers it
    // with its own fixed text.
    ASSERT_TRUE(server.forceAnswer("DELETE", entriesPath() + "/" + e.id + "/assets/" + first.id + ".json", 404));
    EXPECT_EQ(test::failureText(test::waitSettled(n().deleteAsset(e.id, first.id))),
              QStringLiteral("Exception: Error al eliminar el adjunto"));
}

TEST_F(KnowledgeTest, ARefusedOrFailedUploadSaysWhy)
{
    const QString e = entry(QStringLiteral("Planes y precios"))->id;
    const QString path = entriesPath() + "/" + e + "/assets.json";
    // A text file is sent as a picture to get a genuine refusal out of the server.
    QFile text(dir.filePath(QStringLiteral("notas.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no soy una imagen");
    text.close();
    const QString png = picture(QStringLiteral("a.png"));
    // A row with status 0 skips forceAnswer, so its body is not used. The other rows fix the
    // answer and send a valid picture, which leaves the answer as the only cause of the failure.
    struct Case {
        const char* what;
        int status;                          // 0: the server's own answer
        std::optional<json::value> body;
        QString file;
        QString text;
    };
    // A 500 is read for its reason just as a 422 is. Where the body has neither error nor errors,
    // or is a list, assetError finds nothing and the fixed upload text is shown.
    const Case cases[] = {
        {"the server's errors object", 0, std::nullopt, text.fileName(),
         QStringLiteral("Exception: must be a picture (PNG, JPEG, GIF or WebP)")},
        {"error before errors", 422, json::object{{"error", "Cuota agotada"}, {"errors", json::array{"x"}}}, png,
         QStringLiteral("Exception: Cuota agotada")},
        {"a 500 with its reason", 500, json::object{{"errors", json::array{"Disco lleno", "Reintenta"}}}, png,
         QStringLiteral("Exception: Disco lleno, Reintenta")},
        {"a 500 without one", 503, json::object{{"status", "down"}}, png,
         QStringLiteral("Exception: Error al subir el adjunto")},
        {"a refusal without one", 400, json::array{}, png, QStringLiteral("Exception: Error al subir el adjunto")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.status) {
            ASSERT_TRUE(server.forceAnswer("POST", path, c.status, 1, c.body));
        }
        // Each forced answer is meant for one request, and this single upload uses it up before
        // the next row sets its own.
        EXPECT_EQ(test::failureText(test::waitSettled(n().uploadAsset(e, c.file, std::nullopt))), c.text);
    }
    // A caption refused by the server, and one sent to an attachment that is gone.
    EXPECT_EQ(test::failureText(test::waitSettled(n().updateAssetCaption(e, QStringLiteral("ka-gone"), QStringLiteral("x")))),
              QStringLiteral("Exception: Not found"));
    // A file that cannot be read fails with the file system's words, and nothing is sent.
    const QString missing = dir.filePath(QStringLiteral("borrada.png"));
    const QString failure = test::failureText(test::waitSettled(n().uploadAsset(e, missing, std::nullopt)));
    // Only the start is compared, because the rest of the message comes from the operating system.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot open file, path = '") + missing + "'")) << failure.toStdString();
    // No connection at all: the same fixed text.
    server.stop();
    // The picture exists and could be read, so the failure is that of the connection. Stopping the
    // server comes last, as the cases above need it.
    EXPECT_EQ(test::failureText(test::waitSettled(n().uploadAsset(e, png, std::nullopt))),
              QStringLiteral("Exception: Error al subir el adjunto"));
    EXPECT_EQ(test::failureText(test::waitSettled(n().searchKnowledge(QStringLiteral("plan")))),
              QStringLiteral("Exception: Error al buscar en la base de conocimiento"));
}

TEST_F(KnowledgeTest, TheSearchScoresFragmentsAndPicturesByTheQuerysWords)
{
    const KnowledgeEntry prices = *entry(QStringLiteral("Planes y precios"));
    // The caption is chosen to hold two of the three words searched for below, which gives it a
    // score that can be told in advance.
    ASSERT_EQ(test::waitSettled(n().uploadAsset(prices.id, picture(QStringLiteral("p.png")),
                                                QStringLiteral("Tabla del plan empresarial")))
                  .index(),
              1u);
    // Waits until the picture is in the entry's list, so that the search does not run ahead of it.
    ASSERT_TRUE(settlesTo([&] { return entry(prices.title)->assets.size() == 1; }));

    const auto found = test::waitSettled(n().searchKnowledge(QStringLiteral("plan empresarial ilimitados")));
    ASSERT_EQ(found.index(), 1u) << test::failureText(found).toStdString();
    // A reference into `found`, which must outlive it. The index was asserted first because
    // std::get throws on the wrong alternative.
    const QList<KnowledgeSearchResult>& hits = std::get<1>(found);
    ASSERT_GE(hits.size(), 2);
    EXPECT_FALSE(hits[0].isAsset());
    EXPECT_EQ(hits[0].title, QStringLiteral("Planes y precios"));
    EXPECT_TRUE(hits[0].text->contains(QStringLiteral("ilimitados")));
    // The fragment has all three words of the query, 3/3. The picture's caption has "plan" and
    // "empresarial" but not "ilimitados": 2/3, rounded to 67%.
    EXPECT_EQ(hits[0].scorePct(), QStringLiteral("100%"));
    // Searched for by kind and not by position, since other fragments may rank between the first
    // hit and the picture.
    const auto asset = std::find_if(hits.begin(), hits.end(), [](const auto& h) { return h.isAsset(); });
    ASSERT_NE(asset, hits.end());
    EXPECT_EQ(asset->title, QStringLiteral("Planes y precios"));
    EXPECT_EQ(asset->scorePct(), QStringLiteral("67%"));
    EXPECT_EQ(asset->mimeType, QStringLiteral("image/png"));
    EXPECT_TRUE(asset->publicUrl);
    // Scores must not rise from one hit to the next; equal ones may follow each other.
    for (qsizetype i = 1; i < hits.size(); ++i)
        EXPECT_LE(hits[i].score, hits[i - 1].score);
    // A word found nowhere is a success with an empty list, not a failure.
    const auto nothing = test::waitSettled(n().searchKnowledge(QStringLiteral("astronauta")));
    ASSERT_EQ(nothing.index(), 1u);
    EXPECT_TRUE(std::get<1>(nothing).isEmpty());

    // The board without a key for the embedding service.
    auto keepOther = c().listen(knowledgeEntriesProvider(QStringLiteral("b2")), [](const auto&, const auto&) {});
    // The refusal arrives as a code and comes out as the fixed text of friendlySearchError, with
    // the usual "Exception: " in front.
    EXPECT_EQ(test::failureText(test::waitSettled(
                  c().notifier(knowledgeEntriesProvider(QStringLiteral("b2"))).searchKnowledge(QStringLiteral("despliegue")))),
              QStringLiteral("Exception: Configura la API key de Voyage en este tablero para usar la búsqueda"));

    // What other answers give.
    const QString path = QStringLiteral("/boards/b1/knowledge_search.json");
    struct Case {
        const char* what;
        int status;
        json::value body;
        QString failure;  // empty: an empty list of results
    };
    // An error code makes the search fail even with status 200. A message counts only beside a
    // code: alone, as in the 500 row, it gives way to the fixed text. A body that is not a map
    // fails too, while null or absent results in a map simply mean none.
    const Case cases[] = {
        {"an error with status 200", 200, json::object{{"error", "voyage_error"}}, QStringLiteral("Exception: Error del servicio de búsqueda")},
        {"an unknown code", 200, json::object{{"error", "busy"}}, QStringLiteral("Exception: busy")},
        {"a 503 with its message", 503, json::object{{"error", "qdrant_error"}, {"message", "Qdrant no responde"}},
         QStringLiteral("Exception: Qdrant no responde")},
        {"a 500 without a code", 500, json::object{{"message", "x"}}, QStringLiteral("Exception: Error al buscar en la base de conocimiento")},
        {"a refusal without a code", 400, json::object{}, QStringLiteral("Exception: Error al buscar en la base de conocimiento")},
        {"a list instead of a map", 200, json::array{}, QStringLiteral("Exception: Error al buscar en la base de conocimiento")},
        {"null results", 200, json::object{{"results", nullptr}}, QString()},
        {"no results", 200, json::object{}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(server.forceAnswer("POST", path, c.status, 1, c.body));
        const auto settled = test::waitSettled(n().searchKnowledge(QStringLiteral("plan")));
        // For a success failureText gives an empty string, so one comparison serves both kinds of
        // row.
        EXPECT_EQ(test::failureText(settled), c.failure);
        if (c.failure.isEmpty()) {
            // Reached only by rows expected to succeed. If such a search had failed, std::get
            // would throw and end the test.
            EXPECT_TRUE(std::get<1>(settled).isEmpty());
        }
    }
}

} // namespace
