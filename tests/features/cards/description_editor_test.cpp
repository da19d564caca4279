/*
 * Exercises the editing of a card's description, first through pure helpers and then through the
 * card page talking to a demo server. The fixture swaps the picture picker and the voice recorder
 * for coroutines that answer at once, while uploads and saves go over the API. A page test opens
 * card k100, clicks the edit button, presses the editor's own buttons and compares the
 * controller's HTML with what the server stored and what the refetched page shows. Outcomes arrive
 * asynchronously, so the tests poll for a snack bar text, for the end of an upload or for the
 * editor's deletion. The picker, recorder and link hooks outlive a single test, so whoever sets
 * one puts an empty one back.
 */
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/screens/description_editor.h"
#include "features/cards/state/card_detail_notifier.h"
#include "features/cards/widgets/card_html_view.h"
#include "features/cards/widgets/card_section_rows.h"
#include "features/cards/widgets/editor_images.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"
#include "framework/state/provider_scope.h"
#include "shared/audio/inline_audio_model.h"
#include "shared/audio/inline_audio_player.h"
#include "shared/media/html_links.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/card_page_host.h"
#include "features/cards/shown_widget.h"
#include "support/demo_server.h"
#include "support/shots.h"
#include "support/signed_in_app.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qm;
using namespace qm::cards;

