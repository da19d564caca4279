/*
 * Loads one card by its id and sends the card page's changes to the server. build() fetches the
 * card that the state holds. A change typically takes a guard, sends its request, turns an
 * unexpected answer into an exception and calls refresh(), which invalidates the card and its
 * board. Methods that need the card's own column or id from the loaded data take it from
 * heldCard() and do nothing when no card is loaded. Answers are judged by their status, by a flag
 * in the body or by both, depending on the endpoint.
 */
#include "features/cards/state/card_detail_notifier.h"

#include "core/api_client.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/boards/api/server_answers.h"
#include "features/boards/state/board_detail_notifier.h"
#include "framework/log/log.h"
#include "shared/move_requirements.h"

#include <QUrlQuery>

namespace qm::cards {

// A family keyed by card id: each id has its own notifier and its own state.
const state::AsyncNotifierProviderFamily<CardDetailNotifier, QString> cardDetailProvider{
    QStringLiteral("cardDetailProvider")};
const state::FutureProvider<QList<ChatList>> chatListsProvider{QStringLiteral("chatListsProvider"),
                                                               &fetchChatLists};

using boards::errorOr;
using boards::errorsOr;
using boards::refuse;

namespace {

boost::json::array textArray(const QStringList& items)
{
    boost::json::array out;
    for (const QString& item : items)
        out.push_back(jsonText(item));
    return out;
}

// "ok" is the JSON value true.
bool okTrue(const ApiResponse& response)
{
    // Only the literal true counts. The text "true", the number 1 or a body that is not an object
    // gives false and does not throw.
    const auto* body = response.json.if_object();
    if (!body)
        return false;
    const auto* ok = body->if_contains("ok");
    return ok && ok->is_bool() && ok->get_bool();
}

// Both parts are needed: a 200 with {"ok": false} is a refusal, and so is a 201 with {"ok": true}.
bool okAnswer(const ApiResponse& response)
{
    return response.status == 200 && okTrue(response);
}

// Shared by moves of the card and of its subtasks. The position is fixed at 0, and the
// "requirement" key is left out unless one is given.
boost::json::object moveBody(const QString& targetColumnId, std::optional<boost::json::object> requirement)
{
    boost::json::object body;
    body["column_id"] = jsonText(targetColumnId);
    body["position"] = 0;
    if (requirement)
        body["requirement"] = std::move(*requirement);
    return body;
}

boost::json::object oneText(const char* key, const QString& value)
{
    boost::json::object body;
    body[key] = jsonText(value);
    return body;
}

// Puts a body under one root key: "card" with {"title": "A"} gives {"card": {"title": "A"}}.
boost::json::object wrapped(const char* key, boost::json::object inner)
{
    boost::json::object body;
    body[key] = std::move(inner);
    return body;
}

// A bad status and an unreadable card give the caller the same message; the reason for the second
// goes to the debug log. refuse() has to leave by exception, because no card is returned after it.
Card parseCard(const ApiResponse& response, const QString& cardId)
{
    if (response.status != 200 || !response.json.is_object())
        refuse(QStringLiteral("Failed to load card"));
    try {
        return Card::fromJson(response.json.get_object());
    } catch (const RecordParseError& e) {
        log::debug(QStringLiteral("card"), QStringLiteral("unreadable card %1: %2").arg(cardId, e.message()));
        refuse(QStringLiteral("Failed to load card"));
    }
}

// An empty map means saved. {"ok": false, "errors": {"size": "too big"}} gives one entry under
// "size", while an error that belongs to no field is put under "_".
QMap<QString, QString> propertyErrors(const ApiResponse& response)
{
    QMap<QString, QString> errors;
    const auto* body = response.json.if_object();
    const auto* ok = body ? body->if_contains("ok") : nullptr;
    // Needs the literal false. Without an "ok" the status decides: a 200 with {} counts as saved,
    // a 422 with {} gives the "_" entry.
    const bool refused = ok && ok->is_bool() && !ok->get_bool();
    if (refused) {
        // An absent or empty "errors" falls through to the "_" entry below, so a refusal cannot
        // come back as an empty map and be taken for a save.
        if (const auto* fields = body->if_contains("errors"); fields && fields->is_object()) {
            for (const auto& [key, value] : fields->get_object())
                errors.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), jsonTextForm(value));
            if (!errors.isEmpty())
                return errors;
        }
    }
    // Only a 2xx answer that is not {"ok": false} is a save; a 403, 404 or
    // 422 without field errors must not read as "saved".
    if (refused || !response.ok())
        errors.insert(QStringLiteral("_"), refused ? QStringLiteral("No se pudieron guardar los atributos.")
                                                   : errorOr(response, QStringLiteral("No se pudieron guardar los atributos.")));
    return errors;
}

} // namespace

