// Composing in a chat thread with real widgets against the demo server:
// texts with their pending bubbles and refusals, replies, edits, pasted and
// picked files, the message actions and the read-only notice.
#include "features/whatsapp/whatsapp_fixture.h"

#include "features/whatsapp/screens/chat_composer_panel.h"
#include "features/whatsapp/screens/chat_message_actions.h"
#include "features/whatsapp/state/messages_provider.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/widgets/attachment_sheet.h"
#include "features/whatsapp/widgets/chat_composer.h"
#include "features/whatsapp/widgets/chat_sheets.h"
#include "framework/channels/method_channel.h"
#include "framework/channels/platform_exception.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/progress_circle.h"
#include "shared/widgets/push_button.h"
#include "shared/media/camera_presence.h"
#include "shared/widgets/snack_bar.h"
#include "support/confirm_answer.h"
#include "support/shots.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::test;

namespace {

namespace json = boost::json;

// A thread is keyed by chat id plus line, so the same chat on another line is a different thread.
// The official-line test builds such a key from this chat id, and the request bodies below carry
// only the chat id.
const ThreadKey kLaura{QStringLiteral("5730011234567@s.whatsapp.net"), QStringLiteral("acme-ventas")};
const QString kSend = QStringLiteral("/whatsapp/chats/send");
const QString kSendMedia = QStringLiteral("/whatsapp/chats/send-media");
const QString kFileSelection = QStringLiteral("quelmar/file_selection");

// Each test opens the thread with openLaura(), acts on real widgets and then polls with waitFor(),
// because server answers arrive only while the event loop runs. The read helpers return fresh
// copies, so call them again after each step instead of keeping an earlier result.
class ComposerPanelTest : public WhatsappFixture {
protected:
    // The order matters. The channel registry is shared by the whole process and the picker
    // handler captures a test's locals by reference, so it must not outlive the test. The scope
    // was built on container() and therefore goes before the base class tears down.
    void TearDown() override
    {
        channels::ChannelRegistry::instance().removeHandler(kFileSelection);
        QGuiApplication::clipboard()->clear();
        scope.reset();
        WhatsappFixture::TearDown();
    }
    // Adding the panel to the layout makes it a child of the scope, which then owns it. The
    // stretched empty widget takes the spare height and pushes the composer to the bottom, as
    // below a timeline.
    ChatComposerPanel* place(ChatComposerPanel* panel)
    {
        scope = std::make_unique<state::ProviderScope>(&container());
        // The cast is needed because the stretch argument belongs to QBoxLayout. It requires the
        // scope's layout to be one.
        static_cast<QBoxLayout*>(scope->layout())->addWidget(new QWidget, 1);
        scope->layout()->addWidget(panel);
        scope->resize(640, 800);
        scope->show();
        scope->activateWindow();
        // A widget reports hasFocus() only while its window is active, so the focus checks and key
        // presses in the tests depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(scope.get()));
        // This name is the fallback title of the reply banner when a received message carries no
        // pushName.
        panel->setChatDisplayName(QStringLiteral("Laura Gómez"));
        return panel;
    }
    // The thread is watched and read before the panel is built, so the tests can take newest()
    // from it right after this call.
    ChatComposerPanel* openLaura()
    {
        keepWatched(messagesProvider(kLaura));
        valueOf(messagesProvider(kLaura));
        return place(new ChatComposerPanel(kLaura));
    }
    MessagesState thread()
    {
        // While the provider has no value this gives an empty state. The lookups below then find
        // nothing and a waitFor() around them simply polls on.
        const auto v = container().read(messagesProvider(kLaura));
        return v.hasValue() ? v.value() : MessagesState{};
    }
    // Entries stay in this list after they are sent or refused, so its size counts the thread's
    // sends so far, not just those still under way.
    QList<PendingSend> pending() { return container().read(pendingSendsProvider(kLaura)); }
    // The thread's messages come newest first.
    std::optional<WhatsappMessage> newest(bool fromMe)
    {
        // Looping over a data member of the returned temporary keeps that whole state alive until
        // the loop ends, and the match is returned as a copy. Deleted, media and empty messages
        // are skipped because the tests quote, edit and copy plain text.
        for (const WhatsappMessage& m : thread().messages)
            if (m.fromMe == fromMe && !m.deleted && m.mediaType == MessageMediaType::None && !m.content.isEmpty())
                return m;
        return std::nullopt;
    }
    std::optional<WhatsappMessage> byId(const QString& id)
    {
        // Nothing is filtered here, on purpose: a message deleted for everyone is still found with
        // its deleted flag set, while one deleted for this line only gives nullopt. The deletion
        // test tells the two apart this way.
        for (const auto& m : thread().messages)
            if (m.id == id)
                return m;
        return std::nullopt;
    }
    // The newest own message of the thread whose text or caption is `text`.
    std::optional<WhatsappMessage> ownWith(const QString& text)
    {
        // The match is exact, so finding a text also proves that it was trimmed on its way. A
        // document is found by its file name.
        for (const WhatsappMessage& m : thread().messages)
            if (m.fromMe && (m.content == text || m.caption == text))
                return m;
        return std::nullopt;
    }
    // Runs the event loop until the condition holds, for at most ten seconds, and returns at once
    // when it does. A false result means the time ran out, hence the ASSERT_TRUE around most
    // calls.
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 10000); }
    // Gives an empty string when no snack bar is shown, which the tests use to check that nothing
    // was reported.
    QString snack() const { return SnackBar::currentText(scope.get()); }
    // The sheet content shown now (a closed one may wait for its deletion).
    template <typename T>
    T* sheet() const
    {
        // The search covers all descendants of the scope, so it finds only sheets opened inside
        // it. A null result is how the tests recognise that a sheet has closed or never opened.
        for (T* content : scope->findChildren<T*>())
            if (content->isVisible())
                return content;
        return nullptr;
    }
    // Replaces the whole text without any key event. Tests about key handling send QTest key
    // presses to the field instead.
    void type(ChatComposerPanel* panel, const QString& text) { panel->composer()->field()->setPlainText(text); }
    QStringList pastedFolders() const
    {
        // A pasted picture is kept in a folder of its own under tmp until it is sent or cancelled,
        // so the length of this list shows whether one was left behind. A missing tmp folder gives
        // an empty list.
        return QDir(QDir(root.path()).filePath(QStringLiteral("tmp"))).entryList({QStringLiteral("pegado*")}, QDir::Dirs);
    }
    // With alsoText the clipboard offers a picture and a text at once, so a paste can show which
    // of the two it took.
    void copyImage(const QString& alsoText = {})
    {
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        auto* data = new QMimeData;
        data->setImageData(image);
        if (!alsoText.isEmpty())
            data->setText(alsoText);
        // The clipboard takes ownership of the mime data, so it must not be deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // Owns the window and, through it, the panel. It stays empty until place() runs, so snack()
    // and sheet() may be used only after that.
    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(ComposerPanelTest, ATextShowsPendingAndSettlesIntoTheServersCopy)
{
    ChatComposerPanel* panel = openLaura();
    ComposerField* field = panel->composer()->field();
    EXPECT_FALSE(panel->composer()->sendButton()->highlighted());
    // Blanks send nothing but keep the focus in the composer.
    type(panel, QStringLiteral("   "));
    EXPECT_FALSE(panel->composer()->sendButton()->highlighted());
    // The button accepts the click even with nothing to send, so the blank text has to be caught
    // when sending. Otherwise an empty bubble would show up in the pending list.
    panel->composer()->sendButton()->click();
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_TRUE(field->hasFocus());

    type(panel, QStringLiteral("  Hola, ¿sigue disponible?  "));
    EXPECT_TRUE(panel->composer()->sendButton()->highlighted());
    QTest::keyClick(field, Qt::Key_Return);
    // There is no wait between the key press and these checks: the entry must be listed, the text
    // trimmed and the field emptied before the server has answered.
    ASSERT_EQ(pending().size(), 1);
    EXPECT_EQ(pending()[0].text, QStringLiteral("Hola, ¿sigue disponible?"));
    EXPECT_EQ(pending()[0].state, PendingState::sending);
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_TRUE(field->hasFocus());

    ASSERT_TRUE(waitFor([&] { return ownWith(QStringLiteral("Hola, ¿sigue disponible?")).has_value(); }));
    // The entry is not removed once sent. settledBy() tells whether the loaded messages already
    // hold the server's copy, so that the text need not show twice.
    EXPECT_EQ(pending()[0].state, PendingState::sent);
    EXPECT_TRUE(pending()[0].settledBy(thread().messages));
    // The whole body is compared, so an extra key would fail here too. A plain text carries no
    // quoted_message_id at all, not an empty one. The order of the keys does not count.
    EXPECT_EQ(app.lastBody("POST", kSend),
              json::value(json::object{{"to", kLaura.chatId.toStdString()}, {"text", "Hola, ¿sigue disponible?"}}));
    EXPECT_EQ(snack(), QString());

    // Shift+Enter starts a new line instead of sending.
    QTest::keyClicks(field, QStringLiteral("uno"));
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(field, QStringLiteral("dos"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("uno\ndos"));
    // Still only the first send: the two lines just typed have created no entry.
    EXPECT_EQ(pending().size(), 1);
}

TEST_F(ComposerPanelTest, RefusalsKeepAFailedBubbleAndSayWhy)
{
    ChatComposerPanel* panel = openLaura();
    // The optional error serves as the expected outcome as well: a value means a failed bubble
    // with that text, none means the send counts as sent.
    struct Case {
        const char* name;
        int status;
        json::value body;
        std::optional<QString> error;  // none: the send succeeds
    };
    // The body decides, not just the status: 200 with success false is a refusal, an empty object
    // too, yet a list passes as sent. Where no error text is given, the general Spanish message
    // stands in for it.
    const Case cases[] = {
        {"refused with a reason", 200, json::object{{"success", false}, {"error", "x"}}, QStringLiteral("x")},
        {"an empty map", 200, json::object{}, QStringLiteral("No se pudo enviar el mensaje")},
        {"a list", 200, json::array{}, std::nullopt},
        {"422 without a reason", 422, json::object{{"success", false}}, QStringLiteral("No se pudo enviar el mensaje")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server.forceAnswer("POST", kSend, c.status, 1, c.body));
        // Clears the notice of the round before. Without this the list case, which expects no
        // notice, could still read the refusal of the empty map.
        SnackBar::hideCurrent(scope.get());
        const QString text = QStringLiteral("intento %1").arg(++n);
        type(panel, text);
        panel->composer()->sendButton()->click();
        // Earlier entries remain, so round three waits for three entries, of which the last must
        // have left the sending state. Checking the size first also keeps last() from being called
        // on an empty list.
        ASSERT_TRUE(waitFor([&] { return pending().size() == n && pending().last().state != PendingState::sending; }));
        const PendingSend entry = pending().last();
        EXPECT_EQ(entry.text, text);
        if (c.error) {
            EXPECT_EQ(entry.state, PendingState::failed);
            EXPECT_EQ(entry.error, c.error);
            EXPECT_EQ(snack(), QStringLiteral("No se envió: ") + *c.error);
            EXPECT_EQ(SnackBar::current(scope.get())->kind(), SnackKind::error);
        } else {
            EXPECT_EQ(entry.state, PendingState::sent);
            EXPECT_EQ(snack(), QString());
        }
        // The composer is not refilled: the failed text stays in its bubble.
        EXPECT_TRUE(panel->composer()->text().isEmpty());
    }

    // "Reintentar" sends the entry's text again.
    const int before = requests("POST", kSend);
    // Entry 0 is "intento 1", which was refused. Before this call the last entry was the failed
    // "intento 4", so a sent state at the end of the list belongs to the retry. The quoted id goes
    // along so that a retried reply stays a reply.
    waitSettled(panel->sendText(pending()[0].text, pending()[0].quotedMessageId));
    EXPECT_EQ(requests("POST", kSend), before + 1);
    EXPECT_EQ(pending().last().state, PendingState::sent);
}

TEST_F(ComposerPanelTest, ReplyAndEditBannersAndTheirSends)
{
    ChatComposerPanel* panel = openLaura();
    // Both lookups are dereferenced unchecked, so the demo thread must hold at least one plain
    // text message from each side.
    const WhatsappMessage received = *newest(false);
    const WhatsappMessage mine = *newest(true);
    ComposerBanner* banner = panel->banner();
    EXPECT_FALSE(banner->isVisible());

    panel->startReply(received);
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FALSE(banner->editing());
    EXPECT_EQ(banner->title()->text(), received.pushName.value_or(QStringLiteral("Laura Gómez")));
    // Only the first line of the quoted text fits the banner: from "a\nb" it shows "a".
    EXPECT_EQ(banner->body()->text(), received.content.section(QLatin1Char('\n'), 0, 0));
    panel->startReply(mine);
    EXPECT_EQ(banner->title()->text(), QStringLiteral("Tú"));

    // Editing drops the reply and fills the composer, caret at the end.
    WhatsappMessage padded = mine;
    // The two added blanks show that editing takes the text over untrimmed. With a content of 4
    // characters the composer holds 6 and the caret stands at 6.
    padded.content = mine.content + QStringLiteral("  ");
    panel->startEdit(padded);
    EXPECT_FALSE(panel->replyTo());
    EXPECT_EQ(banner->title()->text(), QStringLiteral("Editando mensaje"));
    EXPECT_TRUE(panel->composer()->sendButton()->editing());
    EXPECT_EQ(panel->composer()->text(), padded.content);
    EXPECT_EQ(panel->composer()->field()->textCursor().position(), int(padded.content.size()));
    EXPECT_FALSE(panel->composer()->field()->textCursor().hasSelection());
    saveShot(scope.get(), QStringLiteral("composer-editing"));
    // Replying while editing drops the edit and empties the composer.
    panel->startReply(received);
    // Reply and edit exclude each other. The composer is emptied as well, because its text was the
    // old message and would otherwise be sent as the reply.
    EXPECT_FALSE(panel->editing());
    EXPECT_TRUE(panel->composer()->text().isEmpty());
    EXPECT_FALSE(panel->composer()->sendButton()->editing());
    // Escape leaves reply mode; the close button too.
    QTest::keyClick(panel->composer()->field(), Qt::Key_Escape);
    EXPECT_FALSE(panel->replyTo());
    EXPECT_FALSE(banner->isVisible());
    panel->startReply(received);
    banner->closeButton()->click();
    EXPECT_FALSE(panel->replyTo());

    // A reply carries the quoted id; its banner is gone before the answer.
    panel->startReply(received);
    saveShot(scope.get(), QStringLiteral("composer-replying"));
    type(panel, QStringLiteral("Con gusto"));
    panel->composer()->sendButton()->click();
    // Checked straight after the click. As reply mode is already over while the request is still
    // on its way, the quoted id has to be taken before the mode is cleared.
    EXPECT_FALSE(panel->replyTo());
    EXPECT_FALSE(banner->isVisible());
    ASSERT_TRUE(waitFor([&] { return ownWith(QStringLiteral("Con gusto")).has_value(); }));
    EXPECT_EQ(app.lastBody("POST", kSend), json::value(json::object{{"to", kLaura.chatId.toStdString()},
                                                                     {"text", "Con gusto"},
                                                                     {"quoted_message_id", received.id.toStdString()}}));
    // On the sent message stanzaId holds the id of the quoted one, which shows that the server
    // stored the link and not just the text.
    EXPECT_EQ(ownWith(QStringLiteral("Con gusto"))->stanzaId, received.id);
}

TEST_F(ComposerPanelTest, EditsSendOnlyChangesAndKeepEditModeOnRefusal)
{
    ChatComposerPanel* panel = openLaura();
    const WhatsappMessage mine = *newest(true);
    const QString edit = QStringLiteral("/whatsapp/chats/edit-message");

    // The same text, blanks aside: edit mode ends without a request.
    panel->startEdit(mine);
    // The comparison ignores blanks at both ends, so this counts as unchanged although the field
    // differs from the message.
    type(panel, QStringLiteral("  ") + mine.content + QStringLiteral(" "));
    panel->composer()->sendButton()->click();
    EXPECT_FALSE(panel->editing());
    EXPECT_TRUE(panel->composer()->text().isEmpty());
    // A request that must not happen cannot be waited for, so the event loop gets a short while in
    // which a wrong one would go out.
    QTest::qWait(50);
    EXPECT_EQ(requests("POST", edit), 0);

    // A refusal shows the reason and keeps edit mode and the text.
    panel->startEdit(mine);
    type(panel, QStringLiteral("Texto corregido"));
    // The refusal is forced for one request, so the second click below reaches the server's normal
    // handling. It comes with status 200, so only the success flag marks it as refused.
    ASSERT_TRUE(server.forceAnswer("POST", edit, 200, 1, json::object{{"success", false}, {"error", "Ya no se puede editar"}}));
    panel->composer()->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Ya no se puede editar"); }));
    EXPECT_TRUE(panel->editing());
    EXPECT_EQ(panel->composer()->text(), QStringLiteral("Texto corregido"));
    EXPECT_TRUE(pending().isEmpty());  // an edit is no pending send

    // Sent again, it lands and edit mode ends.
    panel->composer()->sendButton()->click();
    // Edit mode ends only once the server has accepted, unlike a reply, whose banner goes at the
    // click. That way the corrected text survives a refusal.
    ASSERT_TRUE(waitFor([&] { return !panel->editing(); }));
    EXPECT_TRUE(panel->composer()->text().isEmpty());
    EXPECT_EQ(app.lastBody("POST", edit), json::value(json::object{{"jid", kLaura.chatId.toStdString()},
                                                                     {"message_id", mine.id.toStdString()},
                                                                     {"from_me", true},
                                                                     {"new_text", "Texto corregido"}}));
    // The changed message can reach the thread after edit mode has ended, so it is waited for
    // separately. It keeps its id and gains the edited flag.
    ASSERT_TRUE(waitFor([&] { const auto m = byId(mine.id); return m && m->edited && m->content == "Texto corregido"; }));
}

TEST_F(ComposerPanelTest, APastedImageIsConfirmedWithItsCaptionAndSent)
{
    ChatComposerPanel* panel = openLaura();
    const WhatsappMessage received = *newest(false);
    ComposerField* field = panel->composer()->field();
    field->setFocus();

    // Cancelling keeps the composer and the reply, sends nothing and removes the picture.
    type(panel, QStringLiteral("Mira esto  "));
    panel->startReply(received);
    copyImage();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() != nullptr; }));
    AttachmentSheet* confirm = sheet<AttachmentSheet>();
    // The caption starts as the composer's text without the trailing blanks, while the composer
    // itself keeps them, as the check after cancelling shows.
    EXPECT_EQ(confirm->captionField()->toPlainText(), QStringLiteral("Mira esto"));
    ASSERT_NE(confirm->picture(), nullptr);
    EXPECT_TRUE(confirm->sizeText()->text().startsWith(QStringLiteral("imagen-")));
    ASSERT_NE(confirm->replyLine(), nullptr);
    EXPECT_EQ(confirm->replyLine()->text(), QStringLiteral("Respondiendo: ") + received.content.section(QLatin1Char('\n'), 0, 0));
    EXPECT_EQ(pastedFolders().size(), 1);
    saveShot(scope.get(), QStringLiteral("attachment-picture"));
    confirm->cancelButton()->click();
    // The sheet and the picture's folder are waited for together, since the folder may be removed
    // only after the sheet has closed.
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() == nullptr && pastedFolders().isEmpty(); }));
    EXPECT_EQ(panel->composer()->text(), QStringLiteral("Mira esto  "));
    EXPECT_TRUE(panel->replyTo());
    EXPECT_EQ(requests("POST", kSendMedia), 0);
    EXPECT_FALSE(panel->sendingAttachment());

    // Sent with a changed caption as a reply; what was typed during the
    // upload stays in the composer, only the caption's text goes.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() != nullptr; }));
    confirm = sheet<AttachmentSheet>();
    confirm->captionField()->setPlainText(QStringLiteral("  La foto del local "));
    // Holding the server back keeps the upload in progress, so the state during it can be checked.
    // It must be resumed before the wait for "Imagen enviada", which could not be met otherwise.
    server.pause();
    confirm->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return panel->sendingAttachment(); }));
    EXPECT_TRUE(panel->composer()->attachProgress()->isVisible());
    EXPECT_FALSE(panel->composer()->attachButton()->isVisible());
    // No second picture while one goes up: Control+V pastes text then.
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::qWait(50);
    EXPECT_EQ(sheet<AttachmentSheet>(), nullptr);
    // The caption was taken from "Mira esto  ", and that beginning is cut once the picture is
    // sent, leaving "y otra cosa". What counts is the text the composer held at the paste, not the
    // new caption written in the sheet.
    panel->composer()->field()->setTextAtEnd(QStringLiteral("Mira esto  y otra cosa"));
    server.resume();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Imagen enviada"); }));
    EXPECT_FALSE(panel->sendingAttachment());
    EXPECT_EQ(panel->composer()->text(), QStringLiteral("y otra cosa"));
    EXPECT_FALSE(panel->replyTo());
    // One request in all: the cancelled round before sent none.
    EXPECT_EQ(requests("POST", kSendMedia), 1);
    ASSERT_TRUE(waitFor([&] { return ownWith(QStringLiteral("La foto del local")).has_value(); }));
    const WhatsappMessage sent = *ownWith(QStringLiteral("La foto del local"));
    EXPECT_EQ(sent.mediaType, MessageMediaType::Image);
    EXPECT_EQ(sent.mimetype, QStringLiteral("image/png"));
    EXPECT_EQ(sent.stanzaId, received.id);
    // The picture's folder is gone after a successful send as well, so neither way out of the
    // sheet leaves a file behind.
    EXPECT_TRUE(pastedFolders().isEmpty());
}