namespace {

// ---- pure helpers ----

TEST(EditorImages, FileNameOfAPickedPath)
{
    // The backslash has to count as a separator on every system; QFileInfo, for one, would return
    // this whole string as the name when run outside Windows.
    EXPECT_EQ(pickedFileName(QStringLiteral("C:\\Users\\a\\Pictures\\x.jpg")), QStringLiteral("x.jpg"));
    EXPECT_EQ(pickedFileName(QStringLiteral("/home/a/Imágenes/y.png")), QStringLiteral("y.png"));
    EXPECT_EQ(pickedFileName(QStringLiteral("z.gif")), QStringLiteral("z.gif"));
}

TEST(EditorImages, UploadAnswers)
{
    auto answer = [](int status, const char* json) {
        ApiResponse r;
        r.status = status;
        if (json)
            r.json = boost::json::parse(json);
        return r;
    };
    // An answer ends in one of three ways: accepted with or without a url, refused, or thrown.
    // When fails is set, the url and refused columns are not looked at.
    struct Case {
        const char* name;
        ApiResponse response;
        std::optional<QString> url;
        bool refused;
        bool fails;
    };
    // A missing url and a null url are both accepted answers that carry nothing, while a url of
    // the wrong type or a body that is not an object throws. Only the 422 row counts as a refusal.
    const QList<Case> cases{
        {"201 with a url", answer(201, R"({"url": "https://s/u.png"})"), QStringLiteral("https://s/u.png"), false, false},
        {"200 with a url", answer(200, R"({"url": "https://s/v.png"})"), QStringLiteral("https://s/v.png"), false, false},
        {"200 without url", answer(200, R"({"id": 1})"), std::nullopt, false, false},
        {"200 with a null url", answer(200, R"({"url": null})"), std::nullopt, false, false},
        {"422", answer(422, R"({"error": "bad"})"), std::nullopt, true, false},
        {"200 not an object", answer(200, R"(["u"])"), std::nullopt, false, true},
        {"200 url not a text", answer(200, R"({"url": 3})"), std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        if (c.fails) {
            EXPECT_THROW(readUploadAnswer(c.response), AppException) << c.name;
            continue;
        }
        const UploadAnswer got = readUploadAnswer(c.response);
        EXPECT_EQ(got.url, c.url) << c.name;
        EXPECT_EQ(got.refused, c.refused) << c.name;
    }
}

TEST(CardContent, AudioPlaysInlineAndLinksOpenSafely)
{
    test::TempAppRoot root;
    // The last two audio elements have no usable src of their own: one is empty, the other has
    // just a source child. They add neither a player nor a part, so the view is text, player,
    // text, which makes three parts.
    CardHtmlView view(QStringLiteral(R"(<p>Antes https://a.test/x.</p><audio controls src="https://s.test/n.m4a"></audio>)"
                                     R"(<p>Después</p><audio controls src=""></audio><audio controls><source src="b.ogg"></audio>)"));
    ASSERT_EQ(view.parts().size(), 3);
    auto* player = qobject_cast<audio::InlineAudioPlayer*>(view.parts()[1]);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->source(), QStringLiteral("https://s.test/n.m4a"));
    EXPECT_EQ(view.findChildren<audio::InlineAudioPlayer*>().size(), 1) << "no player without a source";
    EXPECT_TRUE(view.plainText().startsWith(QStringLiteral("Antes https://a.test/x.")));

    QList<QUrl> opened;
    CardHtmlView::setLinkOpener([&](const QUrl& url) { opened << url; });
    EXPECT_TRUE(CardHtmlView::openLink(QUrl(QStringLiteral("https://a.test/x"))));
    // A refused scheme returns false and must not reach the opener either; the comparison of the
    // opened list below proves that, since it holds the https address alone.
    EXPECT_FALSE(CardHtmlView::openLink(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(CardHtmlView::openLink(QUrl(QStringLiteral("javascript:alert(1)"))));
    // The opener refers to the local list, so it has to be removed before that list goes out of
    // scope.
    CardHtmlView::setLinkOpener({});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://a.test/x"))});

    // Quotes and angle brackets in the address are escaped, so they stay inside the src attribute
    // instead of ending it and starting a new tag.
    EXPECT_EQ(audio::audioElement(QStringLiteral(R"(https://s.test/a.m4a?x="><script>)")),
              QStringLiteral(R"(<audio controls src="https://s.test/a.m4a?x=&quot;&gt;&lt;script&gt;"></audio>)"));
}

TEST(CardContent, OpenHtmlUrlOnlySafeSchemes)
{
    QList<QUrl> launched;
    // The launcher reports success each time, so a false from openHtmlUrl in the table can come
    // only from its own check of the address.
    setHtmlUrlLauncher([&](const QUrl& url) {
        launched << url;
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    for (const Case& c : {Case{"https://a.test/p", true}, Case{"http://a.test", true}, Case{"mailto:a@b.test", true},
                          Case{"tel:+525550001", true}, Case{"a.test/sin-esquema", false}, Case{"", false},
                          Case{"javascript:alert(1)", false}, Case{"file:///C:/Windows/notepad.exe", false},
                          Case{"smb://host/share", false}, Case{"https://", false}}) {
        EXPECT_EQ(QCoro::waitFor(openHtmlUrl(QString::fromUtf8(c.url))), c.opens) << c.url;
    }
    setHtmlUrlLauncher({});
    // One launch for each of the four rows expected to open; the six refused ones never got as far
    // as the launcher.
    EXPECT_EQ(launched.size(), 4);
}

// ---- the page against the demo server ----

class DescriptionEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picker hands over only a path, so a real picture has to lie on disk for the upload
        // to have something to send.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picturePath = pictures.filePath(QStringLiteral("foto.png"));
        ASSERT_TRUE(picture.save(picturePath));
        // This lambda is not a coroutine itself; it passes values to a static one, whose frame
        // keeps its own copies of them. A capturing coroutine lambda would instead need its
        // closure to stay alive while suspended.
        setImagePicker([this](QWidget*, ImageSource source) -> QCoro::Task<std::optional<QString>> {
            return pick(source, picturePath);
        });
        // voiceUrl is read when the recorder is called, so a test can set it long after SetUp.
        // While it is empty the recorder answers with no result.
        setVoiceNoteRecorder([this](QWidget*, ApiClient*) -> QCoro::Task<std::optional<boards::AudioNoteResult>> {
            return recorded(voiceUrl);
        });
    }
    static QCoro::Task<std::optional<QString>> pick(ImageSource source, QString path)
    {
        // Thrown inside a coroutine, the exception is kept in the task and comes out where that
        // task is awaited. The editor then shows it as "Error: " followed by this text.
        if (source == ImageSource::camera)
            throw std::runtime_error("No camera is available on this computer");
        co_return path;
    }
    static QCoro::Task<std::optional<boards::AudioNoteResult>> recorded(std::optional<QString> url)
    {
        if (!url)
            co_return std::nullopt;
        co_return boards::AudioNoteResult{*url, std::chrono::milliseconds(3000)};
    }
    void open(const QString& email)
    {
        // Signing in comes before opening the card, and screen and app are copied last, from what
        // the page host holds by then.
        ASSERT_TRUE(page.signIn(server, email));
        ASSERT_TRUE(page.openCard(QStringLiteral("k100")));
        screen = page.screen;
        app = page.app.get();
    }
    SectionHeader* header()
    {
        // Looked up afresh on each call and null while the view or the block is absent, so no test
        // holds on to a widget that the page may rebuild after a refetch.
        QWidget* block = screen->view() ? screen->view()->blockWidget(CardBlock::description) : nullptr;
        return block ? block->findChild<SectionHeader*>() : nullptr;
    }
    CardHtmlView* shownDescription()
    {
        QWidget* block = screen->view() ? screen->view()->blockWidget(CardBlock::description) : nullptr;
        return block ? block->findChild<CardHtmlView*>() : nullptr;
    }
    // The card page shows this description (after the refetch).
    bool shownDescriptionIs(const QString& html)
    {
        QCoreApplication::processEvents();
        // Asks for both the new data and the widget, so a wait does not end in the gap between the
        // card arriving and its block being built.
        return screen->view() && screen->view()->card()->description == html && shownDescription();
    }
    DescriptionEditor* openEditor()
    {
        // A null result covers a missing header as well as a missing edit button, and callers
        // assert on it before going on.
        if (!header() || !header()->editButton())
            return nullptr;
        header()->editButton()->click();
        // The search follows the click directly, with no wait, so it relies on the editor being
        // created during click() and somewhere below the screen.
        return screen->findChild<DescriptionEditor*>();
    }
    std::optional<QString> storedDescription()
    {
        // Reads the card from the server through the API and not from the page's state, so it
        // shows what was really saved. A missing, null or non-text description comes back as
        // nullopt.
        const auto card = QCoro::waitFor(app->api().get(QStringLiteral("/cards/k100.json")));
        const auto* d = card.json.as_object().if_contains("description");
        if (!d || !d->is_string())
            return std::nullopt;
        return QString::fromUtf8(d->as_string().data(), qsizetype(d->as_string().size()));
    }
    void TearDown() override
    {
        // Both hooks capture this fixture and must be gone before it is destroyed. The page is
        // then taken down while the server and the temporary root still exist.
        setImagePicker({});
        setVoiceNoteRecorder({});
        page.reset();
    }
    QString snack() { return SnackBar::currentText(screen); }

    // Members are destroyed from the last to the first: the page goes before the server, and the
    // root, created first, outlives them both.
    test::TempAppRoot root;
    QTemporaryDir pictures;
    QString picturePath;
    std::optional<QString> voiceUrl;
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::CardPageHost page;
    test::SignedInApp* app = nullptr;
    QPointer<CardDetailScreen> screen;
};

TEST_F(DescriptionEditorTest, ReaderHasNoEditAction)
{
    open(QStringLiteral("bruno@demo.test"));
    // Checks that the section is there first; otherwise a null edit button could simply mean that
    // the block was not found.
    ASSERT_TRUE(header());
    EXPECT_EQ(header()->editButton(), nullptr);
}

TEST_F(DescriptionEditorTest, PictureThenSaveThenVoiceNote)
{
    open(QStringLiteral("ana@demo.test"));
    // QPointer turns null once the editor is deleted, and that is how the tests see that the page
    // was left.
    QPointer<DescriptionEditor> editor = openEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->frame()->titleLabel()->text(), QStringLiteral("Edit Description"));
    EXPECT_EQ(editor->editor()->textEdit()->placeholderText(), QStringLiteral("Enter description..."));
    const QString original = editor->controller()->toHtml();
    EXPECT_TRUE(original.contains(QStringLiteral("<strong>500 tarjetas</strong>"))) << original.toStdString();

    // A refused upload says so and changes nothing; a camera that is not there is an error.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/trix_uploads"), 422, 1));
    // Each forced answer is spent on the upload that follows it, which is why the last upload in
    // this sequence gets the server's real reply.
    editor->galleryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Image upload failed"); }));
    EXPECT_EQ(editor->controller()->toHtml(), original);
    editor->cameraButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Error: No camera is available on this computer"); }));
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/trix_uploads"), 200, 1, boost::json::parse(R"({"id": 7})")));
    editor->galleryButton()->click();
    // The end of the upload is the signal here, not a message. The wait cannot pass too early,
    // because uploading() is already true when click() returns, as the real upload below checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->uploading(); }));
    // Nothing is expected to happen, so there is no event to wait for; the short pause gives a
    // late insertion time to show up.
    QTest::qWait(50);
    EXPECT_EQ(editor->controller()->toHtml(), original) << "an answer without a url inserts nothing";
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/trix_uploads"), 500, 1));
    editor->galleryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The camera message from the earlier step also starts with "Error: " and may still be on
        // display, so it is ruled out by name. Without that the wait could end on the old text.
        return !editor->uploading() && snack().startsWith(QStringLiteral("Error: ")) && !snack().contains(QStringLiteral("camera"));
    }));

    // The real upload: the picture goes in at the cursor, and Save waits while it runs.
    editor->controller()->setSelection(0, 0);
    editor->galleryButton()->click();
    // Both checks run before the event loop turns again, so the busy state and the disabled Save
    // button must be set within the click itself.
    EXPECT_TRUE(editor->uploading());
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "saving now would leave the picture out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->uploading(); }));
    const QString withPicture = editor->controller()->toHtml();
    // With the cursor at position 0 the picture lands at the very start of the first paragraph.
    // The comparison stops after "/uploads/" because the stored file's name is not known
    // beforehand.
    ASSERT_TRUE(withPicture.startsWith(QStringLiteral("<p><img src=\"") + server.baseUrl().toString() + QStringLiteral("/uploads/")))
        << withPicture.toStdString();
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Description updated"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
    // Exact equality: the HTML the controller gave just before Save is what the server holds, with
    // no rewriting on the way.
    EXPECT_EQ(storedDescription(), withPicture);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownDescriptionIs(withPicture); }));

    // A voice note saves the editor's content with the audio element after it and leaves.
    voiceUrl = server.baseUrl().toString() + QStringLiteral("/uploads/nota.m4a?a=1&b=2");
    editor = openEditor();
    ASSERT_TRUE(editor);
    const QString before = editor->controller()->toHtml();
    EXPECT_EQ(before, withPicture) << "the saved description opens unchanged";
    test::saveShot(page.scope.get(), QStringLiteral("description-editor"));
    editor->voiceButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Voice note added"); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
    const QString withAudio = before + QStringLiteral("<audio controls src=\"") + *voiceUrl + QStringLiteral("\"></audio>");
    // The address ends in "?a=1&b=2" and the audio element escapes it, so the stored text has
    // "?a=1&amp;b=2". The player's source further down must be the plain address again.
    const QString storedWithAudio = QString(withAudio).replace(QStringLiteral("&b"), QStringLiteral("&amp;b"));
    EXPECT_EQ(storedDescription(), storedWithAudio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownDescriptionIs(storedWithAudio); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shownDescription() && !shownDescription()->findChildren<audio::InlineAudioPlayer*>().isEmpty(); }));
    EXPECT_EQ(shownDescription()->findChildren<audio::InlineAudioPlayer*>().first()->source(), *voiceUrl);
    test::saveShot(page.scope.get(), QStringLiteral("description-with-voice-note"));

    // The audio element survives opening and saving again.
    editor = openEditor();
    ASSERT_TRUE(editor);
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
    ASSERT_TRUE(storedDescription().has_value());
    // Going through the editor rewrites the bare controls attribute as controls="", so the earlier
    // string no longer matches and only the start of the element is looked for.
    EXPECT_TRUE(storedDescription()->contains(QStringLiteral("<audio controls=\"\" src=\""))) << storedDescription()->toStdString();
}

TEST_F(DescriptionEditorTest, RefusedSaveKeepsThePageAndEscapeLeaves)
{
    open(QStringLiteral("ana@demo.test"));
    QPointer<DescriptionEditor> editor = openEditor();
    ASSERT_TRUE(editor);
    editor->controller()->setHtml(QStringLiteral("<p>nuevo</p>"));
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/columns/c7/cards/k100.json"), 422, 1,
                                   boost::json::parse(R"({"errors": ["Title is bad", "Description too long"]})")));
    editor->saveButton()->click();
    EXPECT_TRUE(editor->saving());
    // The message is read from the editor this time, since a refused save leaves it open. The two
    // server errors arrive joined by a comma and a space.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(editor) == QStringLiteral("Exception: Title is bad, Description too long"); }));
    ASSERT_TRUE(editor);
    // The saving flag has to be cleared after a refusal, or the second Save below could not go
    // through; the typed text must still be there as well.
    EXPECT_FALSE(editor->saving());
    EXPECT_EQ(editor->controller()->toHtml(), QStringLiteral("<p>nuevo</p>"));

    // An emptied editor still sends the empty document's HTML.
    editor->controller()->clear();
    editor->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
    EXPECT_EQ(storedDescription(), QStringLiteral("<p><br></p>"));

    editor = openEditor();
    ASSERT_TRUE(editor);
    // The key goes to the text field, where the focus is while typing, so Escape has to work from
    // there and not just from the page around it.
    QTest::keyClick(editor->editor()->textEdit(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor; }));
}

} // namespace
