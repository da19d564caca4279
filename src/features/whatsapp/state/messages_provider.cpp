/*
 * Loads a chat thread, keeps it current and carries out the user's actions on it. A build fetches
 * the newest page, caches its raw form, folds it and listens for live events; a matching event or
 * a successful send, edit or deletion for everyone invalidates the provider, so the thread is
 * fetched again. Reactions and deletions for the user alone change the held list directly. Older
 * pages extend the held list, with a build counter and a raw offset tying them to the build they
 * belong to. Actions take a guard before waiting and test it before they touch state afterwards.
 */
#include "features/whatsapp/state/messages_provider.h"

#include "core/api_error.h"
#include "core/action_cable_client.h"
#include "core/action_cable_provider.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/record_list.h"
#include "features/whatsapp/state/chat_list_providers.h"
#include "features/whatsapp/state/chat_live_refresh.h"
#include "features/whatsapp/state/message_folding.h"
#include "features/whatsapp/state/outbound_senders.h"
#include "features/whatsapp/state/pending_sends.h"
#include "features/whatsapp/state/unified_inbox.h"
#include "features/whatsapp/state/whatsapp_answers.h"
#include "features/whatsapp/state/whatsapp_disk_cache.h"
#include "framework/async/sleep.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTimer>

#include <boost/json/array.hpp>

namespace qm {

// The pause between a successful history request and the refetch that looks for its results, 3000
// ms here. Being a provider, it is read through the ref rather than fixed in the notifier.
const state::Provider<std::chrono::milliseconds> historyImportWaitProvider{
    QStringLiteral("historyImportWaitProvider"), [](state::Ref&) { return std::chrono::milliseconds(3000); }};
const state::AsyncNotifierProviderFamily<MessagesNotifier, ThreadKey> messagesProvider{
    QStringLiteral("messagesProvider")};
const state::FutureProviderFamily<std::optional<MessagesState>, ThreadKey> cachedThreadProvider{
    QStringLiteral("cachedThreadProvider"), &readCachedThread};

namespace json = boost::json;

namespace {

// A page with at least this many raw entries is taken to mean that older ones exist; a shorter one
// ends the paging.
constexpr std::size_t kFullPage = 200;
const QString kMessages = QStringLiteral("/whatsapp/chats/messages.json");

QUrlQuery sessionQuery(const ThreadKey& key)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("session_id"), key.sessionId);
    return q;
}

QUrlQuery pageQuery(const ThreadKey& key, std::optional<qint64> offset)
{
    QUrlQuery q = sessionQuery(key);
    q.addQueryItem(QStringLiteral("chat_id"), key.chatId);
    if (offset)
        q.addQueryItem(QStringLiteral("offset"), QString::number(*offset));
    return q;
}

// The answer's "data" list (absent = empty); the body must be a map.
json::array pageOf(const ApiResponse& response, const QString& failure)
{
    const auto* map = response.json.if_object();
    if (response.status != 200 || !map)
        throw AppException(failure);
    const auto* data = map->if_contains("data");
    if (!data || data->is_null())
        return {};
    // Unlike a missing list, a value of the wrong type is an error, so it is not shown as an empty
    // thread.
    if (!data->is_array())
        throw RecordParseError("messages.data: expected a list");
    return data->get_array();
}

// Names are optional: a missing or malformed "contacts" gives an empty map and does not fail the
// load.
QHash<QString, QString> contactsOf(const ApiResponse& response)
{
    QHash<QString, QString> out;
    const auto* map = response.json.if_object();
    const auto* contacts = map ? map->if_contains("contacts") : nullptr;
    if (const auto* names = contacts ? contacts->if_object() : nullptr)
        for (const auto& entry : *names)
            out.insert(toQString(entry.key()), jsonTextForm(entry.value()));
    return out;
}

// The message of a refusal: the body's "error", else the operation's text.
AppException refusal(const std::optional<ApiResponse>& response, const QString& failure)
{
    return AppException(response ? whatsappErrorOr(*response, failure) : failure);
}

