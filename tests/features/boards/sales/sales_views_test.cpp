/*
 * Checks the sales screens of a board at two levels. The plain tests feed hand-made values to
 * text, figure, colour and routing functions, or build a single widget, and need no server. The
 * fixture tests sign a client in to a demo server, mount a screen in a provider scope, wait until
 * its body shows the expected state, then click and read widgets. Navigation is recorded in the
 * fixture instead of carried out, and the demo server's request counts and bodies show what a
 * click really sent. Since loading is asynchronous, a test waits for a state before it indexes
 * into rows, chips or dialogs.
 */
#include "app/router/app_routes.h"
#include "features/boards/screens/agenda_screen.h"
#include "features/boards/screens/informe_screen.h"
#include "features/boards/screens/recorrido_screen.h"
#include "features/boards/screens/tiempos_screen.h"
#include "features/boards/widgets/sales_filter_sheet.h"
#include "features/boards/widgets/sales_widgets.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/push_button.h"
#include "shared/widgets/snack_bar.h"

#include "features/boards/signed_in_client.h"
#include "shared/theme/theme.h"

#include <cmath>
#include <cstdint>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace json = boost::json;
using namespace qm;
using namespace qm::boards;
using qm::test::SignedInClient;

namespace {

// Runs the event loop while it polls the condition, so replies and timers are handled meanwhile.
// It returns false once the time is up, which is why callers wrap it in ASSERT_TRUE. The condition
// may run many times and should bear being repeated.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    return QTest::qWaitFor(done, ms);
}

// Searches the whole subtree, not just direct children, and lists parents' children in their child
// order. The tests that read [0] or [1] lean on that order. A null root gives an empty list, so a
// size check fails instead of the test crashing.
template <typename W>
QList<W*> all(QWidget* root)
{
    return root ? root->findChildren<W*>() : QList<W*>{};
}

QStringList labelTexts(QWidget* root)
{
    QStringList out;
    for (QLabel* l : all<QLabel>(root))
        out << l->text();
    return out;
}

// Matches a label's whole text, case included; a label that merely contains the words doesn't
// count. Where the tests expect "3 días", some label must read exactly that.
bool hasText(QWidget* root, const QString& text)
{
    return labelTexts(root).contains(text);
}

// ---- pure figures ----

TEST(InformeFigures, PercentagesBarsAndCountsByTable)
{
    // One breakdown: the stated total, the row counts, and the figure text and bar fill expected
    // for the row at the same position.
    struct Case {
        qint64 total;
        QList<qint64> counts;
        QStringList figures;
        QList<double> fills;
    };
    // The percentage is taken of the stated total, or of the sum of the counts when the total is
    // 0: 2 of 2 + 3 is 40%. With total 8, a count of 1 is 12.5% and reads 13%. The fill is
    // relative to the largest count instead, so 2 beside 3 fills 2/3, and rows that are all zero
    // fill nothing rather than dividing by zero.
    const Case cases[] = {
        {0, {2, 3}, {"2 · 40%", "3 · 60%"}, {2.0 / 3.0, 1.0}},
        {8, {1}, {"1 · 13%"}, {1.0}},
        {4, {0, 0}, {"0 · 0%", "0 · 0%"}, {0.0, 0.0}},
        {0, {0}, {"0 · 0%"}, {0.0}},
        {200, {1}, {"1 · 1%"}, {1.0}},  // 0.5 rounds away from zero
        // Counts near the 64-bit end: the sum holds at the end, the percent is in range.
        {0, {INT64_MAX}, {"9223372036854775807 · 100%"}, {1.0}},
        {0, {INT64_MAX, INT64_MAX}, {"9223372036854775807 · 100%", "9223372036854775807 · 100%"}, {1.0, 1.0}},
        {1, {INT64_MAX}, {"9223372036854775807 · 9223372036854775807%"}, {1.0}},
    };
    for (const auto& c : cases) {
        InformeBreakdown b;
        b.total = c.total;
        for (qint64 n : c.counts)
            b.rows.append(InformeRow{QStringLiteral("x"), n});
        const auto lines = breakdownLines(b);
        // Must be fatal: the loop below indexes the expected figures and fills by the position of
        // the returned line.
        ASSERT_EQ(lines.size(), c.counts.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].figure, c.figures[i]) << c.total;
            EXPECT_NEAR(lines[i].fill, c.fills[i], 1e-9) << c.total;
        }
    }
    EXPECT_EQ(cardCountText(1), "1 tarjeta");
    EXPECT_EQ(cardCountText(0), "0 tarjetas");
    EXPECT_EQ(cardCountText(5), "5 tarjetas");
    // Row colours repeat after three, so index 3 gets the colour of index 0, and the second one is
    // the same green or other tone used for won sales.
    EXPECT_EQ(BreakdownCard::colorFor(3), BreakdownCard::colorFor(0));
    EXPECT_EQ(BreakdownCard::colorFor(1), QColor::fromRgba(salesColors::won));
}

