/*
 * Exercises the comments block of a card screen end to end: a page is signed in against a demo
 * server, a card is opened, and the real widgets are typed into and clicked. Two free functions
 * are checked on their own first, then the fixture-based tests cover reading, drafts, refused
 * sends, ticket replies, editing, deleting and scroll stability. Each of those tests signs in
 * before it opens a card, because the comments section is looked up through the open card's view.
 * Results arrive asynchronously, so the tests poll the snack bar, header and bubbles instead of
 * reading them right after a click. The draft checks also look in the preferences store, which
 * outlives the closed card.
 */
#include "core/tenant_slug.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/widgets/card_html_view.h"
#include "features/cards/widgets/comments_section.h"
#include "framework/prefs/preferences.h"
#include "framework/richtext/rich_text_document.h"
#include "framework/richtext/rich_text_editor.h"
#include "framework/richtext/rich_text_editor_controller.h"
#include "framework/state/provider_scope.h"
#include "shared/comment_draft.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/cards/card_page_host.h"
#include "features/cards/shown_widget.h"
#include "support/demo_server.h"
#include "support/shots.h"
#include "support/settle.h"
#include "support/signed_in_app.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using namespace qm;
using namespace qm::cards;

namespace {

// Fills only the four fields that the author and edited rules are tested on; everything else in
// the comment keeps its default. Passing {} leaves that field without a value.
Comment commentOf(std::optional<QString> author, std::optional<QString> reporter, std::optional<QDateTime> created,
                  std::optional<QDateTime> updated)
{
    Comment c;
    c.authorName = std::move(author);
    c.reporterName = std::move(reporter);
    c.createdAt = std::move(created);
    c.updatedAt = std::move(updated);
    return c;
}

TEST(CommentTexts, AuthorAndEdited)
{
    const QDateTime at(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);
    // The author name wins over the reporter name, the reporter name is used when there is no
    // author, and a fixed word stands in when both are missing.
    EXPECT_EQ(commentAuthor(commentOf(QStringLiteral("Ana"), QStringLiteral("Marta"), {}, {})), QStringLiteral("Ana"));
    EXPECT_EQ(commentAuthor(commentOf({}, QStringLiteral("Marta"), {}, {})), QStringLiteral("Marta"));
    EXPECT_EQ(commentAuthor(commentOf({}, {}, {}, {})), QStringLiteral("Reportante"));
    // The limit is exclusive: a gap of exactly 1000 ms does not count as an edit, while 1001 ms
    // does. Without a creation time there is nothing to compare with, so the comment is not
    // edited.
    EXPECT_FALSE(commentEdited(commentOf({}, {}, at, at.addSecs(1))));
    EXPECT_TRUE(commentEdited(commentOf({}, {}, at, at.addMSecs(1001))));
    EXPECT_FALSE(commentEdited(commentOf({}, {}, {}, at)));
}

// Shared setup for the widget tests. The helpers look widgets up again on each call, so a test
// does not hold on to a section or bubble that a refresh may have replaced.
class CommentsTest : public ::testing::Test {
protected:
    // An ASSERT in a helper returns from the helper only, so the calling test carries on after a
    // failed sign-in with the failure recorded.
    void signIn(const QString& email) { ASSERT_TRUE(page.signIn(server, email, QSize(900, 1200))); }
    void openCard(const QString& cardId)
    {
        ASSERT_TRUE(page.openCard(cardId));
        ASSERT_TRUE(section());
    }
    void closeCard() { page.closeCard(); }
    // Returns null when no card screen or view exists, or when the comments block is not a
    // CommentsSection. Wait conditions that can run during a refresh test it before use.
    CommentsSection* section()
    {
        CardDetailScreen* screen = page.screen;
        return screen && screen->view() ? qobject_cast<CommentsSection*>(screen->view()->blockWidget(CardBlock::comments))
                                        : nullptr;
    }
    // Finds the first bubble whose body contains the fragment, so tests need text that occurs in
    // one comment only. Null means either no section or no match, which lets a test wait for a
    // bubble to appear or to go.
    CommentBubble* bubble(const QString& text)
    {
        if (!section())
            return nullptr;
        for (CommentBubble* b : section()->bubbles())
            if (b->comment().body.contains(text))
                return b;
        return nullptr;
    }
    // Appends at the end of whatever the editor already holds, since the cursor is moved there
    // first. It needs a section with an editor, so it cannot be used for an account that may only
    // read.
    void type(const QString& text)
    {
        QTextEdit* edit = section()->editor()->textEdit();
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    }
    QString snack() { return page.screen ? SnackBar::currentText(page.screen) : QString(); }
    // The page goes first, while the tenant it was opened under is still set. Clearing the slug
    // afterwards, and waiting for that to settle, keeps one test's tenant out of the next.
    void TearDown() override
    {
        page.reset();
        test::waitSettled(setActiveTenantSlug(std::nullopt));
    }

