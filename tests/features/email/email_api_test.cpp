/*
 * Runs the mail providers and actions against a demo server and checks both ends: the values the
 * client reads and the requests it sent. Reads go through the container's futures and changes
 * through the actions object; waitSettled turns either into a value or an exception that the
 * helpers below unpack. Requests are inspected through the app's recorder for bodies and counts,
 * and through an added interceptor for query strings. Changes are meant to refresh the affected
 * providers, so several tests keep a listener alive or invalidate a provider themselves before
 * reading again.
 */
#include "features/email/api/email_actions.h"
#include "features/email/mail_html.h"
#include "features/email/state/email_providers.h"

#include "core/api_client.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/api_answer.h"
#include "support/loopback_http_server.h"
#include "support/settle.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTemporaryDir>
#include <QTest>

using namespace qm;
using qm::test::DemoApp;
using qm::test::DemoServer;
using qm::test::waitSettled;

namespace {

// Keeps the full address of every request (the demo app's own recorder
// keeps only paths).
class UrlRecorder : public ApiInterceptor {
public:
    // Runs before the request is sent, so failed requests are recorded too.
    void onRequest(ApiRequest& request) override { urls << request.url; }
    QList<QUrl> urls;
};

// Gives the value of a settled task, index 1 of the variant. A failure, index 2, is reported to
// the test and an empty value returned, so the test goes on instead of stopping here. The result
// refers into the argument: copy it within the same statement when the argument is a temporary.
template <typename T>
const T& valueOf(const qm::test::Settled<T>& s)
{
    if (s.index() == 2) {
        try {
            // Rethrowing is the way to reach the text inside an exception_ptr.
            std::rethrow_exception(std::get<2>(s));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "failed: " << e.what();
        }
    }
    // Static, because the function returns a reference that must outlive the call.
    static const T none{};
    return s.index() == 1 ? std::get<1>(s) : none;
}

template <typename S>
std::exception_ptr failureOf(const S& s)
{
    return s.index() == 2 ? std::get<2>(s) : nullptr;
}

// The EmailError of a failed task: message and status; empty when it failed
// otherwise or did not fail.
template <typename S>
std::optional<EmailError> emailErrorOf(const S& s)
{
    if (s.index() != 2)
        return std::nullopt;
    // The error is returned as a copy, so it stays valid after the settled result is gone. Other
    // exception types end in the empty result, which lets a test tell a refusal from a transport
    // failure.
    try {
        std::rethrow_exception(std::get<2>(s));
    } catch (const EmailError& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// True for an ApiFailure alone; a success, an unsettled task or an EmailError gives false.
template <typename S>
bool isTransportFailure(const S& s)
{
    if (s.index() != 2)
        return false;
    try {
        std::rethrow_exception(std::get<2>(s));
    } catch (const ApiFailure&) {
        return true;
    } catch (...) {
    }
    return false;
}

// Signs Ana in against a server of her own for each test, so changes made by one test do not reach
// the next.
class EmailApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        auto recorder = std::make_unique<UrlRecorder>();
        // The raw pointer is taken before ownership moves to the client. It stays usable only as
        // long as the client keeps the interceptor.
        urls = recorder.get();
        app.client()->addInterceptor(std::move(recorder));
        app.makeContainer();
    }

    state::Container& c() { return app.container(); }
    const EmailActions& actions() { return *c().read(emailActionsProvider); }

    // Reads the list for one query. The query is the provider's key, so repeating it can return
    // the cached result until something invalidates it.
    EmailInbox inbox(const EmailListQuery& q)
    {
        return valueOf(waitSettled(c().future(emailInboxProvider(q))));
    }
    EmailThread thread(const QString& id) { return valueOf(waitSettled(c().future(emailThreadProvider(id)))); }

    // The query of the last request to the path.
    QUrlQuery lastQuery(const QString& path) const
    {
        // Searches from the newest request backwards, so earlier calls to the same path do not
        // hide the latest one.
        for (auto it = urls->urls.crbegin(); it != urls->urls.crend(); ++it)
            if (it->path() == path)
                return QUrlQuery(*it);
        return {};
    }

    // Declared before the app because the app is built from it and must be destroyed first.
    DemoServer server{{QStringLiteral("--test-controls")}};
    DemoApp app{server, QStringLiteral("ana@demo.test")};
    UrlRecorder* urls = nullptr;
};

} // namespace