TEST(TiemposTexts, DueSoonLabelAndExplanation)
{
    // The ratio becomes a whole percentage by rounding: 0.666 is 66.6 and reads 67. The odd inputs
    // matter because converting a huge value or a NaN to an integer is undefined in C++, so the
    // clamp has to come before the conversion; NaN ends at 0.
    const std::pair<double, const char*> cases[] = {{0.8, "Por vencer (≥80%)"}, {0.75, "Por vencer (≥75%)"},
                                                    {0.666, "Por vencer (≥67%)"}, {1, "Por vencer (≥100%)"},
                                                    // Out of range or not a number: held at the nearer end.
                                                    {1e17, "Por vencer (≥100%)"}, {HUGE_VAL, "Por vencer (≥100%)"},
                                                    {-3, "Por vencer (≥0%)"}, {std::nan(""), "Por vencer (≥0%)"}};
    for (const auto& [ratio, label] : cases)
        EXPECT_EQ(dueSoonLabel(ratio), QString::fromUtf8(label));
    // Just the ending differs by the flag: the text for someone who may edit points to the pencil,
    // the other one explains what having no limit means.
    EXPECT_TRUE(stagesExplanation(false).endsWith("\"Sin límite\" no genera alertas."));
    EXPECT_TRUE(stagesExplanation(true).endsWith("tocando el lápiz."));
}

TEST(AgendaTexts, PillAndDetailByTable)
{
    // Late without a due date must still give a usable pill, so the date is an addition: the word
    // alone first, then the word with day and short Spanish month. A card that isn't late reads
    // "Hoy" even with no date set.
    SalesCard late;
    late.late = true;
    EXPECT_EQ(AgendaRow::pillTextFor(late), "Atrasado");
    late.dueDate = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
    EXPECT_EQ(AgendaRow::pillTextFor(late), "Atrasado · 5 ene");
    EXPECT_EQ(AgendaRow::pillTextFor(SalesCard{}), "Hoy");
    EXPECT_EQ(AgendaRow::detailTextFor(SalesCard{}), "Sin próximo paso");
    SalesCard full;
    full.nextStep = "Llamar";
    full.columnName = "Nuevos";
    EXPECT_EQ(AgendaRow::detailTextFor(full), "Llamar · Nuevos");
}

TEST(RecorridoTexts, StageLooks)
{
    // A default stage has no number, and its circle falls back to a tick; giving it 3 makes the
    // circle show the number.
    RecorridoStage s;
    EXPECT_EQ(RecorridoStageCard::circleText(s), "✓");
    s.number = 3;
    EXPECT_EQ(RecorridoStageCard::circleText(s), "3");
    EXPECT_EQ(RecorridoStageCard::groupColor("salida"), QColor::fromRgba(salesColors::exitGrey));
    EXPECT_EQ(RecorridoStageCard::groupColor("cierre"), QColor::fromRgba(salesColors::won));
    // The clock decides the suffix: "gestion" adds the words in brackets, while "stay" leaves the
    // limit text bare.
    EXPECT_EQ(RecorridoStageCard::slaText(RecorridoSla{5.0, "gestion", "5 días"}), "5 días (sin gestión)");
    EXPECT_EQ(RecorridoStageCard::slaText(RecorridoSla{5.0, "stay", "5 días"}), "5 días");
}