// By the name's extension; "application/octet-stream" when it is not known.
QString mediaContentType(const QString& fileName)
{
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

QString withoutExceptionPrefix(const QString& text)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// Rethrows the stored exception to reach its type. An AppException already holds text for the
// user; other standard exceptions lose a leading "Exception: ", and anything else gets the general
// text.
QString failureMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return withoutExceptionPrefix(QString::fromUtf8(e.what()));
    } catch (...) {
        return QStringLiteral("No se pudo enviar el mensaje");
    }
}

QStringList ownIds(const QList<WhatsappMessage>& messages)
{
    QStringList ids;
    for (const WhatsappMessage& m : messages)
        if (m.fromMe && !m.id.isEmpty())
            ids << m.id;
    return ids;
}

// Expects the message after the local reaction was applied; without a reaction of the user's own,
// the emoji goes out empty, which takes the reaction back.
json::object reactionBody(const ThreadKey& key, const WhatsappMessage& m)
{
    json::object body;
    body["jid"] = jsonText(key.chatId);
    body["message_id"] = jsonText(m.id);
    body["emoji"] = jsonText(m.myReaction.value_or(QString()));
    return body;
}

json::object deleteBody(const ThreadKey& key, const QString& id, bool fromMe, bool forEveryone,
                        const std::optional<QString>& participant)
{
    json::object body;
    body["jid"] = jsonText(key.chatId);
    body["message_id"] = jsonText(id);
    body["from_me"] = fromMe;
    body["for_everyone"] = forEveryone;
    if (participant)
        body["participant"] = jsonText(*participant);
    return body;
}

json::object chatBody(const ThreadKey& key)
{
    json::object body;
    body["chat_id"] = jsonText(key.chatId);
    return body;
}

json::object sendBody(const ThreadKey& key, const QString& text, const std::optional<QString>& quoted)
{
    json::object body;
    body["to"] = jsonText(key.chatId);
    body["text"] = jsonText(text);
    if (quoted)
        body["quoted_message_id"] = jsonText(*quoted);
    return body;
}

json::object editBody(const ThreadKey& key, const QString& id, const QString& text)
{
    json::object body;
    body["jid"] = jsonText(key.chatId);
    body["message_id"] = jsonText(id);
    body["from_me"] = true;
    body["new_text"] = jsonText(text);
    return body;
}

} // namespace

// Conversations already asked for their history. The set is shared by all notifiers and lives as
// long as the process, so a rebuild or a new notifier does not ask again.
QSet<QString>& MessagesNotifier::historyRequested()
{
    static QSet<QString> set;
    return set;
}

// Messages the user deleted for themselves, shared across threads for the life of the process, so
// that a refetch which still contains them does not show them again.
QSet<QString>& MessagesNotifier::hiddenIds()
{
    static QSet<QString> set;
    return set;
}

QList<WhatsappMessage> parseMessagePage(const json::array& page)
{
    return parseRecordList<WhatsappMessage>(page, "messages");
}

MessagesNotifier::MessagesNotifier(ThreadKey key) : key_(std::move(key)) {}

MessagesNotifier::~MessagesNotifier()
{
    // The connection's context is the container's object, not this notifier, so it would outlive
    // the notifier and call a handler with a dangling `this`.
    QObject::disconnect(live_);
}