TEST_F(EmailApi, MailboxesShowTheTabOnlyToUsersWithMail)
{
    const auto boxes = valueOf(waitSettled(c().future(emailAddressesProvider)));
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[0].labels.size(), 3) << "the sales mailbox carries its labels";
    EXPECT_TRUE(boxes[2].catchAll);
    EXPECT_TRUE(boxes[2].system);

    // A second user on the same server with a container of its own, so Ana's cached mailboxes
    // cannot leak into the answer. No mailboxes is a normal empty result, not a failure.
    DemoApp viewer(server, QStringLiteral("diego@demo.test"));
    ASSERT_TRUE(viewer.signedIn());
    auto& other = viewer.makeContainer();
    EXPECT_TRUE(valueOf(waitSettled(other.future(emailAddressesProvider))).isEmpty());
}

// Goes from the plain inbox through paging to the filters, comparing the exact query string after
// a read, including the order of its parameters.
TEST_F(EmailApi, ListsByFolderMailboxLabelAndSearchAndPagesByBefore)
{
    const EmailInbox first = inbox({});
    ASSERT_EQ(first.threads.size(), 25);
    EXPECT_TRUE(first.hasMore);
    EXPECT_EQ(first.addresses.size(), 3);
    ASSERT_TRUE(first.unreadCounts);
    EXPECT_GT(first.unreadFor(QString("mb-ventas")), 0);
    EXPECT_EQ(first.draftsCount, 3);
    EXPECT_EQ(lastQuery("/email/threads.json").toString(), "") << "the inbox sends no parameters";

    // Paging: each page repeats the list's parameters with the cursor last,
    // until the server says the end; no row comes twice.
    QStringList seen;
    for (const auto& t : first.threads)
        seen << t.id;
    EmailInbox page = first;
    const EmailListQuery query{};
    int pages = 1;
    // The bound of ten pages ends the loop if the server never reports the end; the check after it
    // then fails instead of hanging.
    while (page.hasMore && pages < 10) {
        // The cursor is the time of the last row, so a page that announces more must not be empty
        // and its last row must have a date.
        const auto next = waitSettled(actions().page(query, *page.threads.last().lastMessageAt));
        page = valueOf(next);
        for (const auto& t : page.threads) {
            EXPECT_FALSE(seen.contains(t.id)) << t.id.toStdString();
            seen << t.id;
        }
        ++pages;
    }
    EXPECT_FALSE(page.hasMore);
    EXPECT_GE(pages, 2);
    // The latest request is the final page's. Its cursor must be UTC with exactly three digits of
    // milliseconds.
    const QString cursor = lastQuery("/email/threads.json").queryItemValue("before", QUrl::FullyDecoded);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$").match(cursor).hasMatch())
        << cursor.toStdString();
    // 09:05:07.012 at five hours behind UTC is 14:05:07.012Z, and the milliseconds 12 are padded
    // to 012.
    EXPECT_EQ(emailPageCursor(QDateTime(QDate(2025, 1, 5), QTime(9, 5, 7, 12), QTimeZone(-5 * 3600))),
              "2025-01-05T14:05:07.012Z")
        << "a cursor in any zone is sent in UTC";

    // A search of blanks is dropped from the query, leaving the folder and the mailbox.
    const EmailInbox sent = inbox({EmailFolder::sent, QString("mb-ventas"), "  ", std::nullopt});
    EXPECT_EQ(lastQuery("/email/threads.json").toString(), "folder=sent&address_id=mb-ventas");
    ASSERT_FALSE(sent.threads.isEmpty());
    for (const auto& t : sent.threads)
        EXPECT_EQ(t.addressId, "mb-ventas");

    // This mailbox id is a marker, not a real address: it travels as system=1 in place of
    // address_id.
    const EmailInbox system = inbox({EmailFolder::all, QString("__system__"), "", std::nullopt});
    EXPECT_EQ(lastQuery("/email/threads.json").toString(), "folder=all&system=1");
    ASSERT_FALSE(system.threads.isEmpty());
    for (const auto& t : system.threads)
        EXPECT_EQ(t.addressId, "mb-catchall");

    // The search text is trimmed before it is sent, and the inbox folder is left out as the
    // default.
    const EmailInbox labelled = inbox({EmailFolder::inbox, std::nullopt, " propuesta ", QString("lbl-clientes")});
    EXPECT_EQ(lastQuery("/email/threads.json").toString(), "q=propuesta&label_id=lbl-clientes");
    ASSERT_EQ(labelled.threads.size(), 1);
    EXPECT_EQ(labelled.threads[0].id, "th-propuesta");
    EXPECT_EQ(labelled.threads[0].attachmentCount, 2);

    const EmailInbox archived = inbox({EmailFolder::archived, std::nullopt, "", std::nullopt});
    ASSERT_EQ(archived.threads.size(), 1);
    EXPECT_TRUE(archived.threads[0].archived());
}