// The limit badge, the comparison note and the board-column pill carry the
// funnel's own words, as the sales team reads them.
TEST(RecorridoTexts, LimitBadgesAndNotesReadTheFunnelsWords)
{
    // Three stages that differ in where their limit comes from. The standard one has just the
    // funnel's time. The configured one copies it and adds its own limit, which takes over the
    // badge and pushes the 7 days into the comparison note. The last is a board column outside the
    // funnel and has no time at all.
    RecorridoStage standard;
    standard.name = "Nuevos";
    standard.timeText = "7 días";
    standard.specDays = 7;
    RecorridoStage configured = standard;
    configured.sla = RecorridoSla{5.0, "stay", "5 días"};
    RecorridoStage outside;
    outside.name = "Soporte";
    outside.outsideSpec = true;
    const struct {
        RecorridoStage stage;
        QStringList texts;     // texts read on the card
        QStringList tooltips;  // tooltips of its pills
    } cases[] = {
        {standard, {"7 días"}, {"Tiempo máximo de permanencia (spec VEXA Funnel)"}},
        {configured, {"5 días", "según spec: 7 días"}, {"Tope configurado en la pestaña Tiempos"}},
        {outside, {"Columna del tablero"}, {"Columna del tablero que no está en el spec VEXA Funnel"}},
    };
    for (const auto& c : cases) {
        RecorridoStageCard card(c.stage, [] {});
        for (const QString& text : c.texts)
            EXPECT_TRUE(hasText(&card, text)) << text.toStdString();
        // Gathers the tooltips of every widget inside the card and compares the full list, so an
        // extra tooltip anywhere on the card fails the test as surely as a missing one.
        QStringList tooltips;
        for (const QWidget* w : card.findChildren<QWidget*>())
            if (!w->toolTip().isEmpty())
                tooltips << w->toolTip();
        EXPECT_EQ(tooltips, c.tooltips) << c.stage.name.toStdString();
    }
}

TEST(SalesRoutes, SalesViewsHangUnderTheBoard)
{
    // Builds a route table from the shell branches alone, which is enough to match locations
    // without starting the application.
    routing::RouteConfig config;
    config.shell = routing::ShellRoute{};
    config.shell->branches = shellBranches();
    for (const char* location : {"/boards/b1/agenda", "/boards/b1/informe?periodo=mes", "/boards/b1/tiempos",
                                 "/boards/b1/recorrido"}) {
        // The location with "?periodo=mes" must match like the plain ones, because the query is no
        // part of the path. Each match has to be three levels deep and still carry the board's id
        // from the middle of the path.
        const routing::RouteMatch m = routing::matchLocation(config, QString::fromLatin1(location));
        EXPECT_TRUE(m.ok()) << location << " " << m.state.error.toStdString();
        EXPECT_EQ(m.chain.size(), 3u) << location;
        EXPECT_EQ(m.state.pathParam("id"), "b1");
    }
}

TEST(SalesFilterSheet, StartsFromValidFiltersAndAppliesOnlyOfferedChoices)
{
    SalesFilterOptions options;
    options.users = {SalesUser{"u1", "Ana", std::nullopt}, SalesUser{"u2", "Bruno", std::nullopt}};
    options.labels = {SalesLabel{"l1", "Caliente"}};
    std::optional<SalesFilters> got;
    SalesFilterSheet sheet(options, SalesFilters{QString("gone"), QString("l1"), QString("u2")}, false,
                           [&](const SalesFilters& f) { got = f; });
    EXPECT_EQ(sheet.assigneeChoice()->currentText(), "Todos");
    EXPECT_EQ(sheet.labelChoice()->currentText(), "Caliente");
    EXPECT_EQ(sheet.creatorChoice(), nullptr);
    sheet.assigneeChoice()->setCurrentIndex(2);
    EXPECT_EQ(sheet.chosen(), (SalesFilters{QString("u2"), QString("l1"), std::nullopt}));
    sheet.applyButton()->click();
    // The callback is waited for rather than expected inside click(), so the sheet may report its
    // choice after the click has returned.
    ASSERT_TRUE(waitUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, (SalesFilters{QString("u2"), QString("l1"), std::nullopt}));

    // Before any answer the options are empty: "Aplicar" clears everything.
    SalesFilterSheet empty(SalesFilterOptions{}, SalesFilters{QString("u1"), QString("l1"), QString("u1")}, true, nullptr);
    EXPECT_EQ(empty.assigneeChoice()->count(), 1);
    EXPECT_EQ(empty.creatorChoice()->currentText(), "Todos");
    EXPECT_EQ(empty.labelChoice()->currentText(), "Todas");
    EXPECT_EQ(empty.chosen(), SalesFilters{});
}