// Only the fields that were set are sent, so the others are not mentioned to the server at all. A
// field set to an empty text or list does count as set: an empty labelIds sends "label_ids": []. A
// null cannot be expressed here, which is why clearEstimation() builds its own body.
boost::json::object CardUpdate::toJson() const
{
    boost::json::object card;
    if (title)
        card["title"] = jsonText(*title);
    if (description)
        card["description"] = jsonText(*description);
    if (dueDate)
        card["due_date"] = jsonText(*dueDate);
    if (estimation)
        card["estimation"] = *estimation;
    if (labelIds)
        card["label_ids"] = textArray(*labelIds);
    if (assignedUserIds)
        card["assigned_user_ids"] = textArray(*assignedUserIds);
    if (projectIds)
        card["project_ids"] = textArray(*projectIds);
    return wrapped("card", std::move(card));
}

boost::json::object DemoBooking::toJson() const
{
    boost::json::object demo;
    demo["host_user_id"] = jsonText(hostUserId);
    demo["date"] = jsonText(date);
    demo["time"] = jsonText(time);
    demo["minutes"] = minutes;
    demo["attendee_emails"] = textArray(attendeeEmails);
    // Empty notes are left out altogether, not sent as an empty text.
    if (!notes.isEmpty())
        demo["notes"] = jsonText(notes);
    return wrapped("demo", std::move(demo));
}

CardDetailNotifier::CardDetailNotifier(QString cardId) : cardId_(std::move(cardId)) {}

QCoro::Task<Card> CardDetailNotifier::build()
{
    state::Ref& ref = this->ref();
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, ".json"));
    // The provider may have been disposed during the request. The empty card then just ends the
    // coroutine, and the answer is not parsed.
    if (!ref.mounted())
        co_return Card();
    co_return parseCard(response, cardId_);
}

// Fetches the card without invalidating anything, so the current value stays until a whole new
// card has been parsed. The board is not touched either.
QCoro::Task<void> CardDetailNotifier::silentRefresh()
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    std::optional<Card> card;
    try {
        const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, ".json"));
        // Parsing stays inside the try block, so a refused or unreadable card is swallowed just
        // like a network failure.
        if (guard)
            card = parseCard(response, cardId_);
    } catch (...) {
        co_return; // a quiet refresh: the page keeps what it shows
    }
    if (guard && card)
        setValue(*card);
}

// Returns a copy, so callers can go on using it after a co_await, when the state may already hold
// another card. Empty when no card is loaded.
std::optional<Card> CardDetailNotifier::heldCard()
{
    // Reading through the container applies an invalidation that waits for a
    // reader, so the refetch starts before the held card is taken.
    if (state::Container* c = ref().container())
        (void)c->read(cardDetailProvider(cardId_));
    if (const Card* card = state().valueOrNull())
        return *card;
    return std::nullopt;
}

void CardDetailNotifier::refresh()
{
    // Taken before the invalidation, because the board id is needed after it.
    const std::optional<Card> held = state().valueOrNull() ? std::optional<Card>(*state().valueOrNull()) : std::nullopt;
    ref().invalidateSelf();
    // A card without a board id, or with an empty one, refreshes itself alone.
    if (held && (*held)->boardId && !(*held)->boardId->isEmpty())
        ref().invalidate(boardDetailProvider(*(*held)->boardId));
}