// Follows one thread through its changes, checking after most of them what the next read returns.
// The steps build on each other: the thread must be starred first to appear in the list used for
// the unread check.
TEST_F(EmailApi, ChangesInvalidateAndShowOnTheNextRead)
{
    const EmailListQuery starred{EmailFolder::starred, std::nullopt, "", std::nullopt};
    // The listener keeps this list in use, so invalidating it starts a new fetch without anyone
    // reading it. The handle must live to the end of the test.
    auto watch = c().listen(emailInboxProvider(starred), [](const auto&, const auto&) {});
    ASSERT_EQ(inbox(starred).threads.size(), 1);
    // Taken before the change, so that a higher count later proves a new request and not a cached
    // list.
    const int fetches = app.requestsTo("GET", "/email/threads.json");

    ASSERT_EQ(waitSettled(actions().setStarred("th-propuesta", true)).index(), 1u);
    EXPECT_EQ(boost::json::serialize(app.lastBody("POST", "/email/threads/th-propuesta/star.json")), "{}");
    // Checked before waiting on the list again, while the fetch is still under way; either state
    // counts.
    EXPECT_TRUE(c().read(emailInboxProvider(starred)).isLoading() ||
                c().read(emailInboxProvider(starred)).isReloading())
        << "the watched list is fetched again";
    EXPECT_EQ(inbox(starred).threads.size(), 2);
    EXPECT_GT(app.requestsTo("GET", "/email/threads.json"), fetches);

    // Opening a thread marks it read; marking it unread shows in the list.
    EXPECT_TRUE(thread("th-propuesta").messages.size() == 3);
    ASSERT_EQ(waitSettled(actions().markUnread("th-propuesta")).index(), 1u);
    const auto unread = inbox(starred);
    // The list now holds two threads, so the row is found by id instead of by position.
    const auto row = std::find_if(unread.threads.begin(), unread.threads.end(),
                                  [](const auto& t) { return t.id == "th-propuesta"; });
    ASSERT_NE(row, unread.threads.end());
    EXPECT_TRUE(row->unread);
    ASSERT_EQ(waitSettled(actions().markRead("th-propuesta")).index(), 1u);

    // Labels as a set; none travels as one empty text.
    ASSERT_EQ(waitSettled(actions().setLabels("th-propuesta", {"lbl-urgente", "lbl-facturas"})).index(), 1u);
    EXPECT_EQ(thread("th-propuesta").appliedLabels().size(), 2);
    ASSERT_EQ(waitSettled(actions().setLabels("th-propuesta", {})).index(), 1u);
    EXPECT_EQ(boost::json::serialize(app.lastBody("POST", "/email/threads/th-propuesta/labels.json")),
              R"({"label_ids":[""]})");
    EXPECT_TRUE(thread("th-propuesta").labelIds.isEmpty());

    // Archive and back.
    ASSERT_EQ(waitSettled(actions().setArchived("th-propuesta", true)).index(), 1u);
    EXPECT_TRUE(thread("th-propuesta").archived());
    // With the last argument false, the test drops the cached thread itself before it reads the
    // archived state again.
    ASSERT_EQ(waitSettled(actions().setArchived("th-propuesta", false, false)).index(), 1u);
    c().invalidate(emailThreadProvider(QStringLiteral("th-propuesta")));
    EXPECT_FALSE(thread("th-propuesta").archived());

    // A label created (answered 201) comes back as a record.
    const auto label = waitSettled(actions().createLabel("mb-ventas", "Proveedores"));
    EXPECT_EQ(valueOf(label).name, "Proveedores");
    EXPECT_EQ(valueOf(label).color, "gray");
}

