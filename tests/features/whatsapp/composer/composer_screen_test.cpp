// The composer and the message actions inside the chat thread screen: they
// appear once the screen knows its line, take the timeline's swipes, right
// clicks and drops, and stay out of a read-only thread.
#include "features/whatsapp/whatsapp_fixture.h"

#include "features/whatsapp/screens/chat_composer_panel.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/widgets/chat_composer.h"
#include "features/whatsapp/widgets/chat_sheets.h"
#include "features/whatsapp/widgets/chat_timeline_view.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"
#include "support/shots.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::test;

namespace {

// Both tests wait for plain texts in this thread, so the fixture's data has to include at least
// one received and one sent by the user.
const ThreadKey kLaura{QStringLiteral("5730011234567@s.whatsapp.net"), QStringLiteral("acme-ventas")};

class ComposerScreenTest : public WhatsappFixture {
protected:
    void TearDown() override
    {
        // The scope was given a pointer to the fixture's container, so the widgets go first,
        // before the base class tears down.
        scope.reset();
        WhatsappFixture::TearDown();
    }
    // The layout hands the screen to the scope, so the returned pointer must not be deleted and is
    // valid only until the scope is reset. A second call replaces the scope and destroys the
    // earlier screen.
    ChatMessagesScreen* open(ChatMessagesArgs args)
    {
        scope = std::make_unique<state::ProviderScope>(&container());
        auto* screen = new ChatMessagesScreen(std::move(args));
        scope->layout()->addWidget(screen);
        scope->resize(720, 900);
        scope->show();
        return screen;
    }
    // The cast gives null for a null composer too, which lets a wait poll this before the panel
    // exists.
    ChatComposerPanel* panelOf(ChatMessagesScreen* screen) { return qobject_cast<ChatComposerPanel*>(screen->composer()); }
    // Returns the first match in list order, so it relies on the provider listing the newest
    // message first. Deleted, media and empty messages are skipped, leaving plain texts that can
    // be edited and compared by content. Until the thread has loaded the result is empty, so wait
    // for a value before dereferencing it.
    std::optional<WhatsappMessage> newest(bool fromMe)
    {
        const auto v = container().read(messagesProvider(kLaura));
        if (!v.hasValue())
            return std::nullopt;
        for (const WhatsappMessage& m : v.value().messages)
            if (m.fromMe == fromMe && !m.deleted && m.mediaType == MessageMediaType::None && !m.content.isEmpty())
                return m;
        return std::nullopt;
    }
    MessageActionsSheet* actionsSheet() const
    {
        // The search also finds hidden sheets, so the visibility test keeps one that was closed
        // but not yet destroyed from being taken for the open one.
        for (auto* s : scope->findChildren<MessageActionsSheet*>())
            if (s->isVisible())
                return s;
        return nullptr;
    }
    // Runs the event loop while it polls and returns as soon as the condition holds. The ten
    // seconds are only the limit before it gives up with false.
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 10000); }

    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(ComposerScreenTest, TheThreadGetsItsComposerAndActions)
{
    // No line yet: no composer; it comes with the selected line.
    ChatMessagesArgs args;
    args.jid = kLaura.chatId;
    ChatMessagesScreen* screen = open(args);
    // A composer that must not appear gives no condition to wait for, so a short fixed wait gives
    // it the chance to show up wrongly.
    QTest::qWait(50);
    EXPECT_EQ(screen->composer(), nullptr);
    container().notifier(selectedSessionIdProvider).set(kLaura.sessionId);
    ASSERT_TRUE(waitFor([&] { return panelOf(screen) != nullptr; }));
    ChatComposerPanel* panel = panelOf(screen);
    EXPECT_EQ(panel->threadKey(), kLaura);
    EXPECT_TRUE(screen->timeline()->viewport()->acceptDrops());
    ASSERT_TRUE(waitFor([&] { return newest(false).has_value() && newest(true).has_value(); }));
    // Both messages are copied now, because the send at the end changes which one is newest.
    const WhatsappMessage received = *newest(false);
    const WhatsappMessage mine = *newest(true);

    // A swipe starts a reply, named by the chat's name when the sender has none.
    emit screen->replyRequested(received);
    ASSERT_TRUE(panel->replyTo());
    EXPECT_EQ(panel->banner()->title()->text(), received.pushName.value_or(screen->displayName()));
    saveShot(scope.get(), QStringLiteral("thread-replying"));

    // A right click opens the actions; "Editar" hands the message to the composer.
    emit screen->messageMenuRequested(mine, QPoint(10, 10));
    ASSERT_NE(actionsSheet(), nullptr);
    actionsSheet()->entry(MessageAction::edit)->click();
    ASSERT_TRUE(panel->editing());
    // Starting an edit drops the reply begun above, so the composer is in one mode at a time.
    EXPECT_FALSE(panel->replyTo());
    EXPECT_EQ(panel->composer()->text(), mine.content);
    // Leaves edit mode so that the text typed next goes out as a new message.
    panel->cancelEdit();

    // A text sent from the screen's composer goes with its pending bubble.
    panel->composer()->field()->setPlainText(QStringLiteral("Quedo atenta"));
    panel->composer()->sendButton()->click();
    // Read straight after the click, with no event loop in between, so the pending entry must be
    // added synchronously and not when the server answers.
    EXPECT_EQ(container().read(pendingSendsProvider(kLaura)).size(), 1);
    ASSERT_TRUE(waitFor([&] { return newest(true) && newest(true)->content == QLatin1String("Quedo atenta"); }));
}

TEST_F(ComposerScreenTest, AReadOnlyThreadHasActionsButNoComposer)
{
    ChatMessagesArgs args;
    args.jid = kLaura.chatId;
    args.sessionId = kLaura.sessionId;
    args.readOnly = true;
    ChatMessagesScreen* screen = open(args);
    // Waiting for a message first gives the null checks below their meaning: the thread has
    // loaded, so the composer is missing by rule and not because it is too early.
    ASSERT_TRUE(waitFor([&] { return newest(true).has_value(); }));
    EXPECT_EQ(screen->composer(), nullptr);
    EXPECT_NE(screen->closedWindowNotice(), nullptr);
    EXPECT_EQ(scope->findChild<ComposerField*>(), nullptr);
    emit screen->messageMenuRequested(*newest(true), QPoint());
    ASSERT_NE(actionsSheet(), nullptr);
    // An action that isn't offered has no entry, so entry() gives null. This matches the read-only
    // row of the action rules, where copy stays while reply and edit go.
    EXPECT_EQ(actionsSheet()->entry(MessageAction::reply), nullptr);
    EXPECT_EQ(actionsSheet()->entry(MessageAction::edit), nullptr);
    EXPECT_NE(actionsSheet()->entry(MessageAction::copy), nullptr);
    // A swipe does nothing there.
    emit screen->replyRequested(*newest(false));
    EXPECT_EQ(scope->findChild<ComposerBanner*>(), nullptr);
}

} // namespace