// The update is taken by value, as in the other coroutines here: a reference could dangle once the
// caller has gone on during the wait.
QCoro::Task<void> CardDetailNotifier::updateCard(CardUpdate update)
{
    const auto guard = this->guard();
    const auto card = heldCard();
    if (!card)
        co_return;
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(
        apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, ".json"), update.toJson());
    // Tested before the guard, so the caller learns of a failure even if the guard no longer
    // holds. The guard decides only about the refresh.
    if (response.status != 200)
        refuse(errorsOr(response, QStringLiteral("Failed to update card")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::clearEstimation()
{
    const auto guard = this->guard();
    const auto card = heldCard();
    if (!card)
        co_return;
    boost::json::object inner;
    // An explicit null, giving {"card": {"estimation": null}}. Leaving the key out, as CardUpdate
    // does for an unset value, would not ask for any change.
    inner["estimation"] = nullptr;
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, ".json"),
                              wrapped("card", std::move(inner)));
    if (response.status != 200)
        refuse(errorsOr(response, QStringLiteral("Failed to update card")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::moveToColumn(QString targetColumnId, std::optional<boost::json::object> requirement)
{
    const auto guard = this->guard();
    const auto card = heldCard();
    if (!card)
        co_return;
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->patch(apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, "/move"),
                              moveBody(targetColumnId, std::move(requirement)));
    // Judges the answer in place of a status test here. It has to come before refresh(), so that a
    // move that was not accepted leaves by exception first.
    ensureMoveAccepted(response);
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::deleteCard()
{
    // The column in the path comes from the loaded card, so without one no request is sent and the
    // call ends without an error.
    const auto card = heldCard();
    if (!card)
        co_return;
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->del(apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, ".json"));
    // Deletion is confirmed by 204 alone. No refresh follows, as it would fetch a card that has
    // just been deleted.
    if (response.status != 204)
        refuse(QStringLiteral("Failed to delete card"));
}

QCoro::Task<void> CardDetailNotifier::toggleHold()
{
    const auto guard = this->guard();
    const auto card = heldCard();
    if (!card)
        co_return;
    ApiClient* api = ref().read(apiClientProvider);
    // Filled only if the request did not throw. The rethrow below therefore has to stay ahead of
    // the first use of `response`.
    std::optional<ApiResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await api->patch(
            apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, "/toggle_hold.json"),
            nullptr);
    } catch (...) {
        // Held back so that the refresh can run first. Rethrowing here would leave the page with
        // the old hold state.
        failure = std::current_exception();
    }
    // The server's state is fetched whatever the answer, so the page shows the truth.
    if (guard)
        refresh();
    if (failure)
        std::rethrow_exception(failure);
    if (!response->ok())
        refuse(errorOr(*response, QStringLiteral("Failed to toggle hold")));
}