    // Members are built in this order and destroyed in reverse, so the root exists before the
    // server and the page, and outlasts both.
    test::TempAppRoot root;
    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::CardPageHost page;
};

TEST_F(CommentsTest, ReaderSeesBubblesOnly)
{
    signIn(QStringLiteral("bruno@demo.test"));
    openCard(QStringLiteral("k100"));
    EXPECT_EQ(section()->headerText(), QStringLiteral("Comments (1)"));
    ASSERT_TRUE(bubble(QStringLiteral("Reproducido")));
    EXPECT_EQ(bubble(QStringLiteral("Reproducido"))->menuButton(), nullptr);
    EXPECT_TRUE(bubble(QStringLiteral("Reproducido"))->headerText().startsWith(QStringLiteral("Carla")));
    // The composer parts are not created at all for this account, so the accessors return null
    // instead of hidden widgets.
    EXPECT_EQ(section()->editor(), nullptr);
    EXPECT_EQ(section()->visibilityRow(), nullptr);
    EXPECT_EQ(section()->sendButton(), nullptr);
}

TEST_F(CommentsTest, DraftSurvivesClosingTheCardAndSendClearsOnlyWhatWasSent)
{
    signIn(QStringLiteral("ana@demo.test"));
    openCard(QStringLiteral("k100"));
    EXPECT_EQ(section()->visibilityRow(), nullptr) << "no ticket, no switch";
    EXPECT_EQ(section()->editor()->textEdit()->placeholderText(), QStringLiteral("Write a comment..."));
    EXPECT_FALSE(section()->restoredRow()->isVisible());

    type(QStringLiteral("   "));
    section()->sendButton()->click();
    // Nothing signals that a send did not happen, so the test gives one a fixed time to show up
    // before it checks that the count is unchanged.
    QTest::qWait(100);
    EXPECT_EQ(section()->headerText(), QStringLiteral("Comments (1)")) << "a blank comment is not sent";

    // Leaving before the 600 ms keeps the text all the same.
    section()->state()->controller()->clear();
    type(QStringLiteral("Hay que medirlo"));
    // A pending draft proves that the delayed save has not run yet, so the stored key found after
    // closing must come from the close itself.
    EXPECT_TRUE(section()->state()->draftPending());
    closeCard();
    ASSERT_TRUE(Preferences::instance().contains(CommentDraft::key(QStringLiteral("k100"))));
    openCard(QStringLiteral("k100"));
    EXPECT_TRUE(section()->restoredRow()->isVisible());
    section()->editor()->textEdit()->ensureCursorVisible();
    page.screen->view()->scrollArea()->ensureWidgetVisible(section()->sendButton());
    test::saveShot(page.scope.get(), QStringLiteral("comments-draft-restored"));
    EXPECT_EQ(section()->state()->controller()->toHtml(), QStringLiteral("<p>Hay que medirlo</p>"));

    // Text typed while the comment is on its way stays in the editor.
    section()->sendButton()->click();
    // Checked right after the click and before any wait, while the request is still under way.
    EXPECT_TRUE(section()->state()->sending());
    EXPECT_FALSE(section()->sendButton()->isEnabled());
    // The editor now reads "Hay que medirlo luego", but only "Hay que medirlo" was sent. On
    // success the sent part is removed and " luego" remains, leading space included.
    type(QStringLiteral(" luego"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Nota interna agregada"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return section() && section()->headerText() == QStringLiteral("Comments (2)"); }));
    ASSERT_TRUE(bubble(QStringLiteral("Hay que medirlo")));
    // A card without the visibility switch sends its comments as internal notes.
    EXPECT_EQ(bubble(QStringLiteral("Hay que medirlo"))->comment().visibility, QStringLiteral("internal"));
    EXPECT_EQ(section()->state()->controller()->document()->toPlainText(), QStringLiteral(" luego"));
    EXPECT_FALSE(section()->restoredRow()->isVisible());

    // The draft follows the editor 600 ms later; emptying it removes the draft.
    QTest::qWait(800);
    EXPECT_EQ(CommentDraft::load(QStringLiteral("k100")), QStringLiteral("<p> luego</p>"));
    section()->state()->controller()->clear();
    QTest::qWait(800);
    EXPECT_FALSE(Preferences::instance().contains(CommentDraft::key(QStringLiteral("k100"))));

    // "Descartar" empties the editor and forgets the draft.
    type(QStringLiteral("borrador"));
    // Closing at once stores the new text without the delay, which gives the reopened card a draft
    // to discard.
    closeCard();
    openCard(QStringLiteral("k100"));
    ASSERT_TRUE(section()->restoredRow()->isVisible());
    section()->discardButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !section()->restoredRow()->isVisible(); }));
    EXPECT_TRUE(section()->state()->controller()->isEmpty());
    EXPECT_FALSE(Preferences::instance().contains(CommentDraft::key(QStringLiteral("k100"))));
}