TEST_F(ComposerPanelTest, PasteFallsBackToTextWhenNoPictureIsTaken)
{
    ChatComposerPanel* panel = openLaura();
    ComposerField* field = panel->composer()->field();
    field->setFocus();

    // Text on the clipboard pastes as text.
    QGuiApplication::clipboard()->setText(QStringLiteral("texto copiado"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return field->toPlainText() == QLatin1String("texto copiado"); }));

    // While editing a picture on the clipboard is never taken as one.
    panel->startEdit(*newest(true));
    // The text beside the picture shows that the paste really ran and chose the text. It lands at
    // the end because startEdit() puts the caret there.
    copyImage(QStringLiteral(" más"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return field->toPlainText().endsWith(QStringLiteral(" más")); }));
    EXPECT_EQ(sheet<AttachmentSheet>(), nullptr);
    // Edit mode has to end before the next checks, since it alone already keeps a picture from
    // being taken. The clipboard still holds the picture, so only the extra modifier can prevent
    // the sheet.
    panel->cancelEdit();

    // Control+Shift+V and Control+Alt+V are no picture paste.
    for (const auto mods : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier}) {
        QTest::keyClick(field, Qt::Key_V, mods);
        QTest::qWait(50);
        EXPECT_EQ(sheet<AttachmentSheet>(), nullptr);
    }
    EXPECT_TRUE(pastedFolders().isEmpty());
}

