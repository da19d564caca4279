/*
 * Drives the settings forms and pages as a user would, and checks both the screen and what the
 * server received. The first tests call the form rules and the token subtitle as plain functions.
 * The others use a fixture that shows one page in a provider scope over a shared container, then
 * type, click and answer dialogs, waiting for the event loop between steps. Forced server answers
 * bring out the failures, and the recorded requests show whether anything was sent and with which
 * body.
 */
#include "features/settings/screens/api_tokens_screen.h"
#include "features/settings/screens/labels_screen.h"
#include "features/settings/screens/profile_screen.h"
#include "features/settings/screens/users_screen.h"
#include "features/settings/screens/whatsapp_account_screen.h"
#include "features/settings/state/board_labels_notifier.h"
#include "features/settings/state/users_notifier.h"
#include "framework/state/provider_scope.h"
#include "shared/theme/theme_mode_provider.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/mutation_button.h"
#include "shared/widgets/page_frame.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/row_list_view.h"
#include "shared/widgets/snack_bar.h"

#include "settings_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace json = boost::json;
using namespace qm;
using qm::test::SettingsTest;

namespace {

TEST(SettingsForms, AccountFieldRules)
{
    // One row per input. Plain function pointers let the four rules share one loop, and value_or
    // below turns "no error" into the empty message of a passing row.
    struct Case {
        std::optional<QString> (*check)(const QString&);
        const char* text;
        const char* message;  // "" passes
    };
    // Spaces around a URL or email are ignored, but not inside an email. mailto:someone is refused
    // although it has a scheme. An email needs a single @ and a dot after it, so a@bco fails. A
    // password is taken as typed: one space is enough.
    const Case cases[] = {
        {&checkRequiredUrl, "   ", "Base URL is required"},
        {&checkRequiredUrl, "wa.example.com", "Enter a valid URL"},
        {&checkRequiredUrl, "mailto:someone", "Enter a valid URL"},
        {&checkRequiredUrl, " https://wa.example.com/api ", ""},
        {&checkOptionalUrl, "", ""},
        {&checkOptionalUrl, "  ", ""},
        {&checkOptionalUrl, "nope", "Enter a valid URL"},
        {&checkEmail, "", "Email is required"},
        {&checkEmail, "a@b@c.co", "Enter a valid email"},
        {&checkEmail, "a b@c.co", "Enter a valid email"},
        {&checkEmail, "a@bco", "Enter a valid email"},
        {&checkEmail, " ana@acme.test ", ""},
        {&checkPassword, "", "Password is required"},
        {&checkPassword, " ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)).value_or(QString()), QString::fromUtf8(c.message)) << c.text;
}

TEST(SettingsForms, TokenSubtitles)
{
    // The states come in rising priority: a fresh token is unused, a last use replaces that, and a
    // revocation hides the last use although it is still set.
    ApiToken t;
    EXPECT_EQ(apiTokenSubtitle(t), QStringLiteral("Sin usar"));
    // UTC keeps the text independent of the machine's time zone; 14:03:07 is printed with
    // milliseconds and a Z.
    t.lastUsedAt = QDateTime(QDate(2024, 5, 2), QTime(14, 3, 7), Qt::UTC);
    EXPECT_EQ(apiTokenSubtitle(t), QStringLiteral("Último uso: 2024-05-02 14:03:07.000Z"));
    t.revokedAt = t.lastUsedAt;
    EXPECT_EQ(apiTokenSubtitle(t), QStringLiteral("Revocado"));
}

// A page of the settings shown in a scope over the fixture's container.
class SettingsScreenTest : public SettingsTest {
protected:
    using SettingsTest::SettingsTest;
    // Builds the page from its constructor arguments, puts it in a new scope and waits until the
    // window is exposed. EXPECT is used because ASSERT needs a function that returns void. The
    // scope is a member so that snack() and dialog() can search it.
    template <class Screen, class... Args>
    Screen* show(Args&&... args)
    {
        scope = std::make_unique<state::ProviderScope>(container);
        scope->resize(480, 720);
        auto* screen = new Screen(std::forward<Args>(args)...);
        scope->setChild(screen);
        scope->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(scope.get()));
        return screen;
    }
    // The scope works on the fixture's container, so it goes while the fixture still exists.
    void TearDown() override { scope.reset(); }
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 5000); }
    // Empty when no message is shown. Tests that wait for several messages expect a different text
    // each time, so an old one cannot satisfy a later wait.
    QString snack() const { return SnackBar::currentText(scope.get()); }
    template <class Dialog>
    Dialog* dialog()
    {
        // A dialog can be a window of its own or a child of the scope, so each pass searches both,
        // and only a visible one ends the wait. If nothing turns up in time the pointer stays
        // null, hence the checks by the callers.
        Dialog* found = nullptr;
        waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible())
                    found = d;
            if (!found)
                found = scope->findChild<Dialog*>();
            return found && found->isVisible();
        });
        return found;
    }

    std::unique_ptr<state::ProviderScope> scope;
};

