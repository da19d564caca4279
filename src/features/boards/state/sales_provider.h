#pragma once

// The data of a board's sales views: four families that read the agenda,
// informe, tiempos and recorrido answers, each member dropped when no screen
// watches it, and the two writes of those views (marking a follow-up done,
// changing a stage's time limit). The writes invalidate nothing; the calling
// screen invalidates the family it shows.

#include "core/api_client.h"
#include "core/models/sales_records.h"
#include "framework/state/providers.h"

#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <exception>
#include <optional>

namespace qm::boards {

// What a sales screen has chosen: the board and its filters and period.
// Equal queries share one provider member.
struct SalesQuery {
    std::optional<QString> assignee;
    QString boardId;
    std::optional<QString> creator;
    std::optional<QString> label;
    std::optional<QString> periodo;

    bool operator==(const SalesQuery&) const = default;
    // The family member's name.
    operator QString() const;
};

inline size_t qHash(const SalesQuery& q, size_t seed = 0)
{
    return qHashMulti(seed, q.assignee.value_or(QString()), q.assignee.has_value(), q.boardId,
                      q.creator.value_or(QString()), q.creator.has_value(), q.label.value_or(QString()),
                      q.label.has_value(), q.periodo.value_or(QString()), q.periodo.has_value());
}

// The board has its sales view switched off on the server.
class SalesViewDisabled : public std::exception {
public:
    const char* what() const noexcept override;
    static QString text();  // "Este tablero no tiene vista comercial."
};

// The query of a sales read: "assignee", "label", "creator" and "periodo", in
// that order, each only when set and not empty; none when nothing is set (the
// request then carries no query string).
std::optional<QUrlQuery> salesParams(const SalesQuery& query);

// The body of a sales read: a 200 map; 404 {"error": "sales_view_disabled"}
// throws SalesViewDisabled; anything else "No se pudo cargar (HTTP <status>).".
const boost::json::object& salesAnswer(const ApiResponse& response);

QCoro::Task<AgendaData> fetchAgenda(state::Ref ref, SalesQuery query);
QCoro::Task<InformeData> fetchInforme(state::Ref ref, SalesQuery query);
QCoro::Task<TiemposData> fetchTiempos(state::Ref ref, SalesQuery query);
QCoro::Task<RecorridoData> fetchRecorrido(state::Ref ref, QString boardId);

extern const state::FutureProviderFamily<AgendaData, SalesQuery> agendaProvider;
extern const state::FutureProviderFamily<InformeData, SalesQuery> informeProvider;
extern const state::FutureProviderFamily<TiemposData, SalesQuery> tiemposProvider;
extern const state::FutureProviderFamily<RecorridoData, QString> recorridoProvider;

// PATCH "/boards/<board>/agenda/<card>/hecho.json"; a 2xx is success, else
// "No se pudo marcar como hecho (HTTP <status>).".
QCoro::Task<void> markAgendaDone(ApiClient* client, QString boardId, QString cardId);

// PATCH "/boards/<board>/columns/<column>.json" with
// {"column": {"max_days_in_stage": <days trimmed>, "sla_clock": <clock>}}, both
// texts; a 2xx is success, else the answer's "errors" joined with ", ", or
// "No se pudo guardar (HTTP <status>)." when there are none.
QCoro::Task<void> updateStageSla(ApiClient* client, QString boardId, QString columnId, QString clock, QString maxDays);

// What a sales view shows for a failure: the failure's text with its first
// "Exception: " removed; a failure of the HTTP client as its Spanish sentence.
QString salesFailureText(std::exception_ptr failure);
// Whether the failure is SalesViewDisabled.
bool isSalesViewDisabled(std::exception_ptr failure);

} // namespace qm::boards