QCoro::Task<MessagesState> MessagesNotifier::build()
{
    // The number of this run. A later build or a disposal raises builds_, which is how the code
    // after the wait learns that it was overtaken.
    const quint64 mine = ++builds_;
    ref().onDispose([this] {
        sticky_ = true;
        ++builds_;
        QObject::disconnect(live_);
    });
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(kMessages, pageQuery(key_, std::nullopt));
    json::array raw = pageOf(response, QStringLiteral("Failed to load messages"));
    // Counted before the list is moved away and before folding, because paging works in raw
    // entries.
    const std::size_t rawCount = raw.size();
    QList<WhatsappMessage> parsed = parseMessagePage(raw);
    // Written after parsing, so a page that fails to parse throws before it can reach the cache.
    // The raw entries are stored, and readCachedThread folds them again.
    WhatsappDiskCache::writeThread(key_.sessionId, key_.chatId, std::move(raw));
    MessagesState next;
    next.messages = foldMessages(parsed, hiddenIds());
    next.contacts = contactsOf(response);
    next.hasMore = rawCount >= kFullPage;
    // An overtaken build must not reset the paging offset, connect again or request history; those
    // belong to the newer run.
    const bool superseded = mine != builds_ || !ref().mounted();
    if (!superseded) {
        rawReceived_ = qint64(rawCount);
        listen();
        resolveSenders(next.messages);
        const QString conversation = key_.sessionId + QLatin1Char('|') + key_.chatId;
        // A short page suggests the server holds little of this chat, so an import is requested
        // once. The conversation is noted before the request because requestHistory ends in a
        // rebuild, which would otherwise request again and loop.
        if (rawCount < kFullPage && !historyRequested().contains(conversation)) {
            historyRequested().insert(conversation);
            next.loadingHistory = true;
            // Not awaited, so the messages already fetched are shown while the import runs.
            requestHistory();
        }
    }
    // An unchanged refetch gives back the value it already had.
    if (const auto* held = state().valueOrNull(); held && *held == next)
        co_return *held;
    co_return next;
}

void MessagesNotifier::listen()
{
    ActionCableClient* cable = ref().read(actionCableProvider);
    cable->subscribe(QString::fromLatin1(kWhatsappChatsChannel), json::object{{"session_id", jsonText(key_.sessionId)}});
    // A rebuild comes through here again; dropping the former connection keeps one event from
    // being handled twice.
    QObject::disconnect(live_);
    live_ = QObject::connect(cable, &ActionCableClient::messageReceived, ref().container()->context(),
                             [this](const ActionCableMessage& m) {
                                 // The client's signal is not limited to this thread, so the
                                 // session, the action and the jid are each matched before a
                                 // refetch.
                                 if (chatsChannelSession(m.identifier) != key_.sessionId)
                                     return;
                                 const auto* action = m.message.if_contains("action");
                                 const bool thread = action && action->is_string()
                                     && (action->get_string() == "chat_update" || action->get_string() == "status_update");
                                 const auto* jid = m.message.if_contains("jid");
                                 if (!thread || !jid || !jid->is_string() || toQString(jid->get_string()) != key_.chatId)
                                     return;
                                 if (mounted())
                                     ref().invalidateSelf();
                             });
}

// Asks for the senders of the user's own messages that have an id; without such messages no lookup
// is scheduled.
void MessagesNotifier::resolveSenders(const QList<WhatsappMessage>& messages)
{
    const QStringList ids = ownIds(messages);
    if (ids.isEmpty())
        return;
    // The callback holds copies of the ref, session id and ids rather than `this`, since the
    // notifier may be gone when the timer fires.
    state::Ref self = ref();
    const QString sessionId = key_.sessionId;
    // On a later turn: the lookup never delays the thread.
    QTimer::singleShot(0, ref().container()->context(), [self, sessionId, ids] {
        if (self.mounted())
            self.notifier(outboundSendersProvider(sessionId)).resolve(ids);
    });
}

// Asks the server to import older history, gives it time to arrive and then refetches. A failure
// is not reported: it just ends the loading mark, without the pause.
QCoro::Task<void> MessagesNotifier::requestHistory()
{
    const auto guard = this->guard();
    const auto wait = ref().read(historyImportWaitProvider);
    ApiClient* api = ref().read(apiClientProvider);
    bool failed = false;
    try {
        QUrlQuery q = sessionQuery(key_);
        const ApiResponse r = co_await api->post(QStringLiteral("/whatsapp/chats/fetch-history?") + q.toString(QUrl::FullyEncoded),
                                                 chatBody(key_));
        failed = !whatsappChangeSucceeded(r);
    } catch (...) {
        failed = true;
    }
    if (!guard || sticky_)
        co_return;
    if (!failed) {
        async::Sleep pause(wait);
        co_await pause;
        if (!guard || sticky_)
            co_return;
    }
    const MessagesState now = state().valueOrNull() ? *state().valueOrNull() : MessagesState{};
    // A rebuild starts again from the newest page and would drop older pages the user loaded
    // meanwhile, so in that case too just the loading mark is cleared.
    if (failed || now.loadedOlder > 0) {
        MessagesState next = now;
        next.loadingHistory = false;
        setValue(next);
        co_return;
    }
    ref().invalidateSelf();
}