TEST(SalesWidgets, InitialsShowTheFirstTwoUsers)
{
    // Two words give two initials and one word gives one; the third user gets no chip. The tooltip
    // prefers the user's mail and falls back to the name when there is none, as for Bruno.
    const SalesInitials three({SalesUser{"1", "Ana Torres", QString("ana@x.test")}, SalesUser{"2", "Bruno", std::nullopt},
                               SalesUser{"3", "Carla", std::nullopt}});
    EXPECT_EQ(three.shown(), (QStringList{"AT", "B"}));
    const auto chips = three.findChildren<QLabel*>();
    ASSERT_EQ(chips.size(), 2);
    EXPECT_EQ(chips[0]->toolTip(), "ana@x.test");
    EXPECT_EQ(chips[1]->toolTip(), "Bruno");
}

// ---- the views against the demo server ----

class SalesViewsTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use app.container
    // without checking it. The server's output is printed because it tells why the sign-in or
    // start failed.
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }
    // The scope was built on the client's container, so it is deleted here, before the members are
    // destroyed. Deleting null does nothing, which lets a test that has already deleted its scope
    // reset the pointer and end normally.
    void TearDown() override
    {
        delete scope;
        scope = nullptr;
    }

    // Hands a screen callbacks that write to the fixture: pushed locations are appended in order
    // and back requests are counted. They capture this, so a screen must not call them after the
    // fixture is gone.
    SalesNavigation navigation()
    {
        return SalesNavigation{[this](const QString& l) { pushed << l; }, [this] { ++backs; }};
    }

    // Mounts a screen under a fresh scope on the signed-in container and shows it at a fixed size,
    // returning the same pointer with its own type. Meant for one call per test, as the fixture
    // keeps a single scope pointer for TearDown.
    template <typename S>
    S* open(S* screen)
    {
        scope = new state::ProviderScope(app.container);
        scope->setChild(screen);
        scope->resize(900, 800);
        scope->show();
        return screen;
    }

    // Waits for the body's state and for the end of any refresh. The state alone isn't enough:
    // items from an earlier answer can still be on show while a new one is on its way.
    bool waitShown(SalesScreen* s, SalesBody::Shown shown)
    {
        return waitUntil([&] { return s->body()->shown() == shown && !s->refreshing(); });
    }

    SignedInClient app;
    state::ProviderScope* scope = nullptr;
    QStringList pushed;
    int backs = 0;
};

TEST_F(SalesViewsTest, AgendaShowsCountersFiltersAndOpensCards)
{
    auto* s = open(new AgendaScreen("b1", navigation()));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    QWidget* items = s->body()->itemsArea();
    const auto counters = all<SalesCounter>(items);
    ASSERT_EQ(counters.size(), 4);
    EXPECT_EQ(counters[1]->labelText(), "Atrasados");
    EXPECT_EQ(counters[1]->valueText(), "1");
    // The late red, as text that reads on the counter.
    const QColor late = counters[1]->valueColor();
    // The counter may shift the late colour to make it readable, so the exact value isn't
    // compared: the hue has to stay within 12 degrees of the palette's red and the contrast with
    // the counter's surface must reach 4.5.
    EXPECT_NEAR(late.hsvHueF() * 360, QColor::fromRgba(salesColors::late).hsvHueF() * 360, 12);
    EXPECT_GE(theme::contrastRatio(late, theme::currentTheme().colors.surfaceContainerLow), 4.5);
    EXPECT_EQ(counters[3]->labelText(), "Ganados del mes");
    counters[3]->tap();
    // value(0) gives an empty string when nothing was pushed, so a tap that does nothing shows as
    // a mismatch and not as an out-of-range access.
    EXPECT_EQ(pushed.value(0), "/boards/b1/informe?periodo=mes");
    EXPECT_FALSE(counters[0]->tappable());

    auto rows = all<AgendaRow>(items);
    ASSERT_EQ(rows.size(), 2);
    // Compares the first eight characters, the word "Atrasado" itself, because a date may follow
    // it.
    EXPECT_EQ(rows[0]->pillText().left(8), "Atrasado");
    EXPECT_EQ(rows[1]->pillText(), "Hoy");
    EXPECT_EQ(rows[1]->detailText(), "Enviar cotización · Contactados");
    ASSERT_NE(rows[0]->doneButton(), nullptr);
    // Clicks near the row's corner instead of the default centre. This is the second push, after
    // the counter's, so it is read at index 1.
    QTest::mouseClick(rows[0], Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(pushed.value(1), "/cards/k3");

    // Filtering by an agent: the badge, the chip row and the new query.
    EXPECT_EQ(s->filterBadgeText(), "");
    s->setFilters(SalesFilters{QString("u3"), std::nullopt, std::nullopt});
    // The row count and the end of the refresh are checked together, and the items area is read
    // again on each poll instead of keeping the earlier row pointers.
    ASSERT_TRUE(waitUntil([&] { return all<AgendaRow>(s->body()->itemsArea()).size() == 1 && !s->refreshing(); }));
    EXPECT_EQ(s->filterBadgeText(), "1");
    const auto chips = all<SalesFilterChip>(s->body()->itemsArea());
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips[0]->text(), "Comercial: Carla Méndez");
    // One request for the first load and one for the filtered list; a higher count would mean the
    // change of filter fetched more than once.
    EXPECT_EQ(app.demo.requestsTo("GET", "/boards/b1/agenda.json"), 2);
    chips[0]->remove();
    ASSERT_TRUE(waitUntil([&] { return all<AgendaRow>(s->body()->itemsArea()).size() == 2; }));
    EXPECT_EQ(s->filterBadgeText(), "");
}

