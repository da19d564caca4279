#include "features/email/screens/email_thread_screen.h"
#include "features/email/screens/label_sheet.h"
#include "features/email/state/email_providers.h"
#include "features/email/widgets/attachment_card.h"
#include "features/email/widgets/mail_components.h"
#include "features/email/widgets/mail_body_view.h"
#include "features/email/widgets/message_tile.h"

#include "support/demo_app.h"
#include "support/demo_server.h"

#include "framework/state/provider_scope.h"
#include "shared/widgets/error_retry.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qm;

namespace {

class EmailThreadScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_TRUE(app.signedIn());
        app.makeContainer();
    }
    void TearDown() override { delete scope; }

    EmailThreadScreen* open(const QString& id)
    {
        delete scope;
        scope = new state::ProviderScope(&app.container());
        screen = new EmailThreadScreen(id);
        scope->setChild(screen);
        scope->resize(900, 700);
        scope->show();
        return screen;
    }
    bool loaded()
    {
        return QTest::qWaitFor([&] { return screen->thread().has_value(); }, 10000);
    }
    QList<MessageTile*> tiles() const { return screen->findChildren<MessageTile*>(); }
    QToolButton* starButton() const { return screen->findChild<QToolButton*>(QStringLiteral("star")); }

    test::DemoServer server{{QStringLiteral("--test-controls")}};
    test::DemoApp app{server, QStringLiteral("ana@demo.test")};
    state::ProviderScope* scope = nullptr;
    EmailThreadScreen* screen = nullptr;
};

} // namespace

TEST_F(EmailThreadScreenTest, ShowsTheThreadSafelyWithItsDeliveryStateAndAttachments)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("subject"))->text(), "Propuesta comercial 2025");
    ASSERT_EQ(tiles().size(), 3) << "four or fewer messages all show";
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("imagesBanner"))) << "the hostile mail has remote images";
    // The first message (with the hostile HTML) is collapsed; open it.
    MessageTile* first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + screen->thread()->messages[0].id);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->body());
    screen->toggleExpanded(screen->thread()->messages[0].id);
    QTest::qWait(50);
    first = screen->findChild<MessageTile*>(QStringLiteral("msg-") + screen->thread()->messages[0].id);
    ASSERT_TRUE(first && first->body());
    const QString html = first->body()->toHtml();
    EXPECT_FALSE(html.contains("evil.example")) << "script and form are gone";
    EXPECT_FALSE(html.contains("javascript:"));
    EXPECT_TRUE(html.contains("[Logo Cliente]")) << "a blocked image shows its alternative text";
    for (const QUrl& u : first->body()->requested())
        EXPECT_FALSE(u.scheme().startsWith("http")) << u.toString().toStdString();
    const auto cards = first->findChildren<AttachmentCard*>();
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cards[0]->hasPreview(); }, 5000)) << "the PNG previews";
    EXPECT_FALSE(cards[1]->hasPreview()) << "the PDF keeps its glyph";
    EXPECT_EQ(first->menuLabels(), (QStringList{"Responder", "Reenviar", "Destacar", "Marcar como no leído desde aquí"}))
        << "one other participant: no reply all";

    // The bounced recipient offers "Quitar bloqueo".
    open("th-rebote");
    ASSERT_TRUE(loaded());
    QPushButton* unblock = nullptr;
    for (auto* b : screen->findChildren<QPushButton*>())
        if (b->text() == "Quitar bloqueo")
            unblock = b;
    ASSERT_TRUE(unblock);
    unblock->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "Listo: rebota@noexiste.test ya no está bloqueada."; }, 5000))
        << SnackBar::currentText(screen).toStdString();
}

TEST_F(EmailThreadScreenTest, AMissingThreadSaysSoWithoutRetry)
{
    open("no-existe");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<mail::EmptyFolder*>() != nullptr; }, 10000));
    EXPECT_EQ(screen->findChild<mail::EmptyFolder*>()->text(), "Correo no encontrado.");
    EXPECT_FALSE(screen->findChild<ErrorRetry*>());
}

TEST_F(EmailThreadScreenTest, StarOverridesAndEveryFailureRestoresIt)
{
    open("th-reunion");
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(screen->effectiveStarred());
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/unstar.json", 500));
    screen->star();
    EXPECT_FALSE(screen->effectiveStarred()) << "at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->effectiveStarred(); }, 5000)) << "a 500 restores it too";
    EXPECT_EQ(SnackBar::currentText(screen), "No se pudo cambiar la estrella.") << "a 500 is no refusal: the screen's own text";

    screen->star();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.container().read(emailThreadProvider(QStringLiteral("th-reunion"))).isLoading(); }, 5000));
    QTest::qWait(200);
    EXPECT_FALSE(screen->effectiveStarred()) << "the override wins over the reload";
    EXPECT_EQ(starButton()->toolTip(), "No destacado");
}

TEST_F(EmailThreadScreenTest, ARefusedArchiveIsReportedAndTheThreadStays)
{
    open("th-reunion");
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(server.forceAnswer("POST", "/email/threads/th-reunion/archive.json", 500));
    screen->archive();
    EXPECT_EQ(SnackBar::currentText(screen), "Conversación archivada");
    ASSERT_NE(SnackBar::current(screen), nullptr);
    EXPECT_TRUE(SnackBar::current(screen)->actionButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return SnackBar::currentText(screen) == "No se pudo archivar."; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->thread() && !screen->thread()->archived(); }, 5000));
}

TEST_F(EmailThreadScreenTest, LabelsAreChosenAsSetsAndCreatedOnTheSpot)
{
    open("th-propuesta");
    ASSERT_TRUE(loaded());
    state::ProviderScope holder(&app.container());
    auto* sheetWidget = new LabelSheet(*screen->thread());
    holder.setChild(sheetWidget);
    LabelSheet& sheet = *sheetWidget;
    EXPECT_EQ(sheet.checked(), QStringList{"lbl-clientes"});
    EXPECT_EQ(sheet.findChildren<QCheckBox*>().size(), 3);

    sheet.nameField()->setText("   ");
    sheet.create();
    EXPECT_FALSE(sheet.busy()) << "a blank name creates nothing";
    sheet.nameField()->setText("Proveedores");
    sheet.create();
    EXPECT_TRUE(sheet.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.busy(); }, 5000));
    EXPECT_EQ(sheet.labels().size(), 4);
    EXPECT_EQ(sheet.checked().size(), 2) << "a created label is checked at once";
    EXPECT_TRUE(sheet.nameField()->text().isEmpty());

    const int before = app.requestsTo("POST", "/email/threads/th-propuesta/labels.json");
    screen->applyLabels({"lbl-clientes"});
    QTest::qWait(100);
    EXPECT_EQ(app.requestsTo("POST", "/email/threads/th-propuesta/labels.json"), before) << "the same set sends nothing";
    screen->applyLabels({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.requestsTo("POST", "/email/threads/th-propuesta/labels.json") == before + 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->thread() && screen->thread()->labelIds.isEmpty(); }, 5000));
}