TEST_F(ComposerPanelTest, PickedAndDroppedFilesAndPickerRefusals)
{
    ChatComposerPanel* panel = openLaura();
    const QString pdf = QDir(root.path()).filePath(QStringLiteral("cotizacion.pdf"));
    {
        // The inner block closes the file and so writes it out before anything reads it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
    }
    QString imageSource;
    // Answers pickFiles with the document and refuses every other call. The requested source is
    // noted before the exception is thrown, so the test can check it even though no picture comes
    // back.
    channels::ChannelRegistry::instance().setSyncHandler(
        kFileSelection, [&](const QString& method, const QVariant& args) -> QVariant {
            if (method == QLatin1String("pickFiles"))
                return QVariantList{QVariantMap{{QStringLiteral("path"), pdf}, {QStringLiteral("name"), QStringLiteral("cotizacion.pdf")},
                                                {QStringLiteral("size"), 3000.0}}};
            imageSource = args.toMap().value(QStringLiteral("source")).toString();
            if (imageSource == QLatin1String("camera"))
                throw channels::PlatformException(QStringLiteral("camera_unavailable"), QStringLiteral("no hay cámara"));
            throw channels::PlatformException(QStringLiteral("photo_access_denied"), QStringLiteral("denied"));
        });

    // The attach options; "Documento" confirms the file with its row and size.
    type(panel, QStringLiteral("Le comparto la cotización"));
    panel->composer()->attachButton()->click();
    ASSERT_NE(sheet<AttachOptionsSheet>(), nullptr);
    // "Cámara" only where this computer has a camera.
    EXPECT_EQ(sheet<AttachOptionsSheet>()->option(AttachSource::camera) != nullptr, cameraPresent());
    EXPECT_TRUE(sheet<AttachOptionsSheet>()->option(AttachSource::gallery));
    sheet<AttachOptionsSheet>()->option(AttachSource::document)->click();
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() != nullptr; }));
    AttachmentSheet* confirm = sheet<AttachmentSheet>();
    EXPECT_EQ(confirm->picture(), nullptr);
    // The 3000 bytes read as 3 KB with a unit of 1000 and, rounded from 2.93, with 1024, so this
    // check does not settle which is used.
    EXPECT_EQ(confirm->sizeText()->text(), QStringLiteral("3 KB"));
    saveShot(scope.get(), QStringLiteral("attachment-document"));
    EXPECT_EQ(confirm->captionField()->toPlainText(), QStringLiteral("Le comparto la cotización"));
    // Return in the caption field confirms the sheet just as its send button does.
    QTest::keyClick(confirm->captionField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Archivo enviado"); }));
    EXPECT_TRUE(panel->composer()->text().isEmpty());
    // A document shows its file name.
    ASSERT_TRUE(waitFor([&] { return ownWith(QStringLiteral("cotizacion.pdf")).has_value(); }));
    EXPECT_EQ(ownWith(QStringLiteral("cotizacion.pdf"))->mediaType, MessageMediaType::Document);
    // The file holds nothing but the letter x, so the type has to come from its name and not from
    // its content.
    EXPECT_EQ(ownWith(QStringLiteral("cotizacion.pdf"))->mimetype, QStringLiteral("application/pdf"));

    // A refused upload says so and leaves the composer alone.
    type(panel, QStringLiteral("otra vez"));
    // The refused upload shows that the composer is cleared only after success. "otra vez" was
    // taken into the caption but stays in the field too.
    ASSERT_TRUE(server.forceAnswer("POST", kSendMedia, 413, 1, json::object{{"success", false}, {"error", "Archivo muy grande"}}));
    panel->pickAndSendFile();
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() != nullptr; }));
    sheet<AttachmentSheet>()->sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("No se pudo enviar el archivo: Archivo muy grande"); }));
    EXPECT_EQ(panel->composer()->text(), QStringLiteral("otra vez"));
    EXPECT_FALSE(panel->sendingAttachment());

    // The pickers' refusals.
    waitSettled(panel->pickAndSendImage(AttachSource::camera));
    EXPECT_EQ(imageSource, QStringLiteral("camera"));
    // Here the exception's own message is shown after the general text. For the denied photo
    // access below the code selects a fixed sentence and "denied" does not appear.
    EXPECT_EQ(snack(), QStringLiteral("No se pudo abrir la cámara: no hay cámara"));
    // A refused picker names what it needed; "Ajustes" is offered only where the
    // system's settings page for the app can be opened.
    waitSettled(panel->pickAndSendImage(AttachSource::gallery));
    EXPECT_EQ(imageSource, QStringLiteral("gallery"));
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Quelmar no tiene permiso para usar tus fotos."); }));
    EXPECT_EQ(SnackBar::current(scope.get())->actionButton(), nullptr) << "nothing here opens app settings";
    QStringList launched;
    // From here on a launcher answers true to every call, so the settings page counts as openable
    // and the same refusal gains its action button. The launched addresses are kept for the check
    // below.
    channels::ChannelRegistry::instance().setSyncHandler(
        QStringLiteral("quelmar/url_launcher"), [&](const QString& method, const QVariant& args) -> QVariant {
            if (method == QLatin1String("launch"))
                launched << args.toMap().value(QStringLiteral("url")).toString();
            return true;
        });
    // Both refusals carry the same text, so the old notice has to go first. Until the new one
    // appears there may be none, which is why the condition tests current() for null before asking
    // for its button.
    SnackBar::current(scope.get())->dismiss();
    waitSettled(panel->pickAndSendImage(AttachSource::gallery));
    ASSERT_TRUE(waitFor([&] {
        return SnackBar::current(scope.get()) && SnackBar::current(scope.get())->actionButton() != nullptr;
    }));
    EXPECT_EQ(snack(), QStringLiteral("Quelmar no tiene permiso para usar tus fotos."));
    EXPECT_EQ(SnackBar::current(scope.get())->actionButton()->text(), QStringLiteral("Ajustes"));
    SnackBar::current(scope.get())->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched, QStringList{QStringLiteral("app-settings:")});
    // This handler captures the local list by reference and TearDown() removes only the file
    // selection one, so it has to be removed here.
    channels::ChannelRegistry::instance().removeHandler(QStringLiteral("quelmar/url_launcher"));

    // A file dropped onto the thread goes the same way.
    QWidget timeline;
    // No drag is simulated: the mime data goes straight to the panel's own methods. Text without a
    // file and a path that does not exist are both turned down; the existing file opens the same
    // sheet as a picked one.
    panel->acceptDropsOn(&timeline);
    EXPECT_TRUE(timeline.acceptDrops());
    QMimeData nothing;
    nothing.setText(QStringLiteral("solo texto"));
    EXPECT_FALSE(panel->canTakeDrop(&nothing));
    QMimeData gone;
    gone.setUrls({QUrl::fromLocalFile(QDir(root.path()).filePath(QStringLiteral("no-existe.pdf")))});
    EXPECT_FALSE(panel->takeDrop(&gone));
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(pdf)});
    EXPECT_TRUE(panel->takeDrop(&dropped));
    ASSERT_TRUE(waitFor([&] { return sheet<AttachmentSheet>() != nullptr; }));
    sheet<AttachmentSheet>()->captionField()->setPlainText(QStringLiteral("arrastrado"));
    sheet<AttachmentSheet>()->sendButton()->click();
    // Three uploads: the picked document, the one refused with 413 and this dropped file.
    ASSERT_TRUE(waitFor([&] { return requests("POST", kSendMedia) == 3; }));
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Archivo enviado"); }));
}