// The shared path for JSON changes: adds the session to the query and turns a refusal into an
// AppException with the server's text or `failure`. It returns just when the change succeeded, so
// callers can update state right after it.
QCoro::Task<ApiResponse> MessagesNotifier::post(QString path, json::object body, QString failure)
{
    ApiClient* api = ref().read(apiClientProvider);
    const QString full = path + QLatin1Char('?') + sessionQuery(key_).toString(QUrl::FullyEncoded);
    std::optional<ApiResponse> response;
    try {
        response = co_await api->post(full, body);
    } catch (const ApiFailure& f) {
        // Sent, answer lost: not a refusal, and whoever shows it must say so.
        if (f.outcomeUnknown())
            throw;
        throw refusal(f.response(), failure);
    }
    // An answer that arrived can still report a refusal, so it is checked as well as the
    // exceptions above.
    if (!whatsappChangeSucceeded(*response))
        throw refusal(response, failure);
    co_return *response;
}

QCoro::Task<void> MessagesNotifier::loadOlder()
{
    const auto guard = this->guard();
    const auto* held = state().valueOrNull();
    if (!held || !held->hasMore)
        co_return;
    // Both values are taken before the wait: the build number to recognise a rebuild, the offset
    // to ask for the entries after those received.
    const quint64 build = builds_;
    // Counts raw entries, not visible messages. If 200 entries held 15 reactions and 5 edits, 180
    // messages show, but the next page starts at 200; using 180 would fetch 20 entries again.
    const qint64 offset = rawReceived_;
    ApiClient* api = ref().read(apiClientProvider);
    std::optional<ApiResponse> response;
    try {
        response = co_await api->get(kMessages, pageQuery(key_, offset));
    } catch (const ApiFailure& f) {
        throw refusal(f.response(), QStringLiteral("No se pudieron cargar mensajes anteriores"));
    }
    json::array raw = pageOf(*response, QStringLiteral("No se pudieron cargar mensajes anteriores"));
    // A rebuild meanwhile started again from the newest page: this page belongs to the old one.
    if (!guard || build != builds_ || !state().valueOrNull())
        co_return;
    MessagesState next = *state().valueOrNull();
    // An empty page ends the paging without touching the list or the offset.
    if (raw.empty()) {
        next.hasMore = false;
        setValue(next);
        co_return;
    }
    // Advances by the whole raw page, including entries dropped below as already known: 200
    // received plus a page of 200 gives 400.
    rawReceived_ += qint64(raw.size());
    const QList<WhatsappMessage> page = parseMessagePage(raw);
    // Messages that arrived since the first fetch can shift the pages, so an older page may repeat
    // ids already held; those are left out.
    QSet<QString> known;
    for (const WhatsappMessage& m : next.messages)
        known.insert(m.id);
    QList<WhatsappMessage> added;
    for (const WhatsappMessage& m : page)
        if (!known.contains(m.id))
            added << m;
    // The older entries go in front, keeping the thread's order.
    QList<WhatsappMessage> combined = added;
    combined << next.messages;
    next.messages = foldMessages(combined, hiddenIds());
    next.loadedOlder += added.size();
    next.hasMore = raw.size() >= kFullPage;
    // Just the added entries are looked up; the held ones were passed on when they were loaded.
    resolveSenders(added);
    setValue(next);
}

