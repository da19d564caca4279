/*
 * Fetches the list of boards and sends the requests that create, change and delete one. Each
 * change follows the same path: take the guard, send, compare the status with the one accepted
 * code, then invalidate so that build runs again. The held list is not changed locally, so a
 * refused request leaves it as it was.
 */
#include "features/boards/state/boards_provider.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"

namespace qm::boards {

const state::AsyncNotifierProvider<BoardsNotifier> boardsProvider{QStringLiteral("boardsProvider")};

namespace json = boost::json;

QCoro::Task<QList<Board>> BoardsNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->get(QStringLiteral("/boards.json"));
    const ApiResponse response = co_await std::move(sent);
    if (response.status == 401)
        refuse(QStringLiteral("Unauthorized"));
    // Any other status is read as the list: a refusal such as a 403 carries an
    // object, so it fails here, with the server's reason when it gives one.
    static const QString loadFailed = QStringLiteral("Failed to load boards");
    // The text is prepared before the body is checked, because listBody takes it as its failure
    // message. A reason "Forbidden" gives "Failed to load boards: Forbidden"; an empty one gives
    // the plain sentence without a colon.
    const QString reason = errorOr(response, QString());
    const auto& list = listBody(response, reason.isEmpty() ? loadFailed : loadFailed + QStringLiteral(": ") + reason);
    co_return parseRecords<Board>(list, "boards");
}

QCoro::Task<void> BoardsNotifier::createBoard(QString name, std::optional<QString> description,
                                              std::optional<QString> color, bool enableVexaProjects)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // The "description" and "color" keys are in the body even when the arguments are none.
    const json::object board{{"name", jsonText(name)},
                             {"description", jsonText(description)},
                             {"color", jsonText(color)},
                             {"enable_vexa_projects", enableVexaProjects}};
    QCoro::Task<ApiResponse> sent = api->post(QStringLiteral("/boards.json"), json::object{{"board", board}});
    const ApiResponse response = co_await std::move(sent);
    // Only 201 counts as created; a 200 is refused too.
    if (response.status != 201)
        refuse(errorsOr(response, QStringLiteral("Failed to create board")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardsNotifier::updateBoard(BoardUpdate update)
{
    // The update is a by-value parameter, so the coroutine owns it across the wait and the
    // caller's object may go away meanwhile.
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    json::object board{{"name", jsonText(update.name)}, {"description", jsonText(update.description)}};
    // Without a colour the key is left out altogether, whereas "description" is sent either way.
    if (update.color)
        board["color"] = jsonText(*update.color);
    board["enable_vexa_projects"] = update.enableVexaProjects;
    board["board_type"] = jsonText(update.boardType);
    board["capture_group_chats"] = update.captureGroupChats;
    // The board id travels only in the path, not among the fields of the body.
    QCoro::Task<ApiResponse> sent = api->patch(apiPath("/boards/", update.boardId, ".json"), json::object{{"board", board}});
    const ApiResponse response = co_await std::move(sent);
    if (response.status != 200)
        refuse(errorsOr(response, QStringLiteral("Failed to update board")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardsNotifier::deleteBoard(QString boardId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    QCoro::Task<ApiResponse> sent = api->del(apiPath("/boards/", boardId, ".json"));
    const ApiResponse response = co_await std::move(sent);
    // Only 204 counts as deleted, and the refusal carries a fixed text rather than the server's
    // errors.
    if (response.status != 204)
        refuse(QStringLiteral("Failed to delete board"));
    if (guard)
        ref().invalidateSelf();
}

} // namespace qm::boards