TEST_F(SettingsScreenTest, TheUsersPageSearchesOnEveryKeystroke)
{
    auto* page = show<UsersScreen>();
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->listView(); }));
    EXPECT_EQ(page->listModel()->rowCount(), 5);
    QTest::keyClicks(page->searchField(), QStringLiteral("bru"));
    // A single row could already be the answer for "b" or "br"; waiting for the provider to finish
    // loading makes sure the last search is in.
    ASSERT_TRUE(waitFor([&] { return page->listModel()->rowCount() == 1 && !container->read(usersProvider).isLoading(); }));
    const QStringList queries = addresses->queriesOf("GET", QStringLiteral("/users.json"));
    // mid(1) skips the page's first, unfiltered read. One query per key, in order, shows that
    // keystrokes are neither held back nor merged.
    EXPECT_EQ(queries.mid(1), (QStringList{"page=1&search=b", "page=1&search=br", "page=1&search=bru"}));
    QTest::keyClicks(page->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->frame()->emptyView(); }));
    EXPECT_EQ(qobject_cast<EmptyState*>(page->frame()->emptyView())->title(), QStringLiteral("No users found"));
}

TEST_F(SettingsScreenTest, TheAdminPageChangesARoleAfterConfirmation)
{
    auto* page = show<AdminUsersScreen>();
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->listView(); }));
    // Choosing the role the user has already asks nothing.
    page->chooseRole(0, QStringLiteral("admin"));
    // Leaves time for a dialog that should not appear; checking right after the call could pass
    // too early.
    QTest::qWait(50);
    EXPECT_EQ(scope->findChild<ConfirmDialog*>(), nullptr);

    page->chooseRole(1, QStringLiteral("admin"));
    auto* ask = dialog<ConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->findChild<QLabel*>(QStringLiteral("confirmContent"))->text(),
              QStringLiteral("Change Bruno Díaz's role to admin?"));
    ask->cancelButton()->click();
    QTest::qWait(50);
    EXPECT_EQ(demo.requestsTo("PATCH", QStringLiteral("/admin/users/u2.json")), 0);

    // Set before the confirmation because the PATCH goes out at that click. It refuses one request
    // only, so the same choice succeeds further down.
    ASSERT_TRUE(server.forceAnswer("PATCH", QStringLiteral("/admin/users/u2.json"), 422));
    page->chooseRole(1, QStringLiteral("admin"));
    ask = dialog<ConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    ask->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return !snack().isEmpty(); }));
    EXPECT_EQ(snack(), QStringLiteral("Exception: Failed to update role"));
    // After a refusal the row still has the old role, so the list never ends up showing what the
    // server did not accept.
    EXPECT_EQ(page->listModel()->index(1).data(UserListModel::RoleRole).toString(), QStringLiteral("user"));

    page->chooseRole(1, QStringLiteral("admin"));
    ask = dialog<ConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    ask->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->listModel()->index(1).data(UserListModel::RoleRole).toString() == "admin"; }));
}

// Signs in with the role "Admin", capital letter included. The page compares roles exactly, so
// this user is not an admin to it.
class NonAdminScreenTest : public SettingsScreenTest {
protected:
    NonAdminScreenTest()
        : SettingsScreenTest(QStringLiteral("bruno@demo.test"), User{"u2", "Bruno Díaz", "bruno@demo.test", QStringLiteral("Admin")})
    {
    }
};

TEST_F(NonAdminScreenTest, AnotherRoleIsDeniedWithoutAsking)
{
    auto* page = show<AdminUsersScreen>();
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->deniedLabel(); }));
    EXPECT_EQ(page->deniedLabel()->text(), QStringLiteral("Access denied. Admin role required."));
    // The page has to refuse before it reads the list, not just hide the result; the pause lets a
    // wrongly sent request arrive.
    QTest::qWait(50);
    EXPECT_EQ(demo.requestsTo("GET", QStringLiteral("/admin/users.json")), 0);
}

