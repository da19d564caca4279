// The lines list, a line's page and the public pairing page, as real widgets
// against the demo server.
#include "sessions_fixture.h"

#include "features/whatsapp/screens/session_detail_screen.h"
#include "features/whatsapp/screens/session_list_screen.h"
#include "features/whatsapp/screens/session_qr_view.h"
#include "features/whatsapp/screens/shared_session_screen.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/badges.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::test;

namespace {

// Answers the next confirmation that opens.
void answerNextConfirm(bool confirm)
{
    // Arm this before the click that opens the dialog. It looks again every 10 ms until a
    // ConfirmDialog is visible, then presses one button and stops.
    QTimer::singleShot(10, qApp, [confirm] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
                return confirm ? d->confirmButton()->click() : d->cancelButton()->click();
        answerNextConfirm(confirm);
    });
}

// Holds the page under test in a window that hands it the container. place() starts a new window
// each time, so a second page beside the first is added to the scope's layout instead.
class SessionScreensTest : public SessionsFixture {
protected:
    // Puts `page` in a shown window under the test's container.
    template <typename Page>
    Page* place(Page* page)
    {
        scope = std::make_unique<state::ProviderScope>(&container());
        // The layout makes the scope the page's parent and owner, so tests keep plain pointers and
        // need not delete the page.
        scope->layout()->addWidget(page);
        scope->resize(480, 900);
        scope->show();
        return page;
    }
    void TearDown() override
    {
        // The widgets hold on to the container, so they must go before the base class tears its
        // parts down.
        scope.reset();
        SessionsFixture::TearDown();
    }
    // Runs the event loop between checks, which lets requests and polling proceed, and gives up
    // after ten seconds.
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 10000); }
    QString snack() const { return SnackBar::currentText(scope.get()); }

    std::unique_ptr<state::ProviderScope> scope;
};

// Looked up anew for each use, also inside wait conditions, so that no row pointer is kept across
// a refresh of the list. Gives null when the line is not shown.
SessionRow* rowOf(SessionsScreen* screen, const QString& sessionId)
{
    for (SessionRow* row : screen->rows())
        if (row->line().sessionId == sessionId)
            return row;
    return nullptr;
}