// Separates two kinds of failure: an EmailError with a text to show and often a status, and the
// client's own ApiFailure. Forced answers produce the cases the demo server would not give by
// itself.
TEST_F(EmailApi, RefusalsCarryTheServersTextAndServerErrorsStayTransportFailures)
{
    const auto missing = waitSettled(c().future(emailThreadProvider(QStringLiteral("no-existe"))));
    const auto notFound = emailErrorOf(missing);
    ASSERT_TRUE(notFound);
    EXPECT_EQ(notFound->message(), "Correo no encontrado.");
    EXPECT_EQ(notFound->status(), 404);

    const auto blank = emailErrorOf(waitSettled(actions().createLabel("mb-ventas", "  ")));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->message(), "El nombre no puede estar vacío.");
    EXPECT_EQ(blank->status(), 422);

    // A refusal without "error" carries the operation's own text.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/archive.json", 409, 1, boost::json::object{}));
    // The forced body is an empty object, so there is no server text and the fallback belonging to
    // archiving is used.
    const auto refused = emailErrorOf(waitSettled(actions().setArchived("th-reunion", true)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "No se pudo archivar.");
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/unarchive.json", 403, 1, boost::json::array{}));
    // An array cannot hold an error field either, and it must lead to the fallback of the opposite
    // action, not to a parse failure.
    EXPECT_EQ(emailErrorOf(waitSettled(actions().setArchived("th-reunion", false)))->message(),
              "No se pudo mover a Recibidos.");

    // Only 200 counts for a list; a 201 is a refusal.
    ASSERT_TRUE(server.forceAnswer("GET", "/email/threads.json", 201, 1, boost::json::object{{"threads", boost::json::array{}}}));
    // The body is a valid empty list, so the status alone causes the refusal.
    EXPECT_EQ(emailErrorOf(waitSettled(c().future(emailInboxProvider({}))))->message(), "No se pudo cargar el correo.");

    // A 500 is the HTTP client's failure, never an EmailError.
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/star.json", 500));
    // A server error must not be shown as a refusal with a text of its own, hence the check from
    // both sides.
    const auto crashed = waitSettled(actions().setStarred("th-reunion", true));
    EXPECT_TRUE(isTransportFailure(crashed));
    EXPECT_FALSE(emailErrorOf(crashed));

    // The drafts list: 404 is none, 403 a refusal with its status.
    ASSERT_TRUE(server.forceAnswer("GET", "/email/drafts.json", 404));
    EXPECT_TRUE(valueOf(waitSettled(c().future(emailServerDraftsProvider))).isEmpty());
    // Without this the next read could return the empty list just cached, and the forced 403 would
    // go unused.
    c().invalidate(emailServerDraftsProvider);
    ASSERT_TRUE(server.forceAnswer("GET", "/email/drafts.json", 403));
    const auto forbidden = emailErrorOf(waitSettled(c().future(emailServerDraftsProvider)));
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->status(), 403);
    EXPECT_EQ(forbidden->message(), "Forced failure");
}