// The path names the subtask by its own column and id, so the parent card need not be loaded. The
// refresh is still for the parent, whose page lists the subtask.
QCoro::Task<void> CardDetailNotifier::changeSubtaskColumn(QString subtaskColumnId, QString subtaskId,
                                                          QString targetColumnId,
                                                          std::optional<boost::json::object> requirement)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(apiPath("/columns/", subtaskColumnId, "/cards/", subtaskId, "/move"),
                                                     moveBody(targetColumnId, std::move(requirement)));
    ensureMoveAccepted(response);
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::deleteSubtask(QString subtaskColumnId, QString subtaskId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/columns/", subtaskColumnId, "/cards/", subtaskId, ".json"));
    if (response.status != 204)
        refuse(QStringLiteral("Failed to delete subtask"));
    // Reloads the parent card, which is the one this notifier holds.
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::createSubtask(QString columnId, std::optional<double> estimation, QString title)
{
    const auto guard = this->guard();
    const auto card = heldCard();
    if (!card)
        co_return;
    // The column goes into both the path and the body, and the parent is the loaded card. With
    // title "A", column "7" and parent "3" the inner object is {"title": "A", "parent_card_id":
    // "3", "column_id": "7"}, plus the estimation if one is given.
    boost::json::object inner;
    inner["title"] = jsonText(title);
    inner["parent_card_id"] = jsonText((*card)->id);
    inner["column_id"] = jsonText(columnId);
    if (estimation)
        inner["estimation"] = *estimation;
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->post(apiPath("/columns/", columnId, "/cards.json"), wrapped("card", std::move(inner)));
    if (response.status != 201)
        refuse(errorsOr(response, QStringLiteral("Failed to create subtask")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::addComment(QString body, QString visibility)
{
    const auto guard = this->guard();
    boost::json::object inner;
    inner["body"] = jsonText(body);
    inner["visibility"] = jsonText(visibility);
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->post(apiPath("/cards/", cardId_, "/comments.json"), wrapped("comment", std::move(inner)));
    // Each comment call accepts a single status: 201 for adding, 200 for changing and 204 for
    // deleting. Any other answer is an error, even another 2xx.
    if (response.status != 201)
        refuse(errorsOr(response, QStringLiteral("Failed to add comment")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::updateComment(QString commentId, QString body)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(apiPath("/cards/", cardId_, "/comments/", commentId, ".json"),
                                                     wrapped("comment", oneText("body", body)));
    if (response.status != 200)
        refuse(QStringLiteral("Failed to update comment"));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::deleteComment(QString commentId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->del(apiPath("/cards/", cardId_, "/comments/", commentId, ".json"));
    if (response.status != 204)
        refuse(QStringLiteral("Failed to delete comment"));
    if (guard)
        refresh();
}

// The common end of both ways to attach a chat. It throws AttachChatError where other methods call
// refuse(), so that the caller can read the code, the present holder and whether a transfer is
// possible.
QCoro::Task<void> CardDetailNotifier::postAttach(boost::json::object body)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/cards/", cardId_, "/attach_chat.json"), std::move(body));
    if (okAnswer(response)) {
        if (guard)
            refresh();
        co_return;
    }
    // A body that is not an object is read as an empty one, which gives an error with its default
    // text and no holder.
    const auto* map = response.json.if_object();
    throw AttachChatError::fromJson(map ? *map : boost::json::object());
}

QCoro::Task<void> CardDetailNotifier::attachChat(QString chatRef, std::optional<QString> transferFrom)
{
    boost::json::object body = oneText("chat_ref", chatRef);
    // The key is sent only for a transfer; a plain attach has "chat_ref" alone.
    if (transferFrom)
        body["transfer_from"] = jsonText(*transferFrom);
    co_await postAttach(std::move(body));
}

// Names the chat by phone number and line instead of by a reference. A refusal arrives as the same
// AttachChatError.
QCoro::Task<void> CardDetailNotifier::attachChatByNumber(QString number, QString sessionId)
{
    boost::json::object body = oneText("session_id", sessionId);
    body["number"] = jsonText(number);
    co_await postAttach(std::move(body));
}

QCoro::Task<AttachChatOptions> CardDetailNotifier::fetchAttachChatOptions(QString query, QString sessionId)
{
    QUrlQuery params;
    if (!sessionId.isEmpty())
        params.addQueryItem(QStringLiteral("session_id"), sessionId);
    // The query is trimmed, so "  ana " is sent as "ana", and one made of blanks is left out like
    // an empty session id. With neither, the request has no parameters.
    if (!query.trimmed().isEmpty())
        params.addQueryItem(QStringLiteral("q"), query.trimmed());
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, "/attach_chat_options.json"), params);
    if (response.status != 200 || !response.json.is_object())
        refuse(QStringLiteral("No se pudieron cargar los chats"));
    co_return AttachChatOptions::fromJson(response.json.get_object());
}

QCoro::Task<QList<GroupOption>> CardDetailNotifier::fetchGroupOptions()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, "/group_options.json"));
    // The body's type is tested along with the status, because get_object() below needs an object.
    if (response.status != 200 || !response.json.is_object())
        refuse(QStringLiteral("Failed to load group options"));
    const JsonReader r(response.json.get_object(), "GroupOptions");
    co_return r.recordListIfList<GroupOption>("groups");
}

QCoro::Task<void> CardDetailNotifier::linkGroup(QString groupRef)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/cards/", cardId_, "/link_group.json"), oneText("group_ref", groupRef));
    // Needs the "ok" flag as well as a 200, so a refusal sent with status 200 is still reported
    // with the server's own text.
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("Failed to link group")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::unlinkGroup(QString groupRef)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // A DELETE that carries a body: the group is named there and not in the path.
    const ApiResponse response = co_await api->del(apiPath("/cards/", cardId_, "/unlink_group.json"), oneText("group_ref", groupRef));
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("Failed to unlink group")));
    if (guard)
        refresh();
}