TEST_F(SettingsScreenTest, TheProfileSavesATrimmedNameAndSwitchesTheThemeAtOnce)
{
    auto* page = show<ProfileScreen>();
    ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->form(); }));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Ana Torres"));
    // Three spaces trim to nothing, so the form itself reports the missing name and no PATCH is
    // sent.
    page->nameField()->setText(QStringLiteral("   "));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !page->nameError()->isHidden(); }));
    EXPECT_EQ(page->nameError()->text(), QStringLiteral("Name is required"));
    EXPECT_EQ(demo.requestsTo("PATCH", QStringLiteral("/users/u1.json")), 0);

    page->nameField()->setText(QStringLiteral("  Ana María "));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Profile updated"); }));
    // The whole body is compared: the name is trimmed at both ends, keeps its inner space and is
    // the sole field sent.
    EXPECT_EQ(demo.lastBody("PATCH", QStringLiteral("/users/u1.json")),
              json::value(json::object{{"user", json::object{{"name", "Ana María"}}}}));

    // The theme needs neither the save button nor a wait: the provider holds the new mode as soon
    // as click() returns.
    page->themeButton(QStringLiteral("Dark"))->click();
    EXPECT_EQ(container->read(themeModeProvider), AppThemeMode::dark);
}

class PlaceholderProfileTest : public SettingsScreenTest {
protected:
    PlaceholderProfileTest() : SettingsScreenTest(QStringLiteral("ana@demo.test"), placeholderSessionUser()) {}
};

TEST_F(PlaceholderProfileTest, AUserWithoutARealIdOffersNoNameEdit)
{
    auto* page = show<ProfileScreen>();
    ASSERT_TRUE(waitFor([&] { return page->currentBody() == page->form(); }));
    EXPECT_FALSE(page->nameField()->isEnabled());
    EXPECT_FALSE(page->saveButton()->isEnabled());
    EXPECT_FALSE(page->nameNotice()->isHidden());
}

TEST_F(SettingsScreenTest, LabelsAreCreatedInTheSheetAndDeletedAtOnce)
{
    auto* page = show<LabelsScreen>(QStringLiteral("b1"));
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->listView(); }));
    // Later counts are measured from here: one more after the create, this number when a deletion
    // removes the row at once, one more when the refusal restores it, and this number again at the
    // end.
    const int before = page->listModel()->rowCount();

    page->showLabelSheet();
    LabelFormSheet* sheet = page->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), QStringLiteral("Create Label"));
    EXPECT_EQ(sheet->saveButton()->label(), QStringLiteral("Create Label"));
    EXPECT_EQ(sheet->selectedColor(), QStringLiteral("#61BD4F"));
    // There is no preview while the name is empty; it exists once a name is typed and a colour
    // chosen.
    EXPECT_EQ(sheet->preview(), nullptr);
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  Demo "));
    sheet->selectColor(QStringLiteral("#0079BF"));
    ASSERT_NE(sheet->preview(), nullptr);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Label created"); }));
    ASSERT_TRUE(waitFor([&] { return page->sheet() == nullptr && page->listModel()->rowCount() == before + 1; }));
    EXPECT_EQ(demo.lastBody("POST", QStringLiteral("/boards/b1/labels.json")),
              json::value(json::object{{"label", json::object{{"name", "Demo"}, {"color", "#0079BF"}}}}));

    // A refused create keeps the sheet open and says why.
    page->showLabelSheet();
    sheet = page->sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/boards/b1/labels.json"), 422));
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Otra"));
    sheet->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Exception: Failed to create label"); }));
    EXPECT_NE(page->sheet(), nullptr);
    // The refused create left the sheet open, so it is closed by hand before the list is used
    // again.
    ui::BottomSheet* open = ui::BottomSheet::current(page);
    ASSERT_NE(open, nullptr);
    open->finish(true);

    // A refused deletion: the row goes at once, then comes back with the reason.
    const int last = page->listModel()->rowCount() - 1;
    // The id is read before the deletion, as the forced answer has to match the exact path of the
    // request.
    const QString id = page->listModel()->index(last).data(LabelListModel::IdRole).toString();
    ASSERT_TRUE(server.forceAnswer("DELETE", QStringLiteral("/boards/b1/labels/") + id + QStringLiteral(".json"), 403));
    page->deleteRow(last);
    auto* ask = dialog<ConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    ask->confirmButton()->click();
    // The waits follow the order of events: the row leaves before the server has answered, the
    // message reports the refusal, and the row returns.
    ASSERT_TRUE(waitFor([&] { return page->listModel()->rowCount() == before; }));
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Exception: Failed to delete label"); }));
    ASSERT_TRUE(waitFor([&] { return page->listModel()->rowCount() == before + 1; }));

    // Accepted: gone for good.
    page->deleteRow(last);
    ask = dialog<ConfirmDialog>();
    ASSERT_NE(ask, nullptr);
    ask->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Label deleted"); }));
    // Gives a late restore the chance to bring the row back. The provider is checked too, since
    // the list alone could hide a row that is still stored.
    QTest::qWait(300);
    EXPECT_EQ(page->listModel()->rowCount(), before);
    EXPECT_EQ(int(container->read(boardLabelsProvider(QStringLiteral("b1"))).value().size()), before);
}