TEST_F(SessionScreensTest, ListCreatesOpensAndDeletesLines)
{
    QString opened;
    // The page reports where it wants to go through this callback, so navigation is checked as a
    // plain string.
    auto* screen = place(new SessionsScreen([&opened](const QString& location) { opened = location; }));
    ASSERT_TRUE(waitFor([&] { return screen->rows().size() == 3; }));
    EXPECT_EQ(screen->frame()->titleLabel()->text(), QStringLiteral("WhatsApp Sessions"));
    // The toggle's state can arrive after the rows, so it is waited for separately.
    ASSERT_TRUE(waitFor([&] { return rowOf(screen, QStringLiteral("acme-ventas"))->pushToggle()->isChecked(); }));
    EXPECT_EQ(rowOf(screen, QStringLiteral("acme-ventas"))->pushToggle()->toolTip(),
              QStringLiteral("Notificaciones de nuevos mensajes: ON"));
    EXPECT_EQ(rowOf(screen, QStringLiteral("acme-soporte"))->pushToggle()->toolTip(),
              QStringLiteral("Recibir push por cada mensaje nuevo"));
    EXPECT_NE(rowOf(screen, QStringLiteral("acme-oficial"))->findChild<OfficialBadge*>(), nullptr);
    emit rowOf(screen, QStringLiteral("acme-ventas"))->opened();
    // The address uses the record id "wa1", not the session id "acme-ventas" that the row was
    // found by.
    EXPECT_EQ(opened, QStringLiteral("/whatsapp/sessions/wa1"));

    // A blank id is refused in the sheet and sends nothing; blanks are trimmed.
    screen->newButton()->click();
    auto* sheet = scope->findChild<CreateSessionSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->field()->setText(QStringLiteral("   "));
    sheet->createButton()->click();
    EXPECT_TRUE(sheet->fieldError()->isVisible());
    EXPECT_EQ(sheet->fieldError()->text(), QStringLiteral("Session ID required"));
    // A count of zero shows that the blank id was stopped in the sheet and not by the server.
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/sessions.json")), 0);
    sheet->field()->setText(QStringLiteral(" acme-nueva "));
    sheet->createButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Session created"); }));
    // The body carries the trimmed id, wrapped in a "whatsapp_session" object.
    EXPECT_EQ(app.lastBody("POST", QStringLiteral("/whatsapp/sessions.json")),
              (boost::json::value(boost::json::object{{"whatsapp_session", boost::json::object{{"session_id", "acme-nueva"}}}})));
    ASSERT_TRUE(waitFor([&] { return rowOf(screen, QStringLiteral("acme-nueva")) != nullptr; }));
    EXPECT_EQ(rowOf(screen, QStringLiteral("acme-nueva"))->subtitle(), QStringLiteral("No phone"));
    // The sheet closes after a success. The refused attempt below finds the same sheet still open
    // with its text, so the user can correct it.
    EXPECT_TRUE(waitFor([&] { return scope->findChild<CreateSessionSheet*>() == nullptr; }));

    // A taken id keeps the sheet open with the server's reason.
    screen->openCreateSheet();
    sheet = scope->findChild<CreateSessionSheet*>();
    sheet->field()->setText(QStringLiteral("acme-nueva"));
    sheet->createButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Exception: Session id has already been taken"); }));
    EXPECT_EQ(scope->findChild<CreateSessionSheet*>(), sheet);
    EXPECT_EQ(sheet->field()->text(), QStringLiteral("acme-nueva"));
    // Closes the leftover sheet before the deletion steps work on the rows.
    QTest::keyClick(sheet->field(), Qt::Key_Escape);

    // Cancelling changes nothing; a confirmed deletion leaves at once.
    answerNextConfirm(false);
    rowOf(screen, QStringLiteral("acme-nueva"))->deleteButton()->click();
    // A cancelled deletion changes nothing that could be waited for, so a fixed pause gives a
    // wrong one time to show.
    QTest::qWait(200);
    EXPECT_NE(rowOf(screen, QStringLiteral("acme-nueva")), nullptr);
    answerNextConfirm(true);
    rowOf(screen, QStringLiteral("acme-nueva"))->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Session deleted"); }));
    EXPECT_TRUE(waitFor([&] { return rowOf(screen, QStringLiteral("acme-nueva")) == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return screen->rows().size() == 3; }));

    // A refused deletion is reported and the row comes back.
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/sessions/wa1.json"), 403, 1,
                                   boost::json::object{{"error", "Only workspace admins can delete sessions"}}));
    // The row goes as soon as the deletion is confirmed, before the server has answered, which is
    // why a refusal has to bring it back.
    answerNextConfirm(true);
    rowOf(screen, QStringLiteral("acme-ventas"))->deleteButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Exception: Only workspace admins can delete sessions"); }));
    EXPECT_TRUE(waitFor([&] { return rowOf(screen, QStringLiteral("acme-ventas")) != nullptr; }));
}

TEST_F(SessionScreensTest, ListShowsTheEmptyAndErrorViews)
{
    // Set before the page is built, so that its first load already meets the refusal.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions.json"), 403));
    auto* screen = place(new SessionsScreen(nullptr));
    ASSERT_TRUE(waitFor([&] { return screen->frame()->currentBody() == screen->frame()->errorView(); }));
    EXPECT_EQ(screen->frame()->errorView()->message(), QStringLiteral("Exception: Failed to load sessions"));
    // The empty list must be ready before the retry click, since the click starts the next fetch.
    ASSERT_TRUE(server.forceAnswer("GET", QStringLiteral("/whatsapp/sessions.json"), 200, 1, boost::json::array{}));
    screen->frame()->errorView()->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->frame()->currentBody() == screen->frame()->emptyView(); }));
    EXPECT_NE(screen->frame()->emptyView()->findChild<QLabel*>(), nullptr);
}

