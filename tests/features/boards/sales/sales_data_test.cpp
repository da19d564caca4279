/*
 * Checks the data behind the sales pages, first the plain functions by table and then the
 * providers and writes against a demo server. The functions turn a SalesQuery into request
 * parameters, an answer into data or a failure, and filters into chip texts. In the server tests a
 * query selects a provider, whose future is waited for and unpacked by the fixture. Where a test
 * reads again after a write, it first invalidates the provider.
 */
#include "features/boards/state/sales_filters.h"
#include "features/boards/state/sales_provider.h"

#include "features/boards/signed_in_client.h"
#include "support/api_answer.h"

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::boards;
using qm::test::SignedInClient;

namespace {

// A query with nothing to send has no parameters at all, which is written as "(none)" to tell it
// from an empty text. Full decoding keeps the table readable.
QString queryText(const SalesQuery& q)
{
    const auto params = salesParams(q);
    return params ? params->toString(QUrl::FullyDecoded) : QStringLiteral("(none)");
}

TEST(SalesQuery, ParamsByTable)
{
    struct Case {
        SalesQuery query;
        const char* sent;
    };
    const Case cases[] = {
        {{std::nullopt, "b1", std::nullopt, std::nullopt, std::nullopt}, "(none)"},
        {{std::nullopt, "b1", std::nullopt, QString("l1"), std::nullopt}, "label=l1"},
        {{QString(""), "b1", QString(""), QString(""), std::nullopt}, "(none)"},
        {{QString("u2"), "b1", QString("u3"), QString("l1"), QString("todo")}, "assignee=u2&label=l1&creator=u3&periodo=todo"},
        {{std::nullopt, "b1", std::nullopt, std::nullopt, QString("mes")}, "periodo=mes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queryText(c.query), QString::fromUtf8(c.sent)) << c.sent;
}

// Equal queries must have equal hashes, or a lookup by query would miss an entry that is there.
TEST(SalesQuery, EqualQueriesHashAlike)
{
    const SalesQuery a{QString("u1"), "b1", std::nullopt, QString("l1"), std::nullopt};
    SalesQuery b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.creator = QString("u1");
    EXPECT_NE(a, b);
    // Absent and empty are different choices.
    SalesQuery c = a;
    c.label = QString();
    EXPECT_NE(a, c);
    EXPECT_NE(qHash(a), qHash(c));
}

TEST(SalesAnswer, FailuresByTable)
{
    struct Case {
        int status;
        const char* body;
        const char* failure;  // "" for success
    };
    // Only status 200 with a JSON object succeeds: a list, an empty body and even a 201 with an
    // object all fail with the status in the text. A 404 gets the special message only with its
    // own error code; with "Not found" it is an ordinary failure.
    const Case cases[] = {
        {200, R"({"items":[]})", ""},
        {404, R"({"error":"sales_view_disabled"})", "Este tablero no tiene vista comercial."},
        {404, R"({"error":"Not found"})", "Exception: No se pudo cargar (HTTP 404)."},
        {200, R"([1,2])", "Exception: No se pudo cargar (HTTP 200)."},
        {200, "", "Exception: No se pudo cargar (HTTP 200)."},
        {403, R"({"error":"Forbidden"})", "Exception: No se pudo cargar (HTTP 403)."},
        {201, R"({})", "Exception: No se pudo cargar (HTTP 201)."},
    };
    for (const auto& c : cases) {
        QString failure;
        bool disabled = false;
        // Handlers are tried in order, so the specific type is named before the general one, which
        // would otherwise hide the difference recorded in disabled.
        try {
            (void)salesAnswer(test::apiAnswer(c.status, c.body));
        } catch (const SalesViewDisabled& e) {
            failure = QString::fromUtf8(e.what());
            disabled = true;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(failure, QString::fromUtf8(c.failure)) << c.status << " " << c.body;
        // Status and code must both fit, so the plain 404 in the table expects false.
        EXPECT_EQ(disabled, c.status == 404 && QByteArray(c.body).contains("sales_view_disabled"));
    }
    EXPECT_EQ(salesFailureText(std::make_exception_ptr(AppException("No se pudo cargar (HTTP 403)."))),
              "No se pudo cargar (HTTP 403).");
    // Only a prefix at the very start is dropped; the same word further in is part of the message.
    EXPECT_EQ(salesFailureText(std::make_exception_ptr(AppException("a Exception: b"))), "a Exception: b");
}

TEST(SalesFilters, CountValidityAndChipTexts)
{
    SalesFilterOptions options;
    options.users = {SalesUser{"u1", "Ana Torres", std::nullopt}};
    options.labels = {SalesLabel{"l1", "Caliente"}};
    const SalesFilters f{QString("u1"), QString("l9"), std::nullopt};
    // Counts the fields that are set, whether or not their ids are known: u1 and the unknown l9
    // make 2.
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(validUser(f.assignee, options), QString("u1"));
    // An id that is not among the options gives no value, so a choice that no longer exists is not
    // treated as selected.
    EXPECT_EQ(validLabel(f.label, options), std::nullopt);
    EXPECT_EQ(validUser(QString("gone"), SalesFilterOptions{}), std::nullopt);
    EXPECT_EQ(assigneeChipText("u1", options), "Comercial: Ana Torres");
    // A chip for an unknown id falls back to a general word, which for a label gives the doubled
    // "Etiqueta: Etiqueta".
    EXPECT_EQ(assigneeChipText("gone", options), "Comercial: Usuario");
    EXPECT_EQ(creatorChipText("u1", options), "Creador: Ana Torres");
    EXPECT_EQ(labelChipText("l1", options), "Etiqueta: Caliente");
    EXPECT_EQ(labelChipText("l9", options), "Etiqueta: Etiqueta");
    // The day is taken from the value as it stands, without changing the time zone. Turned into a
    // zone west of UTC, midnight on 31 December would show as the 30th.
    EXPECT_EQ(shortSalesDate(QDateTime(QDate(2026, 1, 5), QTime(23, 30))), "5 ene");
    EXPECT_EQ(shortSalesDate(QDateTime(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC)), "31 dic");
}

class SalesDataTest : public ::testing::Test {
protected:
    // If the server or the sign-in is not ready, the test body is skipped and the server's output
    // explains why.
    void SetUp() override { ASSERT_TRUE(app.ready()) << app.server.output().toStdString(); }

    // Waits for the provider and unpacks its result: index 1 holds the data and index 2 the
    // exception. A failure is reported here with its text, and the test goes on with an empty T,
    // so later expectations may fail as a consequence.
    template <typename T>
    T value(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        auto settled = test::waitSettled(app.container->future(provider));
        if (settled.index() != 1)
            ADD_FAILURE() << test::failureText(settled).toStdString();
        return settled.index() == 1 ? std::get<1>(settled) : T{};
    }
    // The counterpart for providers that are expected to fail: it gives the text of the failure.
    template <typename T>
    QString failure(const state::ProviderOf<state::AsyncValue<T>>& provider)
    {
        return test::failureText(test::waitSettled(app.container->future(provider)));
    }

    SignedInClient app;
};

// Keeps the order of the cards, so comparing the ids checks the sorting as well.
QStringList ids(const QList<SalesCard>& cards)
{
    QStringList out;
    for (const auto& c : cards)
        out << c.id;
    return out;
}

TEST_F(SalesDataTest, AgendaFollowsFiltersAndMarkDoneTakesTheCardOut)
{
    const SalesQuery all{std::nullopt, "b1", std::nullopt, std::nullopt, std::nullopt};
    const AgendaData agenda = value(agendaProvider(all));
    EXPECT_EQ(ids(agenda.items), (QStringList{"k3", "k9"}));
    EXPECT_TRUE(agenda.canEdit);
    EXPECT_EQ(agenda.kpis.late, 1);
    EXPECT_EQ(agenda.kpis.today, 1);
    EXPECT_EQ(agenda.wonColumnName, "Ganados");
    EXPECT_TRUE(agenda.items[0].late);
    EXPECT_FALSE(agenda.filters.users.isEmpty());
    // One read of the provider has cost one request.
    EXPECT_EQ(app.demo.requestsTo("GET", "/boards/b1/agenda.json"), 1);

    // Carla (u3) has only k9; the label "Caliente" (l1) none of them.
    const SalesQuery carla{QString("u3"), "b1", std::nullopt, std::nullopt, std::nullopt};
    // Each filter is part of the query, so this is a separate entry of the provider with a request
    // of its own.
    EXPECT_EQ(ids(value(agendaProvider(carla)).items), QStringList{"k9"});
    const SalesQuery hot{std::nullopt, "b1", std::nullopt, QString("l1"), std::nullopt};
    EXPECT_TRUE(value(agendaProvider(hot)).items.isEmpty());

    auto done = test::waitSettled(markAgendaDone(app.demo.client(), "b1", "k3"));
    ASSERT_TRUE(test::succeeded(done)) << test::failureText(done).toStdString();
    // Given without a query, this covers the agenda under every filter. Without it the next read
    // could return the list from before the write.
    app.container->invalidate(agendaProvider);
    const AgendaData after = value(agendaProvider(all));
    EXPECT_EQ(ids(after.items), QStringList{"k9"});
    EXPECT_EQ(after.kpis.doneToday, 1);
    // The card taken out was the late one, so the count falls from 1 to 0 while the count of cards
    // done today rises to 1.
    EXPECT_EQ(after.kpis.late, 0);
    // The card keeps the follow-up as a comment and loses its date and next step.
    test::DemoClient other(app.server.baseUrl());
    // A second user with a separate client reads the card, so what is checked is the server's
    // state and not something kept by the first client.
    ASSERT_TRUE(other.signIn(app.server, "bruno@demo.test"));
    other.setTenant("acme");
    const json::value card = other.get("/cards/k3.json").json();
    // Fatal, because at() throws on a value that is no object. It also throws on a missing key, so
    // both fields must be present and null.
    ASSERT_TRUE(card.is_object()) << other.get("/cards/k3.json").body.toStdString();
    EXPECT_TRUE(card.at("due_date").is_null());
    EXPECT_TRUE(card.at("next_step").is_null());
}

TEST_F(SalesDataTest, WritesReportTheirRefusals)
{
    ApiClient* api = app.demo.client();
    // The refusal carries no texts of its own, so the message is the fixed one with the status.
    ASSERT_TRUE(app.server.forceAnswer("PATCH", "/boards/b1/agenda/k3/hecho.json", 422));
    EXPECT_EQ(test::failureText(test::waitSettled(markAgendaDone(api, "b1", "k3"))),
              "Exception: No se pudo marcar como hecho (HTTP 422).");

    const QString column = "/boards/b1/columns/c2.json";
    struct Case {
        int status;
        json::value body;
        const char* message;
    };
    // Several texts under "errors" are joined with a comma. An empty list falls back to the fixed
    // message with the status, and so does a single "error", whose text is not shown.
    const Case cases[] = {
        {422, json::parse(R"({"errors":["Uno","Dos"]})"), "Exception: Uno, Dos"},
        {422, json::parse(R"({"errors":[]})"), "Exception: No se pudo guardar (HTTP 422)."},
        {403, json::parse(R"({"error":"Forbidden"})"), "Exception: No se pudo guardar (HTTP 403)."},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(app.server.forceAnswer("PATCH", column, c.status, 1, c.body));
        EXPECT_EQ(test::failureText(test::waitSettled(updateStageSla(api, "b1", "c2", "stay", "3"))), c.message);
    }
    // The server's own refusal of a limit that is no number.
    EXPECT_EQ(test::failureText(test::waitSettled(updateStageSla(api, "b1", "c2", "stay", "abc"))),
              "Exception: Los días máximos deben ser un número mayor que 0");
}

TEST_F(SalesDataTest, StageLimitIsSentTrimmedAsTextAndShowsInTiempos)
{
    auto saved = test::waitSettled(updateStageSla(app.demo.client(), "b1", "c2", "gestion", "  4 "));
    ASSERT_TRUE(test::succeeded(saved)) << test::failureText(saved).toStdString();
    // Compared as text, so the quotes count: "  4 " must arrive as the string "4", not as a number
    // and not with its spaces.
    EXPECT_EQ(json::serialize(app.demo.lastBody("PATCH", "/boards/b1/columns/c2.json")),
              R"({"column":{"max_days_in_stage":"4","sla_clock":"gestion"}})");
    const TiemposData t = value(tiemposProvider(SalesQuery{std::nullopt, "b1", std::nullopt, std::nullopt, std::nullopt}));
    // Fatal, since the second stage is read by index below.
    ASSERT_GE(t.stages.size(), 2);
    EXPECT_EQ(t.stages[1].columnName, "Contactados");
    // Sent as text, the limit comes back as a number, with a label ready for display.
    EXPECT_EQ(t.stages[1].maxDays, 4.0);
    EXPECT_EQ(t.stages[1].maxDaysLabel, "4 días");
    EXPECT_EQ(t.stages[1].slaClock, "gestion");
    EXPECT_TRUE(t.stages[1].tracked);
    EXPECT_TRUE(t.canAdmin);

    // An empty limit removes it.
    ASSERT_TRUE(test::succeeded(test::waitSettled(updateStageSla(app.demo.client(), "b1", "c2", "stay", ""))));
    // The times were already read above, so the provider has to be told to fetch them again to see
    // the removed limit.
    app.container->invalidate(tiemposProvider);
    const TiemposData after = value(tiemposProvider(SalesQuery{std::nullopt, "b1", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(after.stages[1].maxDaysLabel, "Sin límite");
    // Without a limit there is nothing to measure against, so the stage stops being tracked.
    EXPECT_FALSE(after.stages[1].tracked);
}

TEST_F(SalesDataTest, InformeCountsPerPeriodAndRecorridoMatchesColumns)
{
    const InformeData todo = value(informeProvider(SalesQuery{std::nullopt, "b1", std::nullopt, std::nullopt, QString("todo")}));
    EXPECT_EQ(app.demo.requestsTo("GET", "/boards/b1/informe.json"), 1);
    ASSERT_EQ(todo.outcomeColumns.size(), 2);
    EXPECT_EQ(todo.outcomeColumns[0].name, "Ganados");
    ASSERT_EQ(todo.breakdowns.size(), 2);
    EXPECT_EQ(todo.breakdowns[0].propertyLabel, "Monto de venta");
    EXPECT_EQ(todo.breakdowns[0].total, 3);
    EXPECT_FALSE(todo.people.isEmpty());

    // The creator filter must narrow the same breakdown, so its total has to be below the 3
    // counted for everyone.
    const InformeData byCreator = value(informeProvider(SalesQuery{std::nullopt, "b1", QString("u1"), std::nullopt, QString("todo")}));
    EXPECT_LT(byCreator.breakdowns[0].total, todo.breakdowns[0].total);

    // This provider takes only the board, because no filter applies to it.
    const RecorridoData r = value(recorridoProvider(QString("b1")));
    ASSERT_FALSE(r.mainStages.isEmpty());
    EXPECT_EQ(r.mainStages[0].name, "Nuevos");
    // The limit is optional and is checked before it is dereferenced.
    ASSERT_TRUE(r.mainStages[0].sla);
    EXPECT_EQ(r.mainStages[0].sla->days, 2.0);
    EXPECT_FALSE(r.mainStages[0].specDiffers());
    EXPECT_FALSE(r.handoff.isEmpty());
}

// The agenda, the route and the report each have to recognise a board without a sales view by
// themselves.
TEST_F(SalesDataTest, BoardWithoutSalesViewFailsWithItsOwnFailure)
{
    const SalesQuery q{std::nullopt, "b2", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(failure(agendaProvider(q)), "Este tablero no tiene vista comercial.");
    EXPECT_EQ(failure(recorridoProvider(QString("b2"))), "Este tablero no tiene vista comercial.");
    // The settled result is kept whole here, because the check needs the exception itself and not
    // just its text.
    const auto informe = test::waitSettled(app.container->future(informeProvider(q)));
    // Fatal, since std::get<2> throws when the result holds anything but the exception.
    ASSERT_EQ(informe.index(), 2u);
    EXPECT_TRUE(isSalesViewDisabled(std::get<2>(informe)));
}

} // namespace
