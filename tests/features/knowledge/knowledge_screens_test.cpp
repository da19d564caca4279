// The knowledge pages against the demo server: the entries with their
// sheet, deletion and re-indexing, the pictures of an entry, and the
// retrieval test; and the texts the pages compute.
#include "features/cards/widgets/editor_images.h"
#include "features/knowledge/screens/knowledge_entries_screen.h"
#include "features/knowledge/screens/knowledge_search_screen.h"
#include "features/knowledge/state/knowledge_provider.h"
#include "features/knowledge/state/knowledge_rules.h"
#include "features/knowledge/widgets/remote_picture.h"
#include "framework/state/provider_scope.h"
#include "shared/media/html_links.h"
#include "shared/widgets/app_dialog.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "support/confirm_answer.h"
#include "support/demo_server.h"
#include "support/settle.h"
#include "support/signed_in_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <boost/json.hpp>

#include <ctime>
#include <QToolButton>

using namespace qm;
using namespace qm::knowledge;

namespace {

// The functions tested here compute text from their arguments alone, so no server or page is
// needed. The one outside influence is the time zone, which the test changes for a moment and then
// puts back.
TEST(KnowledgeTexts, TagsSizesAndDates)
{
    // Pieces are split at commas and trimmed, and those left empty are dropped. Order, letter case
    // and duplicates are kept, which is why "precios" is expected twice.
    EXPECT_EQ(parseTags(QStringLiteral(" precios ,, Ventas ,precios, ")),
              (QStringList{QStringLiteral("precios"), QStringLiteral("Ventas"), QStringLiteral("precios")}));
    EXPECT_TRUE(parseTags(QStringLiteral(" , ")).isEmpty());

    // The values sit on both sides of each change of unit or rounding. 1535 / 1024 is just under
    // 1.5 and gives 1 KB, while 1536 / 1024 is exactly 1.5 and gives 2 KB. The unit is chosen
    // before rounding, so 1048575 bytes read "1024 KB" and one byte more reads "1.0 MB".
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 B"},          {1023, "1023 B"},     {1024, "1 KB"},        {1535, "1 KB"},
        {1536, "2 KB"},      {1048575, "1024 KB"}, {1048576, "1.0 MB"},  {1572864, "1.5 MB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(formatSize(bytes), QString::fromLatin1(text)) << bytes;

    // A time written in UTC late in the evening keeps its own day, also
    // where it is already the next day.
    const QByteArray zone = qgetenv("TZ");
    // Tokyo is nine hours ahead of UTC, so 23:30 on 7 March is already 08:30 on 8 March there. A
    // conversion to local time would print 2024-03-08. tzset() makes the C library take up the
    // changed variable.
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    const KnowledgeEntry late = KnowledgeEntry::fromJson(
        boost::json::parse(R"({"chunk_count": 3, "indexed_at": "2024-03-07T23:30:00Z"})").as_object());
    EXPECT_EQ(indexLine(late), QStringLiteral("3 fragmentos · indexado 2024-03-07"));
    // The environment belongs to the whole process, so the zone must not leak into later tests. A
    // null value means that TZ was not set at all, and it is then removed instead of being set to
    // an empty text.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
    // The year is padded to four digits, so that 987 becomes 0987.
    EXPECT_EQ(formatIndexDate(QDateTime(QDate(987, 1, 2), QTime(1, 0), Qt::UTC)), QStringLiteral("0987-01-02"));
    // An entry without an index date shows a dash in place of the day.
    KnowledgeEntry never;
    EXPECT_EQ(indexLine(never), QStringLiteral("0 fragmentos · indexado —"));

    KnowledgeSearchResult r;
    EXPECT_EQ(r.scorePct(), QStringLiteral("0%"));
    // 0.875 and 0.125 are exact in binary, so 87.5 and 12.5 are true halves. Both must round up:
    // rounding halves to the even number would also give 88, but 12 instead of 13.
    for (const auto& [score, pct] : {std::pair{0.8734, "87%"}, std::pair{0.875, "88%"}, std::pair{0.125, "13%"}}) {
        r.score = score;
        EXPECT_EQ(r.scorePct(), QString::fromLatin1(pct)) << score;
    }
}

TEST(KnowledgeTexts, OnlyWebAddressesOfAttachmentsOpen)
{
    QStringList opened;
    // The launcher records the address instead of starting a browser. It holds a reference to the
    // local list, so it must be taken out again before the test returns.
    setHtmlUrlLauncher([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    const std::pair<const char*, bool> cases[] = {
        {"https://cdn.demo.test/a.png", true}, {"http://127.0.0.1:3000/knowledge_files/x.png", true},
        {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
        {"mailto:ana@demo.test", false},      {"tel:+573001", false},
        {"https://", false},                  {"not an address", false},
    };
    for (const auto& [address, opens] : cases) {
        opened.clear();
        test::waitSettled(openAssetAddress(QString::fromLatin1(address)));
        EXPECT_EQ(opened.size(), opens ? 1 : 0) << address;
    }
    opened.clear();
    // An asset may have no address at all; this finishes without calling the launcher.
    test::waitSettled(openAssetAddress(std::nullopt));
    EXPECT_TRUE(opened.isEmpty());
    setHtmlUrlLauncher({});
}

// Answers the next description dialog: the text and "Guardar", or "Omitir" (none).
void answerNextCaption(std::optional<QString> text)
{
    // Call this before the step that opens the dialog: the timer fires from the event loop while
    // the test is waiting for that step. Only a visible dialog with the right object name is
    // answered.
    QTimer::singleShot(10, qApp, [text] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ui::AppDialog*>(w);
                d && d->isVisible() && d->objectName() == QLatin1String("captionDialog")) {
                auto* field = d->findChild<QPlainTextEdit*>(QStringLiteral("captionField"));
                // The button is chosen by whether a text was given, not by whether it is empty. An
                // empty QString therefore presses "Guardar" with an empty field, while
                // std::nullopt presses "Omitir".
                for (auto* b : d->findChildren<ui::PushButton*>())
                    if (b->text() == (text ? QStringLiteral("Guardar") : QStringLiteral("Omitir"))) {
                        // The text has to be in the field before the click, since the click ends
                        // the dialog.
                        if (text)
                            field->setPlainText(*text);
                        b->click();
                        return;
                    }
            }
        // No dialog was ready yet, so another look is scheduled 10 ms later. This goes on until
        // one is answered, so a call that has no matching dialog would stay armed and answer a
        // later one.
        answerNextCaption(text);
    });
}

// Each test gets its own server, signed-in app and page of board b1. The app is built on the
// server and the scope on the app's container, so the fields are declared in that order and
// destroyed in the reverse one.
class KnowledgePagesTest : public ::testing::Test {
protected:
    KnowledgePagesTest() : server({QStringLiteral("--test-controls")}) {}
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        app = std::make_unique<test::SignedInApp>(server, QStringLiteral("ana@demo.test"));
        ASSERT_TRUE(app->ok());
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(800, 900);
        page = new KnowledgeEntriesScreen(QStringLiteral("b1"));
        scope->setChild(page);
        scope->show();
        // The tests count rows from this state: three entries, and four once one is created. A
        // failed assertion in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->shownRows().size() == 3; }, 10000));
    }
    void TearDown() override
    {
        // The picker outlives the fixture, so the one a test has set is cleared here.
        cards::setImagePicker({});
        // The widgets go first, while the container they read from still exists.
        scope.reset();
    }
    QString snack() { return SnackBar::currentText(scope.get()); }
    bool rowsHave(const QString& row)
    {
        return QTest::qWaitFor([&] { return page->shownRows().contains(row); }, 10000);
    }
    QList<KnowledgeEntry> held()
    {
        // This reads the provider's state and not the widgets. While the list is loading or has
        // failed it returns an empty list, so callers first wait for the rows they need.
        const auto v = app->container().read(knowledgeEntriesProvider(QStringLiteral("b1")));
        return v.hasValue() ? v.value() : QList<KnowledgeEntry>();
    }
    QString entryId(const QString& title)
    {
        // The first entry with this title wins; without a match the id is empty.
        for (const KnowledgeEntry& e : held())
            if (e.title == title)
                return e.id;
        return {};
    }

    test::DemoServer server;
    std::unique_ptr<test::SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    KnowledgeEntriesScreen* page = nullptr;
    QTemporaryDir dir;
};

// The steps build on one another: an entry is re-indexed, another is created, renamed, and finally
// deleted after one cancelled and one refused attempt. A shown row reads "title | tags | index
// line", and an entry without tags keeps the empty middle part.
TEST_F(KnowledgePagesTest, EntriesAreWrittenReindexedAndDeleted)
{
    const QString never = QStringLiteral("Política de devoluciones |  | 0 fragmentos · indexado —");
    ASSERT_TRUE(page->shownRows().contains(never)) << page->shownRows().join('\n').toStdString();
    // The index line shows the UTC day, so today's date is taken in UTC too; the local date can be
    // a different one.
    const QString today = formatIndexDate(QDateTime::currentDateTimeUtc());

    // The row's re-index button.
    QWidget* row = page->rowOf(entryId(QStringLiteral("Política de devoluciones")));
    ASSERT_TRUE(row);
    // The tool buttons of a row are told apart by their tooltips.
    for (auto* b : row->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Reindexar"))
            b->click();
    // The count going from 0 to 1 and the new date show that the page has taken up the server's
    // result, beyond the message in the snack bar.
    ASSERT_TRUE(rowsHave(QStringLiteral("Política de devoluciones |  | 1 fragmentos · indexado ") + today));
    EXPECT_EQ(snack(), QStringLiteral("Reindexando entrada"));

    // A new entry: the title enables saving, the body is required.
    EntrySheet* sheet = page->openEntrySheet(std::nullopt);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Crear"));
    EXPECT_FALSE(sheet->assets()) << "a new entry gets pictures once it exists";
    // Blanks do not count as a title, so the button stays disabled.
    sheet->titleField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->titleField()->setText(QStringLiteral("Garantía"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // The title alone enables the button, so the missing body is found only inside save(). It
    // reports the error at the field and ends without a request.
    test::waitSettled(sheet->save());
    EXPECT_EQ(sheet->bodyError(), QStringLiteral("El contenido es obligatorio"));
    EXPECT_EQ(page->shownRows().size(), 3) << "nothing was sent";
    sheet->bodyField()->setPlainText(QStringLiteral("Un año en todos los equipos."));
    sheet->tagsField()->setText(QStringLiteral(" soporte , , Equipos,soporte "));
    // The pointer turns null when the sheet is destroyed, so the wait below can notice the closing
    // without touching a deleted widget.
    const QPointer<EntrySheet> open(sheet);
    sheet->saveButton()->click();
    ASSERT_TRUE(rowsHave(QStringLiteral("Garantía | soporte, Equipos, soporte | 1 fragmentos · indexado ") + today));
    EXPECT_EQ(snack(), QStringLiteral("Entrada creada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open; }, 5000)) << "the sheet closes";

    // A refusal keeps the sheet open with what was typed.
    EntrySheet* edit = page->openEntrySheet(held().last());
    // The entry just created is the last of the list. Its tags come back joined with ", ", in the
    // order typed and with the duplicate.
    EXPECT_EQ(edit->tagsField()->text(), QStringLiteral("soporte, Equipos, soporte"));
    edit->titleField()->setText(QStringLiteral("Garantía extendida"));
    // The refusal is forced for one request, so the second save with the same fields gets the
    // server's normal answer. The id is looked up by the old title because the rename has not been
    // stored yet.
    ASSERT_TRUE(server.forceAnswer("PATCH", "/boards/b1/knowledge_entries/" + entryId(QStringLiteral("Garantía")) + ".json",
                                   422, 1, boost::json::object{{"errors", boost::json::array{"Título repetido"}}}));
    test::waitSettled(edit->save());
    EXPECT_EQ(snack(), QStringLiteral("Exception: Título repetido"));
    EXPECT_EQ(edit->titleField()->text(), QStringLiteral("Garantía extendida"));
    EXPECT_TRUE(edit->saveButton()->isEnabled());
    test::waitSettled(edit->save());
    ASSERT_TRUE(rowsHave(QStringLiteral("Garantía extendida | soporte, Equipos, soporte | 1 fragmentos · indexado ") + today));
    EXPECT_EQ(snack(), QStringLiteral("Entrada actualizada"));

    // The row's delete button asks first; cancelling keeps it.
    const QString id = entryId(QStringLiteral("Garantía extendida"));
    // The answer has to be armed before the click, because the click is what brings up the
    // question.
    test::answerNextConfirm(false);
    for (auto* b : page->rowOf(id)->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Eliminar"))
            b->click();
    // Nothing visible marks the end of a cancelled deletion, so a fixed pause gives a wrongly
    // started one time to remove the row.
    QTest::qWait(300);
    EXPECT_TRUE(page->rowOf(id));
    EXPECT_EQ(page->shownRows().size(), 4);

    // A refused deletion (from the row's menu) shows at once, then says why
    // and the row comes back.
    ASSERT_TRUE(server.forceAnswer("DELETE", "/boards/b1/knowledge_entries/" + id + ".json", 403));
    // The row disappears before the server has replied. When the 403 arrives, the page restores
    // the row and replaces the success message with the failure.
    test::answerNextConfirm(true);
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), page->rowOf(id)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(page->rowOf(id), &menuKey);
    QMenu* menu = nullptr;
    // A popup menu is a top-level window and not a child of the row, so it is searched for among
    // the application's windows.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
                menu = m;
        return menu != nullptr;
    }, 3000));
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Eliminar"))
            a->trigger();
    // Triggering an action from code does not close its menu, so this is done by hand.
    menu->close();
    // The order of these waits matters. The snack bar gives only its current text, so "Entrada
    // eliminada" must be read before the wait for the failure that replaces it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->shownRows().size() == 3; }, 5000));
    EXPECT_EQ(snack(), QStringLiteral("Entrada eliminada"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snack() == QStringLiteral("Exception: Failed to delete entry"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->rowOf(id); }, 10000));

    // Delete on the focused row, confirmed.
    page->rowOf(id)->setFocus();
    test::answerNextConfirm(true);
    QTest::keyClick(page->rowOf(id), Qt::Key_Delete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->rowOf(id) && snack() == QStringLiteral("Entrada eliminada"); }, 5000));
    // A refused deletion would bring the row back, as it did above. The second check after a pause
    // shows that this one lasts.
    QTest::qWait(300);
    EXPECT_FALSE(page->rowOf(id));
}

// One picture goes through its whole life here: uploaded without a description, described, cleared
// of its description and deleted. In between, a second upload is refused, which must leave the
// first picture as it was.
TEST_F(KnowledgePagesTest, AnEntrysPicturesAreAttachedDescribedAndDeleted)
{
    QImage image(48, 32, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    const QString path = dir.filePath(QStringLiteral("catalogo.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    // The picker returns the saved file at once, so no file dialog opens and attach() goes
    // straight on to the description.
    cards::setImagePicker([path](QWidget*, cards::ImageSource) -> QCoro::Task<std::optional<QString>> {
        co_return path;
    });
    // The entry is copied out of the list, so its id stays usable while the list is loaded again
    // after each change.
    const KnowledgeEntry entry = [&] {
        for (const KnowledgeEntry& e : held())
            if (e.title == QStringLiteral("Planes y precios"))
                return e;
        return KnowledgeEntry{};
    }();
    EntrySheet* sheet = page->openEntrySheet(entry);
    AssetsSection* assets = sheet->assets();
    ASSERT_TRUE(assets);
    EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Guardar"));
    EXPECT_TRUE(assets->shownAssets().isEmpty());

    // "Omitir" still uploads, without a description: the server writes one.
    const QString size = formatSize(QFileInfo(path).size());
    answerNextCaption(std::nullopt);
    test::waitSettled(assets->attach());
    EXPECT_EQ(snack(), QStringLiteral("Adjunto subido — se está describiendo/indexando"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return assets->shownAssets().size() == 1; }, 10000));
    EXPECT_EQ(assets->shownAssets().first(), QStringLiteral("Imagen adjunta a «Planes y precios» | image · ") + size);
    EXPECT_FALSE(assets->uploading());
    // Its thumbnail comes from its public address, through the picture decoder.
    auto* thumb = assets->findChild<RemotePicture*>();
    ASSERT_TRUE(thumb);
    // The wait ends on success and on failure alike, and the check after it tells the two apart.
    // Waiting for "loaded" itself would turn a failed picture into a long timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumb->state() != RemotePicture::State::loading; }, 10000));
    EXPECT_EQ(thumb->state(), RemotePicture::State::loaded);

    // A new description, then an empty one that clears it.
    const KnowledgeAsset asset = [&] {
        // The list is read again because the copy in "entry" dates from before the upload and has
        // no pictures.
        for (const KnowledgeEntry& e : held())
            if (e.id == entry.id)
                return e.assets.first();
        return KnowledgeAsset{};
    }();
    // The blanks around the text are trimmed, as the expected row shows.
    answerNextCaption(QStringLiteral("  Catálogo 2027 "));
    test::waitSettled(assets->editCaption(asset));
    EXPECT_EQ(snack(), QStringLiteral("Descripción actualizada"));
    // value(0) gives an empty text if the list is empty for a moment during reloading, where
    // first() would need at least one element.
    ASSERT_TRUE(QTest::qWaitFor([&] { return assets->shownAssets().value(0).startsWith("Catálogo 2027 |"); }, 10000));
    // An empty text is still an answer: it is saved and clears the description, unlike
    // std::nullopt, which would skip the dialog.
    answerNextCaption(QString());
    test::waitSettled(assets->editCaption(asset));
    ASSERT_TRUE(QTest::qWaitFor([&] { return assets->shownAssets().value(0).startsWith("Sin descripción |"); }, 10000));

    // A refused upload says why.
    ASSERT_TRUE(server.forceAnswer("POST", "/boards/b1/knowledge_entries/" + entry.id + "/assets.json", 413, 1,
                                   boost::json::object{{"error", "El archivo supera los 10 MB"}}));
    answerNextCaption(QStringLiteral("Otra"));
    test::waitSettled(assets->attach());
    EXPECT_EQ(snack(), QStringLiteral("Exception: El archivo supera los 10 MB"));
    // The section must leave its uploading state after a failure too, or no further picture could
    // be attached.
    EXPECT_TRUE(assets->attachButton()->isEnabled());

    test::answerNextConfirm(true);
    test::waitSettled(assets->removeAsset(asset));
    EXPECT_EQ(snack(), QStringLiteral("Adjunto eliminado"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return assets->shownAssets().isEmpty(); }, 10000));
}

TEST_F(KnowledgePagesTest, TheKeyboardStaysInTheSheetAndWalksTheRowsAndALongWordKeepsTheButtonsInView)
{
    // Qt gives the keyboard focus only to widgets of an active window, so without this the checks
    // on focusWidget() below would prove nothing.
    QApplication::setActiveWindow(scope.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope.get()));
    // A title of one word longer than the page is wide.
    const QString word = QString(200, QLatin1Char('x'));
    EntrySheet* created = page->openEntrySheet(std::nullopt);
    created->titleField()->setText(word);
    created->bodyField()->setPlainText(QStringLiteral("Cuerpo."));
    test::waitSettled(created->save());
    const QString id = [&] {
        // Both the entry in the provider and its row on the page are awaited, since the geometry
        // below is measured on the row's buttons.
        QString found;
        (void)QTest::qWaitFor([&] { return !(found = entryId(word)).isEmpty() && page->rowOf(found); }, 10000);
        return found;
    }();
    ASSERT_FALSE(id.isEmpty());
    QTest::qWait(100);
    // The word has no blank at which it could wrap, so an unbounded title would push the buttons
    // out. The point (width, 0) of a button mapped to the page is its right edge, which must not
    // exceed the page's width.
    for (auto* b : page->rowOf(id)->findChildren<QToolButton*>())
        EXPECT_LE(b->mapTo(page, QPoint(b->width(), 0)).x(), page->width()) << b->toolTip().toStdString() << " is off the page";

    // After a picture is attached the sheet keeps the keys: Tab stays in it, Escape closes it.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = dir.filePath(QStringLiteral("foto.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    cards::setImagePicker([path](QWidget*, cards::ImageSource) -> QCoro::Task<std::optional<QString>> { co_return path; });
    EntrySheet* sheet = page->openEntrySheet(held().first());
    ui::BottomSheet* open = ui::BottomSheet::current(page);
    ASSERT_TRUE(open);
    const QPointer<ui::BottomSheet> shown(open);
    // Focus starts on the button that begins the upload, so the check after attach() shows where
    // the keys go once the dialog and the upload are over.
    sheet->assets()->attachButton()->setFocus();
    answerNextCaption(std::nullopt);
    test::waitSettled(sheet->assets()->attach());
    // isAncestorOf() is false for the widget itself, so focus must be on something inside the
    // sheet. The lambda uses the sheet and may be called only while it is open.
    const auto inSheet = [&] { return QApplication::focusWidget() && shown->isAncestorOf(QApplication::focusWidget()); };
    EXPECT_TRUE(inSheet()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    for (int i = 0; i < 12; ++i) {
        // Each key goes to the widget that has the focus at that moment, so the loop follows the
        // real tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(inSheet()) << "Tab " << i << " left the sheet";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown; }, 3000)) << "Escape closes the sheet";

    // The arrow keys pick a row; Delete deletes the picked one.
    page->setFocus();
    // From the page itself, Down moves onto a row; from there Down goes to another one and Up
    // returns to the first.
    QTest::keyClick(page, Qt::Key_Down);
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first && first->objectName() == QStringLiteral("knowledgeEntryRow"));
    QTest::keyClick(first, Qt::Key_Down);
    QWidget* second = QApplication::focusWidget();
    ASSERT_TRUE(second && second != first && second->objectName() == QStringLiteral("knowledgeEntryRow"));
    QTest::keyClick(second, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // The id is read before the deletion, because the row widget does not outlast it.
    const QString picked = first->property("entryId").toString();
    test::answerNextConfirm(true);
    QTest::keyClick(first, Qt::Key_Delete);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page->rowOf(picked); }, 5000));
}

TEST_F(KnowledgePagesTest, TheRetrievalTestShowsScoresAndErrors)
{
    KnowledgeSearchScreen* search = page->openSearch();
    ASSERT_TRUE(search);
    // A field cannot report focus in an inactive window, so the check applies only when the window
    // is active.
    EXPECT_TRUE(search->queryField()->hasFocus() || !scope->isActiveWindow());
    // The body is compared by pointer: the same widget afterwards means that no loading, result or
    // error view took its place.
    QWidget* before = search->shownBody();
    search->queryField()->setText(QStringLiteral("   "));
    test::waitSettled(search->search());
    EXPECT_EQ(search->shownBody(), before) << "blanks send nothing";

    search->queryField()->setText(QStringLiteral("plan empresarial ilimitados"));
    // Return in the field starts the search by itself; the later searches call search() so that
    // they can wait for its end.
    QTest::keyClick(search->queryField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !search->shownResults().isEmpty(); }, 10000));
    EXPECT_EQ(search->shownResults().first(), QStringLiteral("100% | Planes y precios"));

    // A picture hit shows its preview and opens its public address.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("mapa.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    const QString prices = entryId(QStringLiteral("Planes y precios"));
    // The picture is uploaded through the notifier, without the sheet and its dialog. Alternative
    // 1 of the settled result holds the value, so this also asserts that the upload succeeded.
    ASSERT_EQ(test::waitSettled(app->container()
                                    .notifier(knowledgeEntriesProvider(QStringLiteral("b1")))
                                    .uploadAsset(prices, path, QStringLiteral("Mapa de cobertura")))
                  .index(),
              1u);
    search->queryField()->setText(QStringLiteral("mapa cobertura"));
    test::waitSettled(search->search());
    // A hit on a picture is listed under the title of the entry that owns it, although the words
    // searched for come from the picture's description.
    ASSERT_EQ(search->shownResults(), QStringList{QStringLiteral("100% | Planes y precios")});
    auto* preview = search->findChild<RemotePicture*>();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->state() != RemotePicture::State::loading; }, 10000));
    EXPECT_EQ(preview->state(), RemotePicture::State::loaded);
    EXPECT_EQ(preview->height(), 140);
    QStringList opened;
    setHtmlUrlLauncher([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    for (auto* b : search->findChildren<ui::PushButton*>())
        if (b->text() == QStringLiteral("Abrir archivo"))
            b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 3000));
    // The button must open the same address that the preview was loaded from, complete with the
    // server's base address.
    EXPECT_EQ(opened.first(), preview->url().toString());
    EXPECT_TRUE(opened.first().startsWith(server.baseUrl().toString() + "/knowledge_files/"));
    setHtmlUrlLauncher({});

    // A failure shows its text without the prefix; the next search replaces it.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/boards/b1/knowledge_search.json"), 200, 1,
                                   boost::json::object{{"error", "qdrant_error"}}));
    // The forced answer has status 200, so the failure is recognised by the "error" field of the
    // body, and its code is turned into a readable text.
    test::waitSettled(search->search());
    ASSERT_TRUE(search->frame()->errorView());
    EXPECT_EQ(search->shownBody(), search->frame()->errorView());
    EXPECT_EQ(search->errorText(), QStringLiteral("Error del servicio de búsqueda"));
    search->queryField()->setText(QStringLiteral("astronauta"));
    test::waitSettled(search->search());
    // errorText() is optional, and a search that succeeds without hits leaves it unset: finding
    // nothing is the empty view and not an error.
    EXPECT_FALSE(search->errorText());
    EXPECT_EQ(search->shownBody(), search->frame()->emptyView()) << "Sin resultados";
    search->close();

    // The board without a key for the search.
    auto* other = new KnowledgeEntriesScreen(QStringLiteral("b2"));
    // The new page takes the place of the fixture's one, so "page" is not used from here on.
    scope->setChild(other);
    KnowledgeSearchScreen* second = other->openSearch();
    second->queryField()->setText(QStringLiteral("despliegue"));
    test::waitSettled(second->search());
    EXPECT_EQ(second->errorText(),
              QStringLiteral("Configura la API key de Voyage en este tablero para usar la búsqueda"));
}

} // namespace