// Sends a message with an attachment and one blocked recipient, lifts the block, then replies to
// another thread. The thread id returned by the first step is needed for the unblocking.
TEST_F(EmailApi, SendsNewMessagesRepliesAndUnblocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("nota.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("contenido del adjunto");
    // Closing flushes the text to disk before the upload reads the file.
    file.close();

    EmailComposeRequest mail;
    // Two recipients in one text, one with a display name; the second address is the one the
    // server holds as blocked.
    mail.to = "Laura Pérez <laura@cliente.test>, rebota@noexiste.test";
    mail.cc = "  ";
    mail.bcc = "";
    mail.subject = "Nueva propuesta";
    mail.bodyHtml = "<div>Hola</div>";
    mail.fromAddressId = "mb-ventas";
    // The name shown to the recipient differs from the file on disk, and the attachment must
    // arrive under the shown one. The size is the 21 bytes written above.
    mail.files = {EmailOutgoingFile{file.fileName(), "propuesta final.txt", 21}};
    const auto sent = waitSettled(actions().compose(mail));
    // A successful send may still carry no thread id, so the optional is checked before it is
    // opened.
    ASSERT_TRUE(valueOf(sent));
    const QString id = *valueOf(sent);
    const EmailThread created = thread(id);
    EXPECT_EQ(created.subject, "Nueva propuesta");
    ASSERT_EQ(created.messages.size(), 1);
    const EmailMessage& m = created.messages[0];
    EXPECT_TRUE(m.cc.isEmpty());
    ASSERT_EQ(m.attachments.size(), 1);
    EXPECT_EQ(m.attachments[0].filename, "propuesta final.txt");
    EXPECT_EQ(m.attachments[0].size, 21);
    EXPECT_EQ(m.deliveryStatus(), QString("No entregado")) << "the blocked recipient bounced";

    const auto unblocked = waitSettled(actions().unsuppress(id, "rebota@noexiste.test"));
    EXPECT_EQ(valueOf(unblocked), "Listo: rebota@noexiste.test ya no está bloqueada.");
    // The block is already gone, so repeating the call is a refusal and not a silent success.
    const auto again = emailErrorOf(waitSettled(actions().unsuppress(id, "rebota@noexiste.test")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message(), "Esa dirección no está bloqueada.");

    EmailReplyRequest reply;
    reply.bodyHtml = "<div>Respuesta</div>";
    reply.to = "laura@cliente.test";
    reply.cc = " ";
    ASSERT_EQ(waitSettled(actions().reply("th-reunion", reply)).index(), 1u);
    // The blank cc is left out of the body altogether, rather than sent as spaces.
    EXPECT_EQ(boost::json::serialize(app.lastBody("POST", "/email/threads/th-reunion/reply.json")),
              R"({"body_html":"<div>Respuesta</div>","to":"laura@cliente.test"})");
    const EmailThread replied = thread("th-reunion");
    ASSERT_EQ(replied.messages.size(), 2);
    EXPECT_TRUE(replied.messages[1].outbound);
    EXPECT_EQ(replied.messages[1].deliveryStatus(), QString("Entregado"));
}

// Covers the life of server drafts, where a revision number guards against acting on an outdated
// copy. Saving raises it, and sending must name the current one.
TEST_F(EmailApi, ServerDraftsSaveDeliverAndDiscard)
{
    auto drafts = valueOf(waitSettled(c().future(emailServerDraftsProvider)));
    ASSERT_EQ(drafts.size(), 3);
    // Looks in the list as it stands at the time of the call, since drafts is captured by
    // reference and reassigned below. The id must exist, because the result of the search is
    // opened unchecked.
    auto byId = [&](const QString& id) {
        return *std::find_if(drafts.begin(), drafts.end(), [&](const auto& d) { return d.id == id; });
    };
    // A copy that keeps revision 3 through the refreshes below, which is what makes it stale later
    // on.
    const EmailServerDraft reply = byId("dr-respuesta");
    EXPECT_TRUE(reply.isReply());
    EXPECT_EQ(reply.revision, 3);
    const EmailServerDraft forward = byId("dr-reenvio");
    // The editable text leaves out the quoted original, which is available separately through
    // quoteHtml().
    EXPECT_EQ(forward.editableText(), "Carla, mira esto.");
    EXPECT_TRUE(forward.quoteHtml());

    // Keeps the drafts in use, so that a change fetches them again.
    auto watch = c().listen(emailServerDraftsProvider, [](const auto&, const auto&) {});
    EmailDraftUpdate u;
    u.to = "marta@tienda.test";
    u.subject = "ignorado";
    u.bodyHtml = "<div>Precio especial.</div>";
    ASSERT_EQ(waitSettled(actions().saveServerDraft(reply, u)).index(), 1u);
    EXPECT_EQ(boost::json::serialize(app.lastBody("PATCH", "/email/drafts/dr-respuesta.json")),
              R"({"to":"marta@tienda.test","cc":"","bcc":"","body_html":"<div>Precio especial.</div>"})")
        << "a reply sends no subject; a save sends neither send nor revision";
    drafts = valueOf(waitSettled(c().future(emailServerDraftsProvider)));
    const EmailServerDraft saved = byId("dr-respuesta");
    // One save takes the revision from 3 to 4.
    EXPECT_EQ(saved.revision, 4);

    // Sending with the revision read before the save is refused, and the
    // drafts are fetched again all the same.
    const int before = app.requestsTo("GET", "/email/drafts.json");
    // The last argument asks for sending as well. The draft passed still says revision 3 while the
    // server is at 4, so the answer is a conflict.
    const auto stale = emailErrorOf(waitSettled(actions().saveServerDraft(reply, u, true)));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status(), 409);
    EXPECT_EQ(valueOf(waitSettled(c().future(emailServerDraftsProvider))).size(), 3);
    EXPECT_GT(app.requestsTo("GET", "/email/drafts.json"), before);

    // Uses the copy read after the save. Its revision 4 matches the server's and is sent as text,
    // not as a number.
    ASSERT_EQ(waitSettled(actions().deliverServerDraft(saved)).index(), 1u);
    EXPECT_EQ(boost::json::serialize(app.lastBody("POST", "/email/drafts/dr-respuesta/deliver.json")),
              R"({"revision":"4"})");
    const EmailThread t = thread("th-borrador");
    // Delivery moves the draft into the thread: it is gone from the drafts and its saved text is
    // the last message.
    EXPECT_TRUE(t.drafts.isEmpty());
    EXPECT_EQ(t.messages.last().bodyHtml, QString("<div>Precio especial.</div>"));

    ASSERT_EQ(waitSettled(actions().discardServerDraft(byId("dr-nuevo"))).index(), 1u);
    drafts = valueOf(waitSettled(c().future(emailServerDraftsProvider)));
    // Of the three drafts one was delivered and one discarded, which leaves one.
    EXPECT_EQ(drafts.size(), 1);
    // A draft built from the id alone is enough for discarding; the server no longer knows it and
    // answers 404.
    const auto gone = emailErrorOf(waitSettled(actions().discardServerDraft(EmailServerDraft{.id = "dr-nuevo"})));
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status(), 404);
}