TEST_F(ComposerPanelTest, ReactionsCopyAndDeletionsLandOnTheServer)
{
    // The lines are loaded before any sheet opens, because which actions a sheet offers depends on
    // the kind of line the thread belongs to.
    keepWatched(sessionsProvider);
    valueOf(sessionsProvider);
    ChatComposerPanel* panel = openLaura();
    // The sheets open inside the scope, where sheet() can find them. The last argument says
    // whether the thread is read-only.
    ChatMessageActions actionsOf(scope.get(), kLaura, false);
    ChatMessageActions* messageActions = &actionsOf;
    std::optional<WhatsappMessage> replied, edited;
    QObject::connect(messageActions, &ChatMessageActions::replyChosen, panel, [&](const WhatsappMessage& m) { replied = m; });
    QObject::connect(messageActions, &ChatMessageActions::editChosen, panel, [&](const WhatsappMessage& m) { edited = m; });
    const WhatsappMessage mine = *newest(true);
    const WhatsappMessage received = *newest(false);

    messageActions->show(mine);
    MessageActionsSheet* actions = sheet<MessageActionsSheet>();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->reactionButtons().size(), 6);
    saveShot(scope.get(), QStringLiteral("message-actions"));
    // The order of the entries is part of the check. "Ver ediciones" is missing because this
    // message has no earlier versions.
    EXPECT_EQ(actions->entryLabels(), (QStringList{QStringLiteral("Responder"), QStringLiteral("Copiar"), QStringLiteral("Editar"),
                                                   QStringLiteral("Eliminar para todos"), QStringLiteral("Eliminar para mí")}));
    // Awaited here, so that the answer forced below cannot overtake it; the
    // sheet's buttons run the same (tried with the refusal below).
    QTest::keyClick(actions, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return sheet<MessageActionsSheet>() == nullptr; }));
    EXPECT_EQ(waitSettled(messageActions->react(mine, QStringLiteral("👍"))).index(), 1u);
    EXPECT_EQ(byId(mine.id)->myReaction, QStringLiteral("👍"));
    EXPECT_EQ(app.lastBody("POST", QStringLiteral("/whatsapp/chats/send-reaction")),
              json::value(json::object{{"jid", kLaura.chatId.toStdString()}, {"message_id", mine.id.toStdString()}, {"emoji", "👍"}}));

    // The own reaction shows selected; a refused one offers "Reintentar".
    messageActions->show(*byId(mine.id));
    actions = sheet<MessageActionsSheet>();
    EXPECT_TRUE(actions->reactionButtons()[0]->selected());
    EXPECT_FALSE(actions->reactionButtons()[1]->selected());
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/chats/send-reaction"), 403, 1,
                                   json::object{{"success", false}, {"error", "No permitido"}}));
    actions->reactionButtons()[1]->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("No permitido"); }));
    // After the refusal the thread shows the earlier reaction, so the heart that was refused must
    // not remain on the message.
    EXPECT_EQ(byId(mine.id)->myReaction, QStringLiteral("👍"));
    SnackBar::current(scope.get())->actionButton()->click();
    ASSERT_TRUE(waitFor([&] { return byId(mine.id)->myReaction == QStringLiteral("❤️"); }));
    // Three requests: the accepted thumb, the refused heart and its retry from the notice's
    // button, which sends the same heart again.
    ASSERT_TRUE(waitFor([&] { return requests("POST", QStringLiteral("/whatsapp/chats/send-reaction")) == 3; }));

    // "Copiar" puts the trimmed text on the clipboard.
    WhatsappMessage padded = mine;
    // Only this local copy is padded; the thread's message is unchanged. The sheet works on the
    // message it is given, so the blanks reach the copy action and have to be trimmed there.
    padded.content = QStringLiteral("  ") + mine.content + QStringLiteral("\n");
    messageActions->show(padded);
    sheet<MessageActionsSheet>()->entry(MessageAction::copy)->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), mine.content.trimmed());
    EXPECT_EQ(snack(), QStringLiteral("Texto copiado"));
    EXPECT_EQ(SnackBar::current(scope.get())->hideTimer()->interval(), 2000);

    // Reply and edit go to the composer.
    messageActions->show(mine);
    sheet<MessageActionsSheet>()->entry(MessageAction::reply)->click();
    // The choice is handed on by a signal during the click itself, so no wait is needed. The
    // actions object changes nothing in the composer; whoever is connected does that.
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->id, mine.id);
    messageActions->show(mine);
    sheet<MessageActionsSheet>()->entry(MessageAction::edit)->click();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id, mine.id);
    EXPECT_TRUE(waitFor([&] { return sheet<MessageActionsSheet>() == nullptr; }));

    // Deleting for everyone asks first; "Cancelar" does nothing.
    const QString del = QStringLiteral("/whatsapp/chats/delete-message");
    // The answer has to be arranged before the call, because the confirmation opens while
    // waitSettled() is already running.
    answerNextConfirm(false);
    waitSettled(messageActions->confirmDelete(mine));
    EXPECT_EQ(requests("POST", del), 0);
    answerNextConfirm(true);
    waitSettled(messageActions->confirmDelete(mine));
    EXPECT_EQ(app.lastBody("POST", del), json::value(json::object{{"jid", kLaura.chatId.toStdString()},
                                                                    {"message_id", mine.id.toStdString()},
                                                                    {"from_me", true},
                                                                    {"for_everyone", true}}));
    // Deleted for everyone, the message stays in the thread and is only marked, so byId() still
    // finds it.
    ASSERT_TRUE(waitFor([&] { const auto m = byId(mine.id); return m && m->deleted; }));
    // A deleted message opens no sheet.
    messageActions->show(*byId(mine.id));
    EXPECT_EQ(sheet<MessageActionsSheet>(), nullptr);

    // Deleting a received message for this line only: it leaves the thread.
    answerNextConfirm(true);
    waitSettled(messageActions->confirmDeleteForMe(received));
    EXPECT_FALSE(byId(received.id));
    // Two requests: one for everyone and one for this line only. The cancelled question sent none.
    EXPECT_EQ(requests("POST", del), 2);

    // A refused deletion says why.
    ASSERT_TRUE(server.forceAnswer("POST", del, 200, 1, json::object{{"success", false}}));
    answerNextConfirm(true);
    // newest() passes over the message deleted above and gives an older own one. The forced answer
    // has no error text, so the general message appears.
    waitSettled(messageActions->confirmDelete(*newest(true)));
    EXPECT_EQ(snack(), QStringLiteral("No se pudo eliminar el mensaje"));
}