TEST_F(SalesViewsTest, MarkingDoneAsksFirstThenRefreshesTheAgenda)
{
    auto* s = open(new AgendaScreen("b1", navigation()));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    // Looks for a visible dialog among the top-level windows first. The fallback below it searches
    // the screen's children and doesn't check visibility, so it can return a dialog that was
    // closed but not yet deleted.
    const auto findDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
                return d;
        return static_cast<ConfirmDialog*>(nullptr);
    };
    const auto dialogOf = [&]() -> ConfirmDialog* {
        if (auto* d = findDialog())
            return d;
        return s->findChild<ConfirmDialog*>();
    };

    // Cancelling sends nothing.
    all<AgendaRow>(s->body()->itemsArea())[0]->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialogOf() != nullptr; }));
    EXPECT_EQ(dialogOf()->confirmButton()->text(), "Marcar como hecho");
    dialogOf()->cancelButton()->click();
    // Nothing can be awaited when no request is expected, so the event loop runs for 100 ms to
    // give a wrongly sent one time to reach the server before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(app.demo.requestsTo("PATCH", "/boards/b1/agenda/k3/hecho.json"), 0);

    all<AgendaRow>(s->body()->itemsArea())[0]->doneButton()->click();
    // Unlike the first wait, this one also asks for visibility: the cancelled dialog may still
    // exist as a hidden child, and its confirm button would be the wrong one to click.
    ASSERT_TRUE(waitUntil([&] { return dialogOf() != nullptr && dialogOf()->isVisible(); }));
    dialogOf()->confirmButton()->click();
    // The marked row leaves the list, and one PATCH in total proves that the earlier cancel sent
    // none.
    ASSERT_TRUE(waitUntil([&] { return all<AgendaRow>(s->body()->itemsArea()).size() == 1; }));
    EXPECT_EQ(app.demo.requestsTo("PATCH", "/boards/b1/agenda/k3/hecho.json"), 1);
    EXPECT_EQ(SnackBar::currentText(s), "Hecho: Sofía Ramírez");
    EXPECT_EQ(all<SalesCounter>(s->body()->itemsArea())[2]->valueText(), "1");

    // A refusal shows its message and keeps the row.
    ASSERT_TRUE(app.server.forceAnswer("PATCH", "/boards/b1/agenda/k9/hecho.json", 409));
    all<AgendaRow>(s->body()->itemsArea())[0]->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return dialogOf() != nullptr && dialogOf()->isVisible(); }));
    dialogOf()->confirmButton()->click();
    // The refused card is k9, the row left after k3 was done. Its message carries the HTTP status,
    // and the row must remain with a button so that the user can try again.
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(s) == "No se pudo marcar como hecho (HTTP 409)."; }));
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = all<AgendaRow>(s->body()->itemsArea());
        return rows.size() == 1 && rows[0]->doneButton();
    }));
}