// Covers which attachments can be previewed and what a request to another server carries.
TEST_F(EmailApi, AttachmentPreviewsAndForeignHosts)
{
    const EmailThread t = thread("th-propuesta");
    ASSERT_EQ(t.messages[0].attachments.size(), 2);
    const EmailAttachment png = t.messages[0].attachments[0];
    const EmailAttachment pdf = t.messages[0].attachments[1];
    EXPECT_TRUE(png.previewable());
    EXPECT_FALSE(pdf.previewable());
    const QByteArray bytes = valueOf(waitSettled(c().future(emailAttachmentBytesProvider(*png.url))));
    EXPECT_TRUE(bytes.startsWith("\x89PNG"));
    // Asking for a preview of something that is not an image fails with a text but no status, so
    // callers must not count on a status being present.
    const auto notImage = emailErrorOf(waitSettled(c().future(emailAttachmentBytesProvider(*pdf.url))));
    ASSERT_TRUE(notImage);
    EXPECT_EQ(notImage->message(), "No se pudo cargar la vista previa.");
    EXPECT_FALSE(notImage->status());

    // An address on another host gets neither the session nor the workspace.
    qm::test::LoopbackHttpServer foreign;
    // The answer needs an image content type, because the preview provider turns down what is not
    // an image.
    foreign.enqueue(qm::test::LoopbackHttpServer::Answer::json(200, "GIF89a").withHeader("Content-Type", "image/gif"));
    const QString url = foreign.url().toString() + "/pixel.gif";
    EXPECT_EQ(valueOf(waitSettled(c().future(emailAttachmentBytesProvider(url)))), "GIF89a");
    // Makes sure one request really arrived, so the checks for absent headers look at that
    // request.
    ASSERT_EQ(foreign.requests().size(), 1);
    EXPECT_FALSE(foreign.last().hasHeader("Cookie"));
    EXPECT_FALSE(foreign.last().hasHeader("X-Tenant-Slug"));
}