TEST_F(ComposerPanelTest, OfficialLinesReadOnlyThreadsAndTheEditHistory)
{
    keepWatched(sessionsProvider);
    valueOf(sessionsProvider);
    // Built by hand and not part of the thread, since the sheet needs only the message it is
    // given. The history holds the three earlier texts, oldest first, and content the current one.
    WhatsappMessage own;
    own.id = QStringLiteral("wamid.X1");
    own.fromMe = true;
    own.content = QStringLiteral("Buenos días");
    own.edited = true;
    own.editHistory = {QStringLiteral("Buen día"), QStringLiteral("Buenos dias"), QStringLiteral("Buenos  días")};

    // An official line: no reactions and no deletion for this line only.
    openLaura();
    // The chat is the same as in openLaura() and only the line differs, so the shorter list of
    // actions can come only from the kind of line.
    ChatMessageActions official(scope.get(), {kLaura.chatId, QStringLiteral("acme-oficial")}, false);
    official.show(own);
    MessageActionsSheet* actions = sheet<MessageActionsSheet>();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->reactionButtons().isEmpty());
    EXPECT_EQ(actions->entryLabels(), (QStringList{QStringLiteral("Responder"), QStringLiteral("Copiar"), QStringLiteral("Editar"),
                                                   QStringLiteral("Ver ediciones"), QStringLiteral("Eliminar para todos")}));
    actions->entry(MessageAction::editHistory)->click();
    ASSERT_TRUE(waitFor([&] { return scope->findChild<EditHistoryDialog*>() != nullptr; }));
    auto* history = scope->findChild<EditHistoryDialog*>();
    using Row = QPair<QString, QString>;
    // Three earlier texts and the current one give four rows. The first is "Original", the ones
    // after it are counted from 1, and the message's present content closes the list as "Actual".
    EXPECT_EQ(history->rows(), (QList<Row>{{QStringLiteral("Buen día"), QStringLiteral("Original")},
                                           {QStringLiteral("Buenos dias"), QStringLiteral("Edición 1")},
                                           {QStringLiteral("Buenos  días"), QStringLiteral("Edición 2")},
                                           {QStringLiteral("Buenos días"), QStringLiteral("Actual")}}));
    history->close();

    // A read-only thread offers no reply and no edit (it has no composer).
    ChatMessageActions readOnly(scope.get(), kLaura, true);
    bool handedOn = false;
    QObject::connect(&readOnly, &ChatMessageActions::replyChosen, &readOnly, [&] { handedOn = true; });
    QObject::connect(&readOnly, &ChatMessageActions::editChosen, &readOnly, [&] { handedOn = true; });
    // The official line's sheet must be gone first, because sheet() returns the first visible one
    // and could pick the old sheet.
    ASSERT_TRUE(waitFor([&] { return sheet<MessageActionsSheet>() == nullptr; }));
    readOnly.show(own);
    ASSERT_NE(sheet<MessageActionsSheet>(), nullptr);
    EXPECT_EQ(sheet<MessageActionsSheet>()->entryLabels(),
              (QStringList{QStringLiteral("Copiar"), QStringLiteral("Ver ediciones"), QStringLiteral("Eliminar para todos"),
                           QStringLiteral("Eliminar para mí")}));
    EXPECT_EQ(sheet<MessageActionsSheet>()->entry(MessageAction::reply), nullptr);
    // The sheet has no such entries to click, so act() is called directly. It must refuse by
    // itself in a read-only thread, as no composer is there to take the message.
    readOnly.act(own, MessageAction::reply);
    readOnly.act(own, MessageAction::edit);
    EXPECT_FALSE(handedOn);
}

} // namespace
