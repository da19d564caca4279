/*
 * Reads the four sales views and sends their two writes. A fetch builds its path and parameters
 * and passes them to getSales, where salesAnswer either yields the JSON map or throws; the map is
 * then parsed into the record of that view. The families bind those fetches to their keys, and
 * isSalesViewDisabled and salesFailureText interpret the failures. The writes take the client
 * directly and hand an answer that is not a success to refuse.
 */
#include "features/boards/state/sales_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/humanize_error.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm::boards {

const state::FutureProviderFamily<AgendaData, SalesQuery> agendaProvider{
    QStringLiteral("agendaProvider"), &fetchAgenda, state::autoDispose};
const state::FutureProviderFamily<InformeData, SalesQuery> informeProvider{
    QStringLiteral("informeProvider"), &fetchInforme, state::autoDispose};
const state::FutureProviderFamily<TiemposData, SalesQuery> tiemposProvider{
    QStringLiteral("tiemposProvider"), &fetchTiempos, state::autoDispose};
const state::FutureProviderFamily<RecorridoData, QString> recorridoProvider{
    QStringLiteral("recorridoProvider"), &fetchRecorrido, state::autoDispose};

namespace json = boost::json;

// Only the parts that are set appear: board "7" with label "3" gives "7, label=3". A label set to
// an empty text still shows as "label=", so it stays apart from an unset one, just as it does in
// operator== and qHash.
SalesQuery::operator QString() const
{
    QStringList parts{boardId};
    const auto add = [&parts](const char* key, const std::optional<QString>& value) {
        if (value)
            parts << QString::fromLatin1(key) + QLatin1Char('=') + *value;
    };
    add("assignee", assignee);
    add("creator", creator);
    add("label", label);
    add("periodo", periodo);
    return parts.join(QStringLiteral(", "));
}

const char* SalesViewDisabled::what() const noexcept
{
    // A literal has static storage, so the pointer stays valid after the exception object is gone.
    return "Este tablero no tiene vista comercial.";
}

QString SalesViewDisabled::text()
{
    return QString::fromUtf8(SalesViewDisabled().what());
}

std::optional<QUrlQuery> salesParams(const SalesQuery& query)
{
    QUrlQuery out;
    bool any = false;
    const auto add = [&](const char* key, const std::optional<QString>& value) {
        // Empty values are dropped too: a label set to "" sends the same request as no label,
        // although the two are different provider keys.
        if (value && !value->isEmpty()) {
            out.addQueryItem(QString::fromLatin1(key), *value);
            any = true;
        }
    };
    add("assignee", query.assignee);
    add("label", query.label);
    add("creator", query.creator);
    add("periodo", query.periodo);
    if (!any)
        return std::nullopt;
    return out;
}

// The reference points into `response`, which must outlive it. getSales copies the object out
// while its own response is still alive.
const json::object& salesAnswer(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    // The switched-off view is tested before the general failure. A 404 with another body, or with
    // an "error" that is not a string, falls through to the last line.
    if (response.status == 404 && body) {
        const auto* error = body->if_contains("error");
        if (error && error->is_string() && error->get_string() == "sales_view_disabled")
            throw SalesViewDisabled();
    }
    // A 200 whose body is not an object also fails, and the text then reads "(HTTP 200)".
    if (response.status == 200 && body)
        return *body;
    throw AppException(QStringLiteral("No se pudo cargar (HTTP %1).").arg(response.status));
}

namespace {

// Path and query are taken by value, because the coroutine can be suspended after the caller's own
// arguments are gone.
QCoro::Task<json::object> getSales(state::Ref ref, QString path, std::optional<QUrlQuery> query)
{
    ApiClient* api = ref.read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(std::move(path), query.value_or(QUrlQuery()));
    const ApiResponse response = co_await std::move(sent);
    co_return salesAnswer(response);
}

QString salesPath(const QString& boardId, const char* view)
{
    return apiPath("/boards/", boardId, "/") + QString::fromLatin1(view);
}

} // namespace

QCoro::Task<AgendaData> fetchAgenda(state::Ref ref, SalesQuery query)
{
    QCoro::Task<json::object> read = getSales(ref, salesPath(query.boardId, "agenda.json"), salesParams(query));
    const json::object body = co_await std::move(read);
    co_return AgendaData::fromJson(body);
}

QCoro::Task<InformeData> fetchInforme(state::Ref ref, SalesQuery query)
{
    QCoro::Task<json::object> read = getSales(ref, salesPath(query.boardId, "informe.json"), salesParams(query));
    const json::object body = co_await std::move(read);
    co_return InformeData::fromJson(body);
}

QCoro::Task<TiemposData> fetchTiempos(state::Ref ref, SalesQuery query)
{
    QCoro::Task<json::object> read = getSales(ref, salesPath(query.boardId, "tiempos.json"), salesParams(query));
    const json::object body = co_await std::move(read);
    co_return TiemposData::fromJson(body);
}

// This view is keyed by the board alone, so no filter or period goes with the request.
QCoro::Task<RecorridoData> fetchRecorrido(state::Ref ref, QString boardId)
{
    QCoro::Task<json::object> read = getSales(ref, salesPath(boardId, "recorrido.json"), std::nullopt);
    const json::object body = co_await std::move(read);
    co_return RecorridoData::fromJson(body);
}

QCoro::Task<void> markAgendaDone(ApiClient* client, QString boardId, QString cardId)
{
    // Only the method and the URL are filled in; the card to mark is named by the path, not by a
    // body.
    ApiRequest request;
    request.method = QByteArrayLiteral("PATCH");
    request.url = client->urlFor(apiPath("/boards/", boardId, "/agenda/", cardId, "/hecho.json"));
    QCoro::Task<ApiResponse> sent = client->send(std::move(request));
    const ApiResponse response = co_await std::move(sent);
    if (!response.ok())
        refuse(QStringLiteral("No se pudo marcar como hecho (HTTP %1).").arg(response.status));
}

QCoro::Task<void> updateStageSla(ApiClient* client, QString boardId, QString columnId, QString clock, QString maxDays)
{
    json::object column;
    // The day count travels as the text that was typed, less its outer blanks. Blank input is sent
    // as an empty string, and nothing here checks for a number.
    column["max_days_in_stage"] = jsonText(maxDays.trimmed());
    column["sla_clock"] = jsonText(clock);
    QCoro::Task<ApiResponse> sent
        = client->patch(apiPath("/boards/", boardId, "/columns/", columnId, ".json"), json::object{{"column", column}});
    const ApiResponse response = co_await std::move(sent);
    if (!response.ok())
        refuse(errorsOr(response, QStringLiteral("No se pudo guardar (HTTP %1).").arg(response.status)));
}

QString salesFailureText(std::exception_ptr failure)
{
    return humanizeError(failure);
}

bool isSalesViewDisabled(std::exception_ptr failure)
{
    // rethrow_exception needs a non-null pointer, so an absent failure is answered first.
    if (!failure)
        return false;
    try {
        // Rethrowing is how the type behind an exception_ptr is found. The catch-all keeps other
        // failures from leaving this function.
        std::rethrow_exception(failure);
    } catch (const SalesViewDisabled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace qm::boards