TEST_F(SalesViewsTest, InformeSendsItsPeriodAndShowsBreakdowns)
{
    auto* s = open(new InformeScreen("b1", QString("mes_pasado"), navigation()));
    // The period button is already checked before any answer arrives, as the choice comes from the
    // constructor's argument.
    EXPECT_TRUE(s->periodButton("mes_pasado")->isChecked());
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    EXPECT_EQ(s->query().periodo, "mes_pasado");
    EXPECT_TRUE(hasText(s->body()->itemsArea(), "Cuenta las tarjetas que entraron a cada columna en el periodo."));

    s->periodButton("todo")->click();
    ASSERT_TRUE(waitUntil([&] {
        return s->body()->shown() == SalesBody::Shown::items
               && !hasText(s->body()->itemsArea(), "Cuenta las tarjetas que entraron a cada columna en el periodo.");
    }));
    const auto cards = all<BreakdownCard>(s->body()->itemsArea());
    ASSERT_EQ(cards.size(), 2);
    EXPECT_TRUE(hasText(cards[0], "Monto de venta · Ganados"));
    EXPECT_TRUE(hasText(cards[0], "3 tarjetas"));
    const auto tables = all<SalesTable>(s->body()->itemsArea());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0]->headers(), (QStringList{"Comercial", "Abiertas", "Ganados", "Perdidos"}));
    EXPECT_GT(tables[0]->rowCount(), 0);

    // The creator is offered here and shown as its own chip, between agent and label.
    s->setFilters(SalesFilters{QString("u2"), QString("l1"), QString("u1")});
    ASSERT_TRUE(waitUntil([&] { return all<SalesFilterChip>(s->body()->itemsArea()).size() == 3 && !s->refreshing(); }));
    const auto chips = all<SalesFilterChip>(s->body()->itemsArea());
    EXPECT_EQ(chips[0]->text(), "Comercial: Bruno Díaz");
    EXPECT_EQ(chips[1]->text(), "Creador: Ana Torres");
    EXPECT_EQ(chips[2]->text(), "Etiqueta: Caliente");
    EXPECT_EQ(s->filterBadgeText(), "3");

    InformeScreen unknown("b1", QString("year"), navigation());
    EXPECT_EQ(unknown.periodo(), "todo");
    InformeScreen none("b1", std::nullopt, navigation());
    EXPECT_EQ(none.query().periodo, "todo");
}

TEST_F(SalesViewsTest, TiemposEditsAStageLimitAndShowsIt)
{
    auto* s = open(new TiemposScreen("b1", navigation()));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    QWidget* items = s->body()->itemsArea();
    // The label includes the threshold of 80%, in the same form that dueSoonLabel gives for 0.8.
    EXPECT_EQ(all<SalesCounter>(items)[1]->labelText(), "Por vencer (≥80%)");
    EXPECT_TRUE(hasText(items, stagesExplanation(true)));
    const auto pencils = items->findChildren<QToolButton*>("editStageLimit");
    ASSERT_GE(pencils.size(), 2);  // admin: one per stage with a column
    // The first stage ("Nuevos", 2 days) has overdue leads: its alert card lists them.
    EXPECT_FALSE(items->findChildren<QWidget*>("stageAlerts").isEmpty());

    pencils[1]->click();  // "Contactados", no limit
    SlaEditDialog* dialog = nullptr;
    // The condition also assigns the dialog, so after the wait the pointer is the visible editor.
    // Until it exists findChild gives null and the && stops there.
    ASSERT_TRUE(waitUntil([&] { return (dialog = s->findChild<SlaEditDialog*>()) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->daysField()->text(), "");
    EXPECT_EQ(dialog->clock(), "stay");
    // The spaces are deliberate: the request below must carry "3" without them. Index 1 of the
    // clock choice is the one sent as "gestion".
    dialog->daysField()->setText(" 3 ");
    dialog->clockChoice()->setCurrentIndex(1);
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return SnackBar::currentText(s) == "Tiempo máximo de Contactados guardado"; }));
    // Compared as serialized text, so the order of the keys counts as well as their values, and
    // the days go out as a string and not as a number.
    EXPECT_EQ(json::serialize(app.demo.lastBody("PATCH", "/boards/b1/columns/c2.json")),
              R"({"column":{"max_days_in_stage":"3","sla_clock":"gestion"}})");
    ASSERT_TRUE(waitUntil([&] { return hasText(s->body()->itemsArea(), "3 días") && !s->refreshing(); }));
    EXPECT_TRUE(hasText(s->body()->itemsArea(), "sin gestión"));

    // Dismissing the editor sends nothing.
    s->body()->itemsArea()->findChildren<QToolButton*>("editStageLimit")[0]->click();
    ASSERT_TRUE(waitUntil([&] { return (dialog = s->findChild<SlaEditDialog*>()) && dialog->isVisible(); }));
    // The pencils are looked up anew after the save. This first stage already has a limit, so the
    // field opens with "2", where the stage without one opened empty.
    EXPECT_EQ(dialog->daysField()->text(), "2");
    dialog->reject();
    QTest::qWait(100);
    EXPECT_EQ(app.demo.requestsTo("PATCH", "/boards/b1/columns/c1.json"), 0);
}