TEST_F(SettingsScreenTest, TheWhatsappAccountFormFillsOnceAndSaves)
{
    auto* page = show<WhatsappAccountScreen>();
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->frame()->content(); }));
    EXPECT_FALSE(page->baseUrlField()->text().isEmpty());
    EXPECT_TRUE(page->passwordField()->text().isEmpty());
    // The stored account fills the URL but not the password, so saving untouched fields stops in
    // the form and sends nothing.
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->fieldError(2) == QStringLiteral("Password is required"); }));
    EXPECT_EQ(demo.requestsTo("PATCH", QStringLiteral("/whatsapp/account.json")), 0);
    page->passwordField()->setText(QStringLiteral("s3creta"));
    // The spaces around the address do not block the save, and the field is not filled again from
    // the answer.
    page->emailField()->setText(QStringLiteral(" ops@acme.test "));
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Account updated"); }));
    EXPECT_EQ(page->emailField()->text(), QStringLiteral(" ops@acme.test "));  // what was typed stays
}

TEST_F(SettingsScreenTest, ATokenIsShownOnceCopiedOnRequestAndRevoked)
{
    auto* page = show<ApiTokensScreen>();
    ASSERT_TRUE(waitFor([&] { return page->frame()->currentBody() == page->frame()->emptyView(); }));
    QStringList printed;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list. It
    // reaches it through this static pointer, which has to be cleared before the local list goes
    // away.
    static QStringList* sink = nullptr;
    sink = &printed;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (sink)
            sink->append(m);
    });

    QApplication::clipboard()->setText(QStringLiteral("before"));
    // create() returns while its dialog is still open, which lets the test operate the dialog.
    auto creating = page->create();
    auto* ask = dialog<NewTokenDialog>();
    ASSERT_NE(ask, nullptr);
    ask->createButton()->click();  // an empty name does nothing
    QTest::qWait(50);
    EXPECT_EQ(demo.requestsTo("POST", QStringLiteral("/settings/api_tokens.json")), 0);

    auto again = page->create();
    ask = dialog<NewTokenDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::keyClicks(ask->nameField(), QStringLiteral(" Zapier "));
    ask->createButton()->click();
    auto* shown = dialog<TokenCreatedDialog>();
    ASSERT_NE(shown, nullptr);
    // The page stays busy while the new token is on display, and the disabled button keeps a
    // second create from being started there.
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(page->addButton()->isEnabled());
    const QString secret = shown->tokenView()->toPlainText();
    EXPECT_TRUE(secret.startsWith(QStringLiteral("qm_")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    shown->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), secret);
    // No other button is clicked after the copy, so copying is also what lets the page finish.
    ASSERT_TRUE(waitFor([&] { return !page->busy() && page->listModel()->rowCount() == 1; }));
    EXPECT_TRUE(page->addButton()->isEnabled());
    // The name is trimmed and sent at the top level, not wrapped in an object as in the label and
    // profile bodies.
    EXPECT_EQ(demo.lastBody("POST", QStringLiteral("/settings/api_tokens.json")), json::value(json::object{{"name", "Zapier"}}));

    // A refused create shows no token and says so.
    ASSERT_TRUE(server.forceAnswer("POST", QStringLiteral("/settings/api_tokens.json"), 422, 1,
                                   json::object{{"error", "Límite de tokens alcanzado"}}));
    auto refused = page->create();
    ask = dialog<NewTokenDialog>();
    ASSERT_NE(ask, nullptr);
    QTest::keyClicks(ask->nameField(), QStringLiteral("Otro"));
    ask->createButton()->click();
    // The forced answer carries an error text of its own, and the page shows it word for word.
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Límite de tokens alcanzado"); }));
    ASSERT_TRUE(waitFor([&] { return !page->busy(); }));

    // Revoking asks first, then the row shows "Revocado".
    const ApiToken token = *page->listModel()->at(page->listModel()->index(0));
    // token is a copy, so it stays as it was while the revocation changes the model.
    auto revoking = page->revoke(token);
    auto* confirm = dialog<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("confirmContent"))->text(),
              QStringLiteral("\"Zapier\" dejará de funcionar de inmediato. No se puede deshacer."));
    confirm->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { return page->listModel()->index(0).data(ApiTokenListModel::RevokedRole).toBool(); }));
    EXPECT_EQ(page->listModel()->index(0).data(ApiTokenListModel::SubtitleRole).toString(), QStringLiteral("Revocado"));

    // Collecting stops and the earlier handler returns before the list is searched. The lines
    // reach from before the token was made until after it was revoked, and none may contain it.
    sink = nullptr;
    qInstallMessageHandler(previous);
    for (const QString& line : printed)
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

} // namespace