TEST_F(SessionScreensTest, DetailPairsByQrAndCodeWhilePairingAndStopsPollingWhenClosed)
{
    const QString id = createLine(QStringLiteral("acme-pantalla"));
    auto* screen = place(new SessionDetailScreen(id));
    // The QR view may not exist yet on the first checks, so the pointer is tested before it is
    // asked for its image.
    ASSERT_TRUE(waitFor([&] { return screen->qrView() && screen->qrView()->showsImage(); }));
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("acme-pantalla"));
    EXPECT_EQ(screen->phoneLabel()->text(), QStringLiteral("No phone number"));
    EXPECT_EQ(screen->statusBadge()->text(), QStringLiteral("qr"));
    // Baseline for the check further down that status polling leaves the QR request count
    // unchanged.
    const int qrLoads = requests("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/qr_code"));

    PairingCodeSection* pairing = screen->pairingSection();
    ASSERT_NE(pairing, nullptr);
    const QString codePath = QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/pairing_code");
    // The text is not blank but holds no digit, so it is refused on the page and no request goes
    // out.
    pairing->phoneField()->setText(QStringLiteral(" + "));
    pairing->requestButton()->click();
    EXPECT_EQ(pairing->errorLabel()->text(), QStringLiteral("Enter your phone number with country code"));
    EXPECT_EQ(requests("POST", codePath), 0);
    EXPECT_EQ(pairing->requestButton()->text(), QStringLiteral("Get code"));
    pairing->phoneField()->setText(QStringLiteral("+57 300 123 4567"));
    pairing->requestButton()->click();
    ASSERT_TRUE(waitFor([&] { return pairing->codeLabel()->isVisible(); }));
    EXPECT_EQ(pairing->requestButton()->text(), QStringLiteral("Get new code"));
    EXPECT_TRUE(pairing->copyButton()->isVisible());
    // A failed retry leaves no stale code.
    ASSERT_TRUE(server.forceAnswer("POST", codePath, 422, 1, boost::json::object{}));
    pairing->requestButton()->click();
    ASSERT_TRUE(waitFor([&] { return pairing->errorLabel()->text() == QLatin1String("Failed (422)"); }));
    EXPECT_FALSE(pairing->codeLabel()->isVisible());

    // The share link: generated, shown with its copy button.
    ShareLinkSection* share = screen->shareLinkSection();
    EXPECT_EQ(share->generateButton()->text(), QStringLiteral("Generate Share Link"));
    share->generateButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Share link generated"); }));
    EXPECT_TRUE(share->addressLabel()->text().contains(QStringLiteral("/shared/whatsapp/")));
    EXPECT_TRUE(share->copyButton()->isVisible());
    EXPECT_EQ(share->generateButton()->text(), QStringLiteral("Regenerate Share Link"));

    // Connected at the next tick: the pairing sections go; pairing again brings them back.
    moveStatus(id, QStringLiteral("connected"));
    ASSERT_TRUE(waitFor([&] { return screen->pairingSection() == nullptr; }));
    EXPECT_EQ(screen->statusBadge()->text(), QStringLiteral("connected"));
    moveStatus(id, QStringLiteral("qr"));
    ASSERT_TRUE(waitFor([&] { return screen->pairingSection() != nullptr; }));
    // The section was taken away and built anew, so its field is empty. The pointer taken earlier
    // belongs to the old section and must not be used from here on.
    EXPECT_TRUE(screen->pairingSection()->phoneField()->text().isEmpty());
    // Polling alone never fetches the QR again.
    EXPECT_EQ(requests("GET", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/qr_code")), qrLoads);

    // Closing the page stops its polling.
    const QString statusPath = QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/status");
    // Deleting the page also removes it from the scope's layout, while the window and container
    // stay for the page opened next.
    delete screen;
    // One interval lets a request already under way be counted before the baseline is taken. The
    // next four intervals must then add none.
    QTest::qWait(int(kPoll.count()));
    const int polls = requests("GET", statusPath);
    QTest::qWait(int(kPoll.count()) * 4);
    EXPECT_EQ(requests("GET", statusPath), polls);

    // Coming back: the earlier values at once; a token alone is not an address.
    auto* again = new SessionDetailScreen(id);
    // Added to the existing scope, because place() would replace the whole window.
    scope->layout()->addWidget(again);
    ASSERT_TRUE(waitFor([&] { return again->shareLinkSection()->addressLabel()->isVisible(); }));
    // The record holds the token but not the full address, which came with the generate answer. So
    // the page says that a link exists, offers nothing to copy and still names the button
    // "Regenerate".
    EXPECT_EQ(again->shareLinkSection()->addressLabel()->text(), QStringLiteral("Share link available"));
    EXPECT_FALSE(again->shareLinkSection()->copyButton()->isVisible());
    EXPECT_EQ(again->shareLinkSection()->generateButton()->text(), QStringLiteral("Regenerate Share Link"));
    ASSERT_TRUE(waitFor([&] { return again->qrView() && again->qrView()->showsImage(); }));
    // Compared with the count taken after closing, this shows that the new page polls again.
    EXPECT_TRUE(waitFor([&] { return requests("GET", statusPath) > polls; }));
}

TEST_F(SessionScreensTest, DetailMembersAndMenuReportRefusals)
{
    const QString id = createLine(QStringLiteral("acme-menu"));
    auto* screen = place(new SessionDetailScreen(id));
    // The row and the button are waited for together, because the steps below need the loaded list
    // as well as the right to add.
    ASSERT_TRUE(waitFor([&] { return screen->memberRows().size() == 1 && screen->addMemberButton()->isVisible(); }));

    screen->addMemberButton()->click();
    auto* sheet = scope->findChild<AddMemberSheet*>();
    ASSERT_NE(sheet, nullptr);
    // Without a dot after the @ the address fails the sheet's check, so no request is sent.
    sheet->emailField()->setText(QStringLiteral("bruno@demo"));
    sheet->addButton()->click();
    EXPECT_EQ(sheet->emailError()->text(), QStringLiteral("Enter a valid email address"));
    EXPECT_EQ(requests("POST", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/add_member.json")), 0);
    // The blanks around the address are accepted, and the admin choice becomes the new member's
    // role, checked on the row below.
    sheet->emailField()->setText(QStringLiteral(" bruno@demo.test "));
    sheet->adminChoice()->click();
    sheet->addButton()->click();
    ASSERT_TRUE(waitFor([&] { return screen->memberRows().size() == 2; }));
    EXPECT_TRUE(waitFor([&] { return scope->findChild<AddMemberSheet*>() == nullptr; }));

    // A refused role change is reported and the row shows the server's role.
    SessionMemberRow* bruno = nullptr;
    for (SessionMemberRow* row : screen->memberRows())
        if (row->member().user.email == QLatin1String("bruno@demo.test"))
            bruno = row;
    ASSERT_NE(bruno, nullptr);
    EXPECT_EQ(bruno->member().role, QStringLiteral("admin"));
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/update_member.json"),
                                   403, 1, boost::json::object{{"error", "Not allowed"}}));
    // Moves the box to another entry, as if the change had been made. setCurrentIndex does not
    // send the activated signal of a user's pick, so chooseRole is called to ask for the change.
    bruno->roleChoice()->setCurrentIndex(1);
    screen->chooseRole(bruno->member(), QStringLiteral("viewer"));
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Exception: Not allowed"); }));
    // The rows are searched again on each check, since a refresh may have replaced the one held in
    // bruno. The box must return to "admin", the role the server kept.
    EXPECT_TRUE(waitFor([&] {
        for (SessionMemberRow* row : screen->memberRows())
            if (row->member().user.email == QLatin1String("bruno@demo.test"))
                return row->roleChoice()->currentData().toString() == QLatin1String("admin");
        return false;
    }));

    // A refused restart is reported; a refused delete keeps the page.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral("/restart.json"), 403,
                                   1, boost::json::object{{"error", "Only admins"}}));
    screen->restart();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Exception: Only admins"); }));
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/whatsapp/sessions/") + id + QStringLiteral(".json"), 403, 1,
                                   boost::json::object{{"error", "Only workspace admins can delete sessions"}}));
    answerNextConfirm(true);
    // After the refusal the same screen is used for a second try, so it must still be there. That
    // try meets no forced answer and succeeds.
    screen->askDelete();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Exception: Only workspace admins can delete sessions"); }));
    answerNextConfirm(true);
    screen->askDelete();
    ASSERT_TRUE(waitFor([&] { return snack() == QLatin1String("Session deleted"); }));
}