TEST_F(SalesViewsTest, TiemposForAReaderHasNoPencil)
{
    SignedInClient viewer(QStringLiteral("diego@demo.test"));
    ASSERT_TRUE(viewer.ready());
    // Mounted by hand, since open() would use the fixture's own client, which is an admin. The
    // scope has to sit on the reader's container for the pencils to be absent.
    scope = new state::ProviderScope(viewer.container);
    auto* s = new TiemposScreen("b1", navigation());
    scope->setChild(s);
    scope->show();
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    EXPECT_TRUE(s->body()->itemsArea()->findChildren<QToolButton*>("editStageLimit").isEmpty());
    EXPECT_TRUE(hasText(s->body()->itemsArea(), stagesExplanation(false)));
    // viewer is local and is destroyed when the test returns, before TearDown runs. The scope
    // built on its container therefore goes first, and the null keeps TearDown from deleting it
    // again.
    delete scope;
    scope = nullptr;
}

TEST_F(SalesViewsTest, RecorridoShowsTheJourneyAndOpensTiempos)
{
    auto* s = open(new RecorridoScreen("b1", navigation()));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::items));
    // This view offers no filter, so there is no button at all, not a disabled one.
    EXPECT_EQ(s->filterButton(), nullptr);
    QWidget* items = s->body()->itemsArea();
    const auto stages = all<RecorridoStageCard>(items);
    ASSERT_GE(stages.size(), 8);
    EXPECT_TRUE(hasText(items, "CAMINO PRINCIPAL"));
    // Four arrows between the five main stages of the standard funnel.
    EXPECT_EQ(items->findChildren<QLabel*>("recorridoArrow").size(), 4);
    const auto sla = items->findChildren<SalesPill*>("recorridoSla");
    ASSERT_FALSE(sla.isEmpty());
    EXPECT_EQ(sla[0]->text(), "2 días");
    // With no position given the click lands in the middle of the pill. Clicking the limit leads
    // to the view where limits are edited.
    QTest::mouseClick(sla[0], Qt::LeftButton);
    EXPECT_EQ(pushed.value(0), "/boards/b1/tiempos");
    s->backButton()->click();
    EXPECT_EQ(backs, 1);
}

TEST_F(SalesViewsTest, BoardWithoutSalesViewShowsTheNoticeAndRefreshes)
{
    auto* s = open(new AgendaScreen("b2", navigation()));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::disabled));
    EXPECT_EQ(s->body()->disabledView()->title(), "Este tablero no tiene vista comercial");
    // Taken as a baseline, so the check after F5 asks for exactly one more request whatever the
    // first load needed.
    const int before = app.demo.requestsTo("GET", "/boards/b2/agenda.json");
    scope->activateWindow();
    // Key events depend on focus, and focus on an active window; without this wait the F5 could be
    // sent before the screen is able to receive it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(scope));
    s->setFocus();
    QTest::keyClick(s, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return app.demo.requestsTo("GET", "/boards/b2/agenda.json") == before + 1; }));
    ASSERT_TRUE(waitShown(s, SalesBody::Shown::disabled));

    // Any other failure: the error view, whose retry fetches again.
    ASSERT_TRUE(app.server.forceAnswer("GET", "/boards/b1/recorrido.json", 403));
    auto* r = new RecorridoScreen("b1", navigation());
    // The new screen takes the place of the agenda in the same scope, so s isn't touched from here
    // on.
    scope->setChild(r);
    ASSERT_TRUE(waitShown(r, SalesBody::Shown::error));
    EXPECT_EQ(r->body()->errorView()->message(), "No se pudo cargar (HTTP 403).");
    r->body()->errorView()->retryButton()->click();
    // Items after the retry show two things: the button fetched again, and the forced 403 was used
    // up by the first request.
    ASSERT_TRUE(waitShown(r, SalesBody::Shown::items));
}

} // namespace