QCoro::Task<QList<KapsoTemplate>> CardDetailNotifier::fetchKapsoTemplates()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, "/kapso_templates.json"));
    const auto* body = response.json.if_object();
    const auto* templates = body ? body->if_contains("templates") : nullptr;
    // A missing or null "templates" counts as a refusal and shows the server's error. A value of
    // the wrong type is a parse error instead.
    if (response.status != 200 || !templates || templates->is_null())
        refuse(errorOr(response, QStringLiteral("Failed to load templates")));
    if (!templates->is_array())
        throw RecordParseError("templates: expected a list");
    QList<KapsoTemplate> out;
    for (const auto& item : templates->get_array()) {
        // One item that is not an object fails the whole list, unlike the attach options, where
        // such items are skipped.
        if (!item.is_object())
            throw RecordParseError("templates: expected a map");
        out.append(KapsoTemplate::fromJson(item.get_object()));
    }
    co_return out;
}

QCoro::Task<void> CardDetailNotifier::sendKapsoTemplate(QString templateId, QString variablesText)
{
    const auto guard = this->guard();
    boost::json::object body = oneText("template_id", templateId);
    body["variables_text"] = jsonText(variablesText);
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/cards/", cardId_, "/kapso_template.json"), std::move(body));
    const auto* map = response.json.if_object();
    const auto* status = map ? map->if_contains("status") : nullptr;
    // Success here is the text "sent" under "status", not an "ok" flag. The tests run from left to
    // right, so the type is known before the text is read.
    if (response.status != 200 || !status || !status->is_string() || status->get_string() != "sent")
        refuse(errorOr(response, QStringLiteral("Failed to send template")));
    if (guard)
        refresh();
}

QCoro::Task<void> CardDetailNotifier::switchSession(QString sessionId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response
        = co_await api->post(apiPath("/cards/", cardId_, "/switch_session.json"), oneText("session_id", sessionId));
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("Failed to switch session")));
    if (!guard)
        co_return;
    // The server moved the chat: the page shows the new line's chat at once,
    // not the old one until the card is fetched again.
    if (const Card* held = state().valueOrNull()) {
        // Works on a copy of the card's data and builds a new card with the same position; only
        // the session id differs.
        CardData moved = held->data();
        moved.whatsappSessionId = sessionId;
        setValue(Card(std::move(moved), held->position()));
    }
    // Comes after setValue(), so the page has the new session while the refetch runs, and the
    // fetched card then replaces this provisional one.
    refresh();
}

QCoro::Task<void> CardDetailNotifier::resumeAgent()
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/cards/", cardId_, "/resume_agent.json"));
    // The request has no body, and the answer must be a 200 with "ok" true.
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("Failed to resume agent")));
    if (guard)
        refresh();
}

// Unlike moveToColumn(), it sends neither a position nor a requirement, and it does not refresh
// afterwards: the state keeps the card as it was loaded.
QCoro::Task<void> CardDetailNotifier::teleportCard(QString targetColumnId)
{
    const auto card = heldCard();
    if (!card)
        co_return;
    ApiClient* api = ref().read(apiClientProvider);
    const QString fallback = QStringLiteral("Failed to move card");
    std::optional<ApiResponse> response;
    try {
        response = co_await api->patch(
            apiPath("/columns/", (*card)->columnId.value_or(QString()), "/cards/", cardId_, "/teleport"),
            oneText("target_column_id", targetColumnId));
    } catch (const ApiFailure& failure) {
        // A failure that carries an answer shows the server's error; one without, such as a lost
        // connection, shows the fallback. Exceptions of other types pass through unchanged.
        refuse(failure.response() ? errorOr(*failure.response(), fallback) : fallback);
    }
    if (!okAnswer(*response))
        refuse(errorOr(*response, fallback));
}