TEST_F(CommentsTest, RefusedSendKeepsTheText)
{
    signIn(QStringLiteral("ana@demo.test"));
    openCard(QStringLiteral("k100"));
    // The messages in the errors list are joined with a comma and a space and shown after
    // "Exception: ", as the expected snack text below spells out.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/cards/k100/comments.json"), 422, 1,
                                   boost::json::parse(R"({"errors": ["Body is too long", "Spam"]})")));
    type(QStringLiteral("texto"));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Exception: Body is too long, Spam"); }));
    // The button is disabled during a send, so the second attempt has to wait until it is enabled
    // again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return section()->sendButton()->isEnabled(); }));
    EXPECT_EQ(section()->state()->controller()->toHtml(), QStringLiteral("<p>texto</p>"));
    // A refusal with no errors list falls back to the general message. The text kept from the
    // first attempt is what gets sent here.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/cards/k100/comments.json"), 403, 1, boost::json::parse("{}")));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Exception: Failed to add comment"); }));
}

TEST_F(CommentsTest, ReplyToTheReporterOrAnInternalNote)
{
    // The tenant is chosen before signing in, so the session and the card both belong to it.
    // TearDown clears it again.
    test::waitSettled(setActiveTenantSlug(QStringLiteral("globex")));
    signIn(QStringLiteral("ana@demo.test"));
    openCard(QStringLiteral("k200"));
    ASSERT_TRUE(section()->visibilityRow());
    EXPECT_TRUE(section()->visibilitySwitch()->isChecked()) << "a ticket starts on the reply";
    EXPECT_EQ(section()->visibilityLabel()->text(), QStringLiteral("Responder al reportante (le llega por correo)"));
    EXPECT_EQ(section()->editor()->textEdit()->placeholderText(), QStringLiteral("Escribe la respuesta al reportante..."));
    type(QStringLiteral("Ya quedo resuelto"));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Respuesta enviada al reportante"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return bubble(QStringLiteral("Ya quedo resuelto")); }));
    // The switch position decides the visibility stored with the comment: on gives "public", off
    // gives "internal". The header marks only the public one as visible to the reporter.
    EXPECT_EQ(bubble(QStringLiteral("Ya quedo resuelto"))->comment().visibility, QStringLiteral("public"));
    EXPECT_TRUE(bubble(QStringLiteral("Ya quedo resuelto"))->headerText().contains(QStringLiteral("Visible al reportante")));
    page.screen->view()->scrollArea()->ensureWidgetVisible(section()->sendButton());
    test::saveShot(page.scope.get(), QStringLiteral("comments-ticket"));

    // Turning the switch off changes the label and the placeholder at once, with no server call to
    // wait for.
    section()->visibilitySwitch()->click();
    EXPECT_EQ(section()->visibilityLabel()->text(), QStringLiteral("Nota interna (solo el equipo la ve)"));
    EXPECT_EQ(section()->editor()->textEdit()->placeholderText(), QStringLiteral("Write a comment..."));
    type(QStringLiteral("Solo para el equipo"));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Nota interna agregada"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return bubble(QStringLiteral("Solo para el equipo")); }));
    EXPECT_EQ(bubble(QStringLiteral("Solo para el equipo"))->comment().visibility, QStringLiteral("internal"));
    EXPECT_FALSE(bubble(QStringLiteral("Solo para el equipo"))->headerText().contains(QStringLiteral("Visible al reportante")));
    EXPECT_FALSE(section()->visibilitySwitch()->isChecked()) << "the switch outlives the card's refresh";
}