// The seeded mail points its inline pictures at the server's placeholder
// host, which the client knows without being told: they count as no remote
// images, and stay their alternative text even once images are allowed.
TEST_F(EmailApi, InlinePicturesOnThePlaceholderHostAreNeverRemote)
{
    const EmailThread t = thread("th-propuesta");
    ASSERT_EQ(t.messages.size(), 3);
    // The first message does have remote images, which shows that the flag is not simply off for
    // the whole thread.
    EXPECT_TRUE(t.messages[0].remoteImages);
    const QString signedHtml = t.messages[2].bodyHtml.value_or(QString());
    ASSERT_TRUE(signedHtml.contains(QStringLiteral("<img")));
    EXPECT_FALSE(t.messages[2].remoteImages);
    // The second argument allows images, yet the picture is still replaced by its alternative text
    // in brackets.
    EXPECT_EQ(safeEmailHtml(signedHtml, true), "<p>Perfecto, quedo atenta.</p><p>[Firma de Laura]</p>");
}

// Covers the recipient suggestions, where a failure or a blank search gives an empty result, so
// typing an address is never interrupted by an error.
TEST_F(EmailApi, ContactsCollapseByAddressAndBlankTextsAskNothing)
{
    const auto found = valueOf(waitSettled(c().future(emailContactsProvider(QStringLiteral(" laura ")))));
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(found.value("laura@cliente.test"), "Laura P.") << "the later entry of the same address wins";
    // The spaces around the search text are removed before the request.
    EXPECT_EQ(lastQuery("/email/threads/contacts.json").queryItemValue("q"), "laura");

    // Counted before the blank search, so an unchanged count proves that no request was made.
    const int asked = app.requestsTo("GET", "/email/threads/contacts.json");
    EXPECT_TRUE(valueOf(waitSettled(c().future(emailContactsProvider(QStringLiteral("   "))))).isEmpty());
    EXPECT_EQ(app.requestsTo("GET", "/email/threads/contacts.json"), asked);

    ASSERT_TRUE(server.forceAnswer("GET", "/email/threads/contacts.json", 500));
    EXPECT_TRUE(valueOf(waitSettled(c().future(emailContactsProvider(QStringLiteral("marta"))))).isEmpty())
        << "contacts never fail";

    const auto answer = [](const char* body) { return qm::test::apiAnswer(200, body); };
    const auto parsed = emailContactsFromAnswer(
        answer(R"([{"email":"A@x.test","name":""},{"email":"sin-arroba","name":"X"},7,{"email":"a@X.test","name":"Ana"}])"));
    EXPECT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed.value("a@x.test"), "Ana");
    // The key is in lower case, while the address used in place of a missing name keeps its
    // original spelling.
    EXPECT_EQ(emailContactsFromAnswer(answer(R"([{"email":"B@x.test"}])")).value("b@x.test"), "B@x.test");
}