QCoro::Task<void> CardDetailNotifier::addCardToList(QString listId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/chat_lists/", listId, "/members"), oneText("card_id", cardId_));
    // Both 200 and 201 count as success here, and the body is not looked at.
    if (response.status != 200 && response.status != 201)
        refuse(errorOr(response, QStringLiteral("Failed to add to list")));
    if (guard)
        refresh();
}

// Field errors come back as the result, empty when saved, and not as an exception. A request that
// fails without an answer still throws.
QCoro::Task<QMap<QString, QString>> CardDetailNotifier::updateProperties(QMap<QString, PropertyValue> properties)
{
    const auto guard = this->guard();
    boost::json::object values;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // Holds the UTF-8 bytes that the string_view below points into, so it has to live until
        // the key has been stored.
        const QByteArray key = it.key().toUtf8();
        // A list becomes a JSON array and a single text a JSON string. For example, {"tags": ["a",
        // "b"], "size": "M"} is sent under "properties".
        if (const auto* list = std::get_if<QStringList>(&it.value()))
            values[std::string_view(key.constData(), size_t(key.size()))] = textArray(*list);
        else
            values[std::string_view(key.constData(), size_t(key.size()))] = jsonText(std::get<QString>(it.value()));
    }
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(apiPath("/cards/", cardId_, "/update_properties.json"),
                                                     wrapped("properties", std::move(values)));
    // Runs before the answer is judged, so the card is fetched again after a refused save too.
    if (guard)
        refresh();
    co_return propertyErrors(response);
}

QCoro::Task<DemoBookingForm> CardDetailNotifier::fetchDemoBookingForm()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/cards/", cardId_, "/demos/new.json"));
    if (response.status != 200 || !response.json.is_object())
        refuse(QStringLiteral("No se pudo cargar el formulario de demo"));
    co_return DemoBookingForm::fromJson(response.json.get_object());
}

// Accepts a single text or a list. "Late" gives one warning, ["a", "b"] gives two, and an empty
// text, a missing key or a value of another type gives none.
QStringList bookingWarnings(const boost::json::object& answer)
{
    const boost::json::value* warnings = answer.if_contains("warnings");
    if (!warnings)
        return {};
    if (const auto* text = warnings->if_string())
        return text->empty() ? QStringList() : QStringList{jsonTextForm(*warnings)};
    QStringList out;
    if (const auto* list = warnings->if_array())
        for (const auto& item : *list)
            out << jsonTextForm(item);
    return out;
}

QCoro::Task<QStringList> CardDetailNotifier::bookDemo(DemoBooking booking)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/cards/", cardId_, "/demos.json"), booking.toJson());
    // A booking that succeeds with warnings passes this test; the warnings are returned and not
    // thrown.
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("No se pudo agendar la demo")));
    if (guard)
        refresh();
    // get_object() cannot fail here, since okAnswer() has already found "ok" inside an object.
    co_return bookingWarnings(response.json.get_object());
}

QCoro::Task<void> CardDetailNotifier::cancelDemo(QString demoId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    // Sends an empty JSON object as the body, as the demo is named by the path alone.
    const ApiResponse response = co_await api->del(apiPath("/cards/", cardId_, "/demos/", demoId, ".json"), boost::json::object());
    if (!okAnswer(response))
        refuse(errorOr(response, QStringLiteral("No se pudo cancelar la demo")));
    if (guard)
        refresh();
}

// The loader behind chatListsProvider, independent of any one card. A wrong status is refused with
// a message, while a 200 whose body is not a list is a parse error.
QCoro::Task<QList<ChatList>> fetchChatLists(state::Ref ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/chat_lists.json"));
    if (response.status != 200)
        refuse(QStringLiteral("Failed to load lists"));
    if (!response.json.is_array())
        throw RecordParseError("chat lists: expected a list");
    co_return boards::parseRecords<ChatList>(response.json.get_array(), "ChatList");
}

} // namespace qm::cards