TEST_F(CommentsTest, EditAndDeleteWithARefusal)
{
    signIn(QStringLiteral("ana@demo.test"));
    openCard(QStringLiteral("k100"));
    type(QStringLiteral("Primera version"));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return bubble(QStringLiteral("Primera version")); }));
    // If times are cut to whole seconds, a 2.1 second gap still leaves at least 2, which is over
    // the one second limit. A gap of 1.1 seconds could shrink to 1 and not count as edited.
    QTest::qWait(2100); // so that the edit is more than a second after the comment, in whole seconds too

    bubble(QStringLiteral("Primera version"))->editComment();
    auto* dialog = test::shownWidget<CommentEditDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Edit Comment"));
    EXPECT_EQ(dialog->controller()->toHtml(), QStringLiteral("<p>Primera version</p>"));
    dialog->controller()->clear();
    dialog->saveButton()->click();
    QTest::qWait(100);
    EXPECT_TRUE(dialog->isVisible()) << "an emptied comment is not saved";
    dialog->controller()->setHtml(QStringLiteral("<p>Segunda <b>versión</b></p>"));
    dialog->saveButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Comment updated"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return bubble(QStringLiteral("Segunda")); }));
    EXPECT_TRUE(bubble(QStringLiteral("Segunda"))->headerText().endsWith(QStringLiteral("(edited)")));

    // Someone else's comment: the server refuses the edit; the dialog stays.
    bubble(QStringLiteral("Reproducido"))->editComment();
    dialog = test::shownWidget<CommentEditDialog>();
    ASSERT_TRUE(dialog);
    dialog->saveButton()->click();
    // The refusal is shown on the dialog, not on the card screen, so the snack helper would not
    // find it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(dialog) == QStringLiteral("Exception: Failed to update comment"); }));
    EXPECT_TRUE(dialog->isVisible());
    dialog->cancelButton()->click();

    // A refused delete says so and puts the bubble back.
    const QString id = bubble(QStringLiteral("Segunda"))->comment().id;
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/cards/k100/comments/") + id + QStringLiteral(".json"), 403, 1));
    bubble(QStringLiteral("Segunda"))->deleteComment();
    auto* confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->titleLabel()->text(), QStringLiteral("Delete comment?"));
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Failed to delete comment"); }));
    // Being present is not enough: the bubble must also be visible again after the refused delete.
    ASSERT_TRUE(QTest::qWaitFor([this] { return bubble(QStringLiteral("Segunda")) && bubble(QStringLiteral("Segunda"))->isVisible(); }));

    // The same steps again, this time reaching the server's normal answer, so the bubble goes for
    // good and the count returns to the one original comment.
    bubble(QStringLiteral("Segunda"))->deleteComment();
    confirm = test::shownWidget<ConfirmDialog>();
    ASSERT_TRUE(confirm);
    confirm->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return snack() == QStringLiteral("Comment deleted"); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return section() && !bubble(QStringLiteral("Segunda")); }));
    EXPECT_EQ(section()->headerText(), QStringLiteral("Comments (1)"));
}

} // namespace

TEST_F(CommentsTest, SendingAndRefreshingKeepThePlaceTheFocusAndTheText)
{
    // Signs in directly because the helper fixes the height at 1200; at 420 the card is taller
    // than the window and has to scroll.
    ASSERT_TRUE(page.signIn(server, QStringLiteral("ana@demo.test"), QSize(900, 420)));
    openCard(QStringLiteral("k100"));
    CardDetailView* view = page.screen->view();
    // Blocks that finish loading later would change the page height and spoil the positions
    // measured below.
    ASSERT_TRUE(QTest::qWaitFor([view] { return view->pendingBlocks() == 0; })) << "the blocks below follow by themselves";
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    // A QPointer turns null if the section is destroyed, so the later comparison fails cleanly
    // when a refresh builds a new one.
    const QPointer<CommentsSection> first = section();
    QTextEdit* edit = first->editor()->textEdit();
    view->scrollArea()->ensureWidgetVisible(first->sendButton());
    QTest::qWait(20);
    const int place = bar->value();
    ASSERT_GT(place, 0) << "the page scrolls at this height";
    QWidget* viewport = view->scrollArea()->viewport();
    // Measured in viewport coordinates, that is, where the button appears on screen and not where
    // it sits in the page.
    const int sendAt = first->sendButton()->mapTo(viewport, QPoint()).y();

    type(QStringLiteral("Primera nota"));
    section()->sendButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return section()->headerText() == QStringLiteral("Comments (2)"); }));
    // Typed after the send, then the card is fetched again.
    type(QStringLiteral("Sigue"));
    page.screen->refresh();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page.screen->refreshing(); }));
    QTest::qWait(50);
    EXPECT_EQ(section(), first.data()) << "the section is updated in place";
    // The new comment above the composer pushes the page, not the composer.
    EXPECT_EQ(section()->sendButton()->mapTo(viewport, QPoint()).y(), sendAt);
    // The two position checks belong together: if the new bubble adds 60 pixels above the
    // composer, the scroll value must grow by 60 for the button to stay at the same height on
    // screen.
    EXPECT_GT(bar->value(), place);
    // The same text edit must still hold the focus, so a user can go on typing through the send
    // and the refresh.
    EXPECT_EQ(edit->window()->focusWidget(), edit);
    EXPECT_EQ(section()->state()->controller()->document()->toPlainText(), QStringLiteral("Sigue"));
    ASSERT_TRUE(bubble(QStringLiteral("Primera nota")));
    EXPECT_EQ(section()->bubbles().size(), 2);
}
