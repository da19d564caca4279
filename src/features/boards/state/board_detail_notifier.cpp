/*
 * Loads a board, holds it as the notifier's state and carries out the changes made to it. Each
 * successful build leads to listenTo, whose connections feed onMessage; that starts the timer, and
 * the timer invalidates the state so that build runs again. Creating, updating, archiving and
 * deleting wait for the server and then invalidate. The moves and the hold toggle first put a
 * locally changed copy in the state, made by the functions of board_moves, and settle it once the
 * request has ended. The stream fields, the timer and the fetch count outlive a single build.
 */
#include "features/boards/state/board_detail_notifier.h"

#include "core/action_cable_provider.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "features/boards/state/board_moves.h"
#include "framework/log/log.h"
#include "shared/move_requirements.h"

#include <QTimer>

namespace qm {

const state::Provider<std::chrono::milliseconds> boardRefreshDelayProvider{
    QStringLiteral("boardRefreshDelayProvider"), [](state::Ref&) { return std::chrono::milliseconds(500); }};
const state::AsyncNotifierProviderFamily<BoardDetailNotifier, QString> boardDetailProvider{
    QStringLiteral("boardDetailProvider")};

namespace {

const char* const kStreamsChannel = "Turbo::StreamsChannel";

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The "errors" of a refused create joined with ", ", else `fallback`.
QString refusalMessage(const ApiResponse& response, const QString& fallback)
{
    // Each step down the body is checked, so a body that is no object, has no "errors" or holds
    // something other than a list there ends at the fallback. With ["Title is blank", "Too long"]
    // the message is "Title is blank, Too long".
    if (const auto* body = response.json.if_object())
        if (const auto* errors = body->if_contains("errors"); errors && errors->is_array()) {
            QStringList parts;
            for (const auto& item : errors->get_array())
                parts << (item.is_string() ? QString::fromUtf8(item.get_string().data(), qsizetype(item.get_string().size()))
                                           : jsonTextForm(item));
            // An empty list would otherwise give an empty message.
            if (!parts.isEmpty())
                return parts.join(QStringLiteral(", "));
        }
    return fallback;
}

} // namespace

boost::json::object ColumnUpdate::toJson() const
{
    boost::json::object column;
    if (name)
        column["name"] = utf8(*name);
    if (closure)
        column["closure"] = *closure;
    // The outer optional is tested here and the inner one below. Passing none gives {"column":
    // {"required_property_key": null}}, while leaving the field out gives {"column": {}}.
    if (requiredPropertyKey) {
        if (*requiredPropertyKey)
            column["required_property_key"] = utf8(**requiredPropertyKey);
        else
            column["required_property_key"] = nullptr;
    }
    // The arrow reaches the inner optional, so value_or replaces a missing colour with the empty
    // string and the key is still sent.
    if (backgroundColor)
        column["background_color"] = utf8(backgroundColor->value_or(QString()));
    return boost::json::object{{"column", std::move(column)}};
}

BoardDetailNotifier::BoardDetailNotifier(QString boardId)
    : boardId_(std::move(boardId)), refreshTimer_(std::make_unique<QTimer>())
{
    refreshTimer_->setSingleShot(true);
    // The timer is also the context object of the connection, so the lambda, which uses this,
    // cannot be called once the timer is gone.
    QObject::connect(refreshTimer_.get(), &QTimer::timeout, refreshTimer_.get(), [this] {
        if (mounted())
            ref().invalidateSelf();
    });
}

BoardDetailNotifier::~BoardDetailNotifier()
{
    // The members are still alive here, so no signal can reach the lambdas while they are being
    // destroyed.
    QObject::disconnect(messages_);
    QObject::disconnect(reconnects_);
}

bool BoardDetailNotifier::refreshPending() const
{
    return refreshTimer_->isActive();
}

QCoro::Task<Board> BoardDetailNotifier::build()
{
    state::Ref& ref = this->ref();
    // Dropped with this state (a new build or the container's end): the
    // pending refetch, which the new fetch makes needless.
    QTimer* timer = refreshTimer_.get();
    // Registered before the request starts. A notice that comes in during the fetch starts the
    // timer after this point, so it still leads to one more fetch.
    ref.onDispose([timer] { timer->stop(); });

    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/boards/", boardId_, ".json"));
    // The state may have been dropped during the request. Leaving here keeps a stale reply from
    // being counted or from changing the subscription.
    if (!ref.mounted())
        co_return Board();
    if (response.status != 200 || !response.json.is_object())
        throw AppException(QStringLiteral("Failed to load board"));
    std::optional<Board> board;
    try {
        board = Board::fromJson(response.json.get_object());
    } catch (const RecordParseError& e) {
        // The detail of the parse error goes to the log alone; callers get the same message as for
        // a bad status.
        log::debug(QStringLiteral("board"), QStringLiteral("unreadable board %1: %2").arg(boardId_, e.message()));
        throw AppException(QStringLiteral("Failed to load board"));
    }
    // Counted only once the board has been parsed, so a failed fetch does not look to
    // afterRefusedMove like a board that replaced the local one.
    ++fetches_;
    listenTo(*board);
    co_return *board;
}

void BoardDetailNotifier::listenTo(const Board& board)
{
    streamName_ = board->turboStreamName.value_or(QString());
    if (streamName_.isEmpty()) {
        // A board without a stream keeps any earlier connections, but onMessage drops everything
        // while the identifier is empty, and the reconnect handler checks the name.
        streamIdentifier_.clear();
        return;
    }
    const boost::json::object params{{"signed_stream_name", utf8(streamName_)}};
    // The whole identifier names the stream: another one may hold this name.
    streamIdentifier_ = actionCableIdentifier(QString::fromLatin1(kStreamsChannel), params);
    ActionCableClient* cable = ref().read(actionCableProvider);
    cable->subscribe(QString::fromLatin1(kStreamsChannel), params);
    // Runs after every fetch, so connections to the same client are kept. Connecting again would
    // call onMessage twice for each notice.
    if (cable_ == cable && messages_)
        return;
    QObject::disconnect(messages_);
    QObject::disconnect(reconnects_);
    cable_ = cable;
    messages_ = QObject::connect(cable, &ActionCableClient::messageReceived, refreshTimer_.get(),
                                 [this](const ActionCableMessage& m) { onMessage(m); });
    // Notices sent while the socket was down are lost: fetch once more.
    reconnects_ = QObject::connect(cable, &ActionCableClient::reconnected, refreshTimer_.get(), [this] {
        if (mounted() && !streamName_.isEmpty())
            ref().invalidateSelf();
    });
}

void BoardDetailNotifier::onMessage(const ActionCableMessage& message)
{
    if (streamIdentifier_.isEmpty() || message.identifier != streamIdentifier_ || !mounted())
        return;
    // Starting a running timer begins its wait anew, so a burst of notices costs one fetch. With
    // the default 500 ms, notices at 0, 300 and 700 ms lead to a single fetch at 1200 ms.
    refreshTimer_->start(ref().read(boardRefreshDelayProvider));
}

QCoro::Task<void> BoardDetailNotifier::createCard(QString columnId, QString title, std::optional<QString> description)
{
    // Taken before the co_await and tested after it, since the notifier may go away while the
    // request runs. The same pattern is used in every operation below.
    const auto guard = this->guard();
    boost::json::object card;
    card["title"] = utf8(title);
    // An empty description is left out of the body, just like one that was not given.
    if (description && !description->isEmpty())
        card["description"] = utf8(*description);
    ApiClient* api = ref().read(apiClientProvider);
    boost::json::object body;
    body["card"] = std::move(card);
    const ApiResponse response = co_await api->post(apiPath("/columns/", columnId, "/cards.json"), std::move(body));
    // Only 201 counts as created; the exception leaves before the invalidation, so a refused
    // create causes no refetch.
    if (response.status != 201)
        throw AppException(refusalMessage(response, QStringLiteral("Failed to create card")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::createColumn(QString name)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // Built before the co_await: GCC 12 cannot keep braced lists of literals in a coroutine frame.
    boost::json::object column;
    column["name"] = utf8(name);
    column["closure"] = false;
    boost::json::object body;
    body["column"] = std::move(column);
    const ApiResponse response = co_await api->post(apiPath("/boards/", boardId_, "/columns.json"), std::move(body));
    if (response.status != 201)
        throw AppException(refusalMessage(response, QStringLiteral("Failed to create column")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::updateColumn(QString columnId, ColumnUpdate update)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/boards/", boardId_, "/columns/", columnId, ".json"), update.toJson());
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to update column"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::deleteColumn(QString columnId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/boards/", boardId_, "/columns/", columnId, ".json"));
    // A delete is confirmed by 204, unlike the 200 expected from an update or an archive.
    if (response.status != 204)
        throw AppException(QStringLiteral("Failed to delete column"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::archiveColumn(QString columnId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/boards/", boardId_, "/columns/", columnId, "/archive.json"), nullptr);
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to archive column"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::toggleHold(QString columnId, QString cardId)
{
    const auto guard = this->guard();
    if (const Board* held = state().valueOrNull())
        if (auto toggled = withHoldToggled(*held, columnId, cardId))
            setValue(*toggled);
    ApiClient* api = ref().read(apiClientProvider);
    std::exception_ptr failure;
    try {
        co_await api->patch(apiPath("/columns/", columnId, "/cards/", cardId, "/toggle_hold.json"), nullptr);
    } catch (...) {
        // Kept rather than passed on at once, so that the refetch below is requested before the
        // caller sees the failure.
        failure = std::current_exception();
    }
    // The server's state replaces the optimistic one in every case.
    if (guard)
        ref().invalidateSelf();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> BoardDetailNotifier::moveCard(QString sourceColumnId, QString cardId, qint64 position,
                                                std::optional<boost::json::object> requirement,
                                                std::optional<QString> targetColumnId)
{
    const auto guard = this->guard();
    std::optional<Board> held;
    std::optional<Board> optimistic;
    if (const Board* current = state().valueOrNull()) {
        // A copy, because current points into the state that setValue is about to replace. It is
        // also what a refusal puts back.
        held = *current;
        optimistic = withCardMoved(*held, sourceColumnId, cardId, position, targetColumnId);
        if (optimistic)
            setValue(*optimistic);
    }
    // Read before the co_await, so that any board fetched while the request runs makes the two
    // counts differ.
    const quint64 fetchesBefore = fetches_;

    boost::json::object body;
    if (targetColumnId)
        body["column_id"] = utf8(*targetColumnId);
    // Sent as given, while withCardMoved clamps its own copy. For position 9 within a column of
    // three cards, the local board shows the card at index 2 and the server receives 9.
    body["position"] = position;
    if (requirement)
        body["requirement"] = std::move(*requirement);
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/columns/", sourceColumnId, "/cards/", cardId, "/move"), std::move(body));
    // An accepted move asks for no refetch here; the local board stays until something else
    // replaces it.
    if (response.status < 300)
        co_return;
    if (guard)
        afterRefusedMove(held, optimistic, fetchesBefore, sourceColumnId, cardId, targetColumnId);
    // Comes after the local undo, because a refusal leaves this function as an exception.
    ensureMoveAccepted(response);
}

void BoardDetailNotifier::afterRefusedMove(const std::optional<Board>& held, const std::optional<Board>& optimistic,
                                           quint64 fetchesBefore, const QString& sourceColumnId,
                                           const QString& cardId, const std::optional<QString>& targetColumnId)
{
    // Both are empty when no board was loaded; only the second is when the column or card was not
    // found.
    if (!held || !optimistic)
        return; // nothing was changed locally
    const Board* current = state().valueOrNull();
    // Sharing data with the optimistic board means that it is still the one in the state, so
    // restoring the whole old board discards no other change.
    if (current && current->sharesDataWith(*optimistic)) {
        // Nothing happened since: the board exactly as it was.
        setValue(*held);
        return;
    }
    if (fetches_ != fetchesBefore || !current)
        return; // the server's board replaced ours; it does not hold the refused move
    // Later local changes sit on top of this move: undo this move alone, by
    // putting the card back where it was, or fetch when it is not where it went.
    const QString target = targetColumnId.value_or(sourceColumnId);
    // Looked up in the board from before the move. If a card went from index 2 of column A to
    // column B, the undo moves it from B to index 2 of A.
    const auto from = cardIndex(*held, sourceColumnId, cardId);
    std::optional<Board> undone;
    if (from)
        undone = withCardMoved(*current, target, cardId, *from,
                               target == sourceColumnId ? std::nullopt : std::optional<QString>(sourceColumnId));
    // There is no result when the card has since left the target column or a column is gone; the
    // server's board then settles it.
    if (undone)
        setValue(*undone);
    else
        ref().invalidateSelf();
}

QCoro::Task<void> BoardDetailNotifier::moveColumn(QString columnId, qint64 position)
{
    const auto guard = this->guard();
    std::optional<Board> held;
    std::optional<Board> optimistic;
    if (const Board* current = state().valueOrNull()) {
        held = *current;
        // Empty when the column is not on the board; the request is sent all the same, and a
        // refusal then has nothing to restore.
        optimistic = withColumnMoved(*held, columnId, position);
        if (optimistic)
            setValue(*optimistic);
    }
    ApiClient* api = ref().read(apiClientProvider);
    boost::json::object body;
    body["position"] = position;
    const ApiResponse response
        = co_await api->patch(apiPath("/boards/", boardId_, "/columns/", columnId, "/move"), std::move(body));
    if (response.status < 300)
        co_return;
    // Refused: the old order comes back, unless a fetch has replaced the
    // moved board meanwhile (then the server's board is already the truth).
    if (guard && held && optimistic) {
        const Board* now = state().valueOrNull();
        // The old order returns only while the moved board itself is still in the state, so a
        // newer board is not overwritten.
        if (now && now->sharesDataWith(*optimistic))
            setValue(*held);
    }
    throw AppException(QStringLiteral("Failed to move column"));
}

} // namespace qm