QCoro::Task<void> MessagesNotifier::deleteMessage(QString messageId)
{
    const auto guard = this->guard();
    const json::object body = deleteBody(key_, messageId, true, true, std::nullopt);
    // A refusal throws here, so the thread is refetched just after a confirmed deletion.
    co_await post(QStringLiteral("/whatsapp/chats/delete-message"), body, QStringLiteral("No se pudo eliminar el mensaje"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> MessagesNotifier::deleteForMe(WhatsappMessage message)
{
    const auto guard = this->guard();
    std::optional<QString> participant;
    // In a group, someone else's message also needs its author named; in other chats and for the
    // user's own messages the field is left out.
    if (key_.chatId.endsWith(QLatin1String("@g.us")) && !message.fromMe && message.participant)
        participant = message.participant;
    const json::object body = deleteBody(key_, message.id, message.fromMe, false, participant);
    co_await post(QStringLiteral("/whatsapp/chats/delete-message"), body, QStringLiteral("No se pudo eliminar el mensaje"));
    // Noted before the guard is tested: the server has already accepted the deletion, so the
    // message must stay hidden in later builds even if this notifier has gone.
    hiddenIds().insert(message.id);
    if (!guard)
        co_return;
    if (const auto* held = state().valueOrNull()) {
        MessagesState next = *held;
        next.messages = withoutHidden(next.messages, hiddenIds());
        setValue(next);
    }
}

// Shows the reaction at once and sends it afterwards; a refusal puts the message's former reaction
// back and still reaches the caller. Success needs no refetch, because the list already shows the
// result.
QCoro::Task<void> MessagesNotifier::sendReaction(WhatsappMessage message, QString emoji)
{
    const auto guard = this->guard();
    const WhatsappMessage updated = message.withLocalReaction(emoji);
    // Looks the message up by id in the state held at the time of the call and copies just its
    // reaction fields, so it serves both the first change and the way back. Without held state it
    // does nothing.
    const auto replace = [this](const WhatsappMessage& with) {
        const auto* held = state().valueOrNull();
        if (!held)
            return;
        MessagesState next = *held;
        for (WhatsappMessage& m : next.messages)
            if (m.id == with.id) {
                WhatsappMessage::Changes c;
                c.reactions = with.reactions;
                if (with.myReaction)
                    c.myReaction = with.myReaction;
                else
                    c.clearMyReaction = true;
                m = m.copyWith(c);
            }
        setValue(next);
    };
    replace(updated);
    const json::object body = reactionBody(key_, updated);
    try {
        co_await post(QStringLiteral("/whatsapp/chats/send-reaction"), body, QStringLiteral("No se pudo enviar la reacción"));
    } catch (const AppException&) {
        // Only this message's reaction goes back: a refetch or an older page
        // that landed meanwhile stays.
        if (guard)
            replace(message);
        throw;
    }
}

QCoro::Task<void> MessagesNotifier::fetchHistory()
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const QString path =
        QStringLiteral("/whatsapp/chats/fetch-history?") + sessionQuery(key_).toString(QUrl::FullyEncoded);
    QCoro::Task<ApiResponse> sent = api->post(path, chatBody(key_));
    // The refetch is asked for without waiting for the answer; the await below still hands a
    // failed request to the caller.
    if (guard)
        ref().invalidateSelf();
    co_await std::move(sent);
}

// Shows the text as a pending entry first, then sends it. The entry ends in one of three ways:
// marked sent on success, failed with a message on a refusal, or removed when the outcome is
// unknown. Both kinds of failure are rethrown.
QCoro::Task<void> MessagesNotifier::sendMessage(QString text, std::optional<QString> quotedMessageId)
{
    const auto guard = this->guard();
    PendingSendsNotifier& pending = ref().notifier(pendingSendsProvider(key_));
    // The pending list is a notifier of its own, so its guard is separate from this one's and each
    // is tested before its own update.
    const state::Guard pendingGuard = pending.guard();
    const QString localId = pending.add(text, quotedMessageId);
    const json::object body = sendBody(key_, text, quotedMessageId);
    try {
        co_await post(QStringLiteral("/whatsapp/chats/send"), body, QStringLiteral("No se pudo enviar el mensaje"));
    } catch (...) {
        // Kept as a pointer because it is examined twice, for an unknown outcome and then for its
        // text.
        const std::exception_ptr failure = std::current_exception();
        if (isOutcomeUnknown(failure)) {
            // It may have gone out: the thread as the server now holds it
            // shows whether it did, instead of a failed bubble that invites
            // sending it twice.
            if (pendingGuard)
                pending.remove(localId);
            if (guard)
                ref().invalidateSelf();
        } else if (pendingGuard) {
            pending.fail(localId, failureMessage(failure));
        }
        throw;
    }
    if (pendingGuard)
        pending.markSent(localId);
    if (guard)
        ref().invalidateSelf();
}

// Sends a file as multipart form data, with the recipient and the optional caption and quoted id
// as plain parts. It adds no pending entry; the file appears through the refetch after success.
QCoro::Task<void> MessagesNotifier::sendMedia(QString filePath, std::optional<QString> caption,
                                              std::optional<QString> quotedMessageId)
{
    const auto guard = this->guard();
    // A file that cannot be read fails with the file system's reason.
    QFile file(filePath);
    const QString fileName = QFileInfo(filePath).fileName();
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("No se pudo leer el archivo %1: %2").arg(fileName, file.errorString()));
    QList<ApiMultipartPart> parts;
    parts.append(ApiMultipartPart{QStringLiteral("to"), key_.chatId.toUtf8(), {}, {}});
    // The whole file is read into memory before the request starts, and its type is judged by the
    // extension alone.
    parts.append(ApiMultipartPart{QStringLiteral("file"), file.readAll(), fileName, mediaContentType(fileName)});
    if (caption)
        parts.append(ApiMultipartPart{QStringLiteral("caption"), caption->toUtf8(), {}, {}});
    if (quotedMessageId)
        parts.append(ApiMultipartPart{QStringLiteral("quoted_message_id"), quotedMessageId->toUtf8(), {}, {}});
    ApiClient* api = ref().read(apiClientProvider);
    const QString path =
        QStringLiteral("/whatsapp/chats/send-media?") + sessionQuery(key_).toString(QUrl::FullyEncoded);
    std::optional<ApiResponse> response;
    try {
        response = co_await api->postMultipart(path, parts);
    } catch (const ApiFailure& f) {
        throw refusal(f.response(), QStringLiteral("No se pudo enviar el archivo"));
    }
    if (!whatsappChangeSucceeded(*response))
        throw refusal(response, QStringLiteral("No se pudo enviar el archivo"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> MessagesNotifier::editMessage(QString messageId, QString newText)
{
    const auto guard = this->guard();
    const json::object body = editBody(key_, messageId, newText);
    co_await post(QStringLiteral("/whatsapp/chats/edit-message"), body, QStringLiteral("No se pudo editar el mensaje"));
    if (guard)
        ref().invalidateSelf();
}

// Marking as read is best effort: a failure ends quietly, leaves the unread counts as they were,
// and its "mark-read" text is not shown.
QCoro::Task<void> MessagesNotifier::markRead()
{
    const auto guard = this->guard();
    try {
        co_await post(QStringLiteral("/whatsapp/chats/mark-read"), chatBody(key_), QStringLiteral("mark-read"));
    } catch (...) {
        co_return;
    }
    if (!guard)
        co_return;
    ref().invalidate(chatsProvider);
    // The unified inbox is updated just when the container already holds it, and then only this
    // chat's count is cleared.
    if (state::Container* c = ref().container(); c && c->contains(unifiedChatsProvider))
        ref().notifier(unifiedChatsProvider).clearUnread(key_.sessionId, key_.chatId);
}

// Rebuilds a thread from the raw page that the last successful load stored. A missing, empty or
// unparsable page gives none instead of an error.
QCoro::Task<std::optional<MessagesState>> readCachedThread(state::Ref, ThreadKey key)
{
    const std::optional<json::array> raw = WhatsappDiskCache::readThread(key.sessionId, key.chatId);
    if (!raw || raw->empty())
        co_return std::nullopt;
    try {
        MessagesState cached;
        cached.messages = applyReactions(applyProtocolMessages(parseMessagePage(*raw)));
        // The cached value offers no older pages, since paging needs the raw offset that a live
        // build sets.
        cached.hasMore = false;
        co_return cached;
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace qm