TEST_F(SessionScreensTest, SharedPageFollowsTheLineUntilConnected)
{
    const QString id = createLine(QStringLiteral("acme-publica"));
    // The link is made through the signed-in actions; the page under test gets just the token
    // taken from its end.
    const auto link = waitSettled(container().read(sessionActionsProvider)->generateShareLink(id));
    ASSERT_EQ(link.index(), 1u);
    const QString token = std::get<1>(link).section(QLatin1Char('/'), -1);

    auto* screen = place(new SharedSessionScreen(token));
    ASSERT_TRUE(waitFor([&] { return screen->qrView()->isVisible() && screen->qrView()->showsImage(); }));
    EXPECT_EQ(screen->frame()->titleLabel()->text(), QStringLiteral("Shared Session"));
    EXPECT_EQ(screen->nameLabel()->text(), QStringLiteral("acme-publica"));
    EXPECT_EQ(screen->messageLabel()->text(), QStringLiteral("Scan with WhatsApp to connect"));
    // Here the QR count is expected to grow by itself, in contrast to the line's own page, where
    // polling leaves the QR alone.
    const QString qrPath = QStringLiteral("/shared/whatsapp/") + token + QStringLiteral("/qr_code");
    const int qrLoads = requests("GET", qrPath);
    EXPECT_TRUE(waitFor([&] { return requests("GET", qrPath) > qrLoads; })); // the QR is polled too

    moveStatus(id, QStringLiteral("connected"));
    ASSERT_TRUE(waitFor([&] { return screen->messageLabel()->text() == QLatin1String("Session connected successfully"); }));
    EXPECT_FALSE(screen->qrView()->isVisible());
    const QString statusPath = QStringLiteral("/shared/whatsapp/") + token + QStringLiteral("/status");
    // Polling goes on after the line has connected. That is how the page can later notice that the
    // line has dropped.
    const int polls = requests("GET", statusPath);
    EXPECT_TRUE(waitFor([&] { return requests("GET", statusPath) > polls; }));
    moveStatus(id, QStringLiteral("disconnected"));
    // A status without a message of its own is shown by name.
    ASSERT_TRUE(waitFor([&] { return screen->messageLabel()->text() == QLatin1String("Session status: disconnected"); }));

    auto* expired = new SharedSessionScreen(QStringLiteral("no-such-token"));
    // Shares the window with the first page, which stays open and keeps its own state.
    scope->layout()->addWidget(expired);
    ASSERT_TRUE(waitFor([&] { return expired->frame()->currentBody() == expired->frame()->errorView(); }));
    // The page puts its own words in front of the failure text, which here repeats them, so the
    // phrase appears twice.
    EXPECT_EQ(expired->frame()->errorView()->message(),
              QStringLiteral("Link expired or invalid: Exception: Link expired or invalid"));
}

} // namespace
