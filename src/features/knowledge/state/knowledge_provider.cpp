/*
 * Carries a board's knowledge entries between the server and the held list. Each change sends its
 * request through the shared ApiClient, checks the status and throws when the server refuses. On
 * success it invalidates the notifier instead of patching the list, so build() reads the server's
 * version again; deleteEntry alone also edits the held list before it asks. Each change takes its
 * guard before the request and tests it afterwards, before touching ref() to reload. The search
 * uses the same client but leaves the held list as it is.
 */
#include "features/knowledge/state/knowledge_provider.h"

#include "core/api_client.h"
#include "core/api_error.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/record_list.h"
#include "features/cards/widgets/editor_images.h"

#include <QFile>

#include <boost/json/array.hpp>

namespace qm::knowledge {

const state::AsyncNotifierProviderFamily<KnowledgeEntriesNotifier, QString> knowledgeEntriesProvider{
    QStringLiteral("knowledgeEntriesProvider")};

namespace {

const QString kUploadFailed = QStringLiteral("Error al subir el adjunto");
const QString kCaptionFailed = QStringLiteral("Error al actualizar el adjunto");
const QString kSearchFailed = QStringLiteral("Error al buscar en la base de conocimiento");

QString joined(const QStringList& parts)
{
    return parts.join(QStringLiteral(", "));
}

// The message of a refused create or change: its "errors" list joined, or
// `fallback`. A body that is not a map, or "errors" that is not a list, is a
// malformed answer.
QString entryRefusal(const ApiResponse& response, const QString& fallback)
{
    const auto* body = response.json.if_object();
    if (!body)
        throw RecordParseError("a refused entry: expected a map");
    const auto* errors = body->if_contains("errors");
    if (!errors || errors->is_null())
        return fallback;
    const auto* list = errors->if_array();
    if (!list)
        throw RecordParseError("a refused entry: \"errors\" is not a list");
    // The items keep the server's order: {"errors": ["a", "b"]} gives "a, b".
    QStringList parts;
    for (const auto& item : *list)
        parts << jsonTextForm(item);
    return joined(parts);
}

bool isOneOf(int status, std::initializer_list<int> statuses)
{
    return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

// An attachment request's answer as this feature reads it: refusals and the
// client's failures (a 500, no connection) alike end in `fallback` or the
// reason the server gave.
QCoro::Task<void> assetRequest(QCoro::Task<ApiResponse> request, int success, QString fallback)
{
    // The caller hands over a request that has not been awaited yet; awaiting it inside the try is
    // what lets an ApiFailure become an AppException with a text to show. Exceptions of other
    // types pass through unchanged.
    ApiResponse response;
    try {
        response = co_await std::move(request);
    } catch (const ApiFailure& failure) {
        // A failure without an answer, such as a lost connection, has no body to read and takes
        // the fallback at once. With an answer, the body is searched for a reason first, just as
        // for a refusal below.
        const auto& answer = failure.response();
        throw AppException(answer ? assetError(answer->json).value_or(fallback) : fallback);
    }
    if (response.status != success)
        throw AppException(assetError(response.json).value_or(fallback));
}

// Turns the "error" code of a search answer into the text to show. It gives none when the body is
// not a map or "error" is missing or null, which searchKnowledge reads as "no error was named",
// both for a failed request and for an ordinary answer.
std::optional<QString> searchError(const boost::json::value& body)
{
    const auto* map = body.if_object();
    const auto* error = map ? map->if_contains("error") : nullptr;
    if (!error || error->is_null())
        return std::nullopt;
    // The map is not null here, since an error was found in it. A null "message" counts as absent,
    // so that friendlySearchError chooses its own text.
    const auto* message = map->if_contains("message");
    return friendlySearchError(jsonTextForm(*error), message && !message->is_null()
                                                         ? std::optional<QString>(jsonTextForm(*message))
                                                         : std::nullopt);
}

} // namespace

// Creating and updating share this body, so a change sends title, text and tags together, not just
// the field that differs. Without tags, "tags" goes out as an empty list rather than being left
// out.
boost::json::object entryEnvelope(const QString& title, const QString& body, const QStringList& tags)
{
    boost::json::array tagList;
    for (const QString& tag : tags)
        tagList.push_back(jsonText(tag));
    boost::json::object entry;
    entry["title"] = jsonText(title);
    entry["body_markdown"] = jsonText(body);
    entry["tags"] = std::move(tagList);
    boost::json::object envelope;
    envelope["funnel_knowledge_entry"] = std::move(entry);
    return envelope;
}

std::optional<QString> assetError(const boost::json::value& body)
{
    const auto* map = body.if_object();
    if (!map)
        return std::nullopt;
    // A reason under "error" wins, even when the body carries "errors" as well.
    if (const auto* error = map->if_contains("error"); error && !error->is_null())
        return jsonTextForm(*error);
    const auto* errors = map->if_contains("errors");
    if (!errors)
        return std::nullopt;
    QStringList parts;
    if (const auto* list = errors->if_array()) {
        for (const auto& item : *list)
            parts << jsonTextForm(item);
    } else if (const auto* fields = errors->if_object()) {
        // The field names are dropped and only the values kept: {"errors": {"file": ["a", "b"],
        // "base": "c"}} gives the parts a, b and c.
        for (const auto& [key, value] : *fields) {
            if (const auto* items = value.if_array())
                for (const auto& item : *items)
                    parts << jsonTextForm(item);
            else
                parts << jsonTextForm(value);
        }
    }
    // An empty "errors", or one that is neither a list nor a map, gives no reason, so the caller's
    // fallback appears instead of a blank message.
    if (parts.isEmpty())
        return std::nullopt;
    return joined(parts);
}

QString friendlySearchError(const QString& code, const std::optional<QString>& message)
{
    // This code has its own instruction for the user, so the server's message is ignored even when
    // there is one.
    if (code == QLatin1String("voyage_api_key_missing"))
        return QStringLiteral("Configura la API key de Voyage en este tablero para usar la búsqueda");
    if (code == QLatin1String("voyage_error") || code == QLatin1String("qdrant_error"))
        return message.value_or(QStringLiteral("Error del servicio de búsqueda"));
    // Without a message the code itself is shown: "other_code" gives "other_code", while
    // "qdrant_error" above gives the general service text.
    return message.value_or(code);
}

// Builds the address of one entry or of something below it. For board 3 and entry 7 the default
// `rest` gives /boards/3/knowledge_entries/7.json, and "/assets.json" gives
// /boards/3/knowledge_entries/7/assets.json.
QString KnowledgeEntriesNotifier::entryPath(const QString& entryId, const char* rest) const
{
    // `rest` is the path's own text, not an id: it goes in unencoded.
    return apiPath("/boards/", boardId_, "/knowledge_entries/", entryId) + QLatin1StringView(rest);
}

QCoro::Task<QList<KnowledgeEntry>> KnowledgeEntriesNotifier::build()
{
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/boards/", boardId_, "/knowledge_entries.json"));
    // The status is tested before the body, because a refusal need not carry a list and would
    // otherwise be reported as a malformed answer.
    if (response.status != 200)
        throw AppException(QStringLiteral("Failed to load knowledge entries"));
    const auto* list = response.json.if_array();
    if (!list)
        throw RecordParseError("knowledge entries: expected a list");
    co_return parseRecordList<KnowledgeEntry>(*list, "entries");
}

QCoro::Task<void> KnowledgeEntriesNotifier::createEntry(QString title, QString body, QStringList tags)
{
    // Taken before the wait and tested after it, so that a notifier that has gone in the meantime
    // is not touched. The entry has still been created then; only the reload is skipped.
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/boards/", boardId_, "/knowledge_entries.json"),
                                                    entryEnvelope(title, body, tags));
    if (response.status != 201)
        throw AppException(entryRefusal(response, QStringLiteral("Failed to create entry")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> KnowledgeEntriesNotifier::updateEntry(QString entryId, QString title, QString body, QStringList tags)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->patch(entryPath(entryId), entryEnvelope(title, body, tags));
    // Throwing here skips the invalidation, so a refused change leaves the held list as it was.
    if (response.status != 200)
        throw AppException(entryRefusal(response, QStringLiteral("Failed to update entry")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> KnowledgeEntriesNotifier::deleteEntry(QString entryId)
{
    const auto guard = this->guard();
    // Off the list at once, as the user asked; kept to put back.
    std::optional<KnowledgeEntry> removed;
    // Keeps the index at which the entry was found, for the catch block below. When no list is
    // held or the id is not in it, `removed` stays empty and the request is sent all the same.
    qsizetype at = 0;
    if (state().hasValue()) {
        QList<KnowledgeEntry> left = state().value();
        for (; at < left.size(); ++at)
            if (left[at].id == entryId) {
                // The loop must end after this, since `left` is moved away on the next line.
                removed = left.takeAt(at);
                setValue(std::move(left));
                break;
            }
    }
    ApiClient* api = ref().read(apiClientProvider);
    ApiResponse response;
    try {
        response = co_await api->del(entryPath(entryId));
    } catch (...) {
        // The server was not reached (or failed): the entry is still there.
        if (guard && removed && state().hasValue()) {
            // The list may have changed during the wait, so the entry goes into the present list,
            // not an old copy, and only when its id is missing there. The index is cut to the
            // length: an entry taken from index 4 goes to the end of a list that now holds 2.
            QList<KnowledgeEntry> back = state().value();
            const bool shown = std::any_of(back.cbegin(), back.cend(), [&](const auto& e) { return e.id == entryId; });
            if (!shown) {
                back.insert(std::min(at, back.size()), *removed);
                setValue(std::move(back));
            }
        }
        // The original exception goes on to the caller, who still has to report the failure.
        throw;
    }
    // Whatever the answer, the server's list is the truth again.
    if (guard)
        ref().invalidateSelf();
    // Tested after the invalidation, unlike in the other changes: the entry has already left the
    // held list, so a refused delete needs the new read to bring it back.
    if (!isOneOf(response.status, {204, 200}))
        throw AppException(QStringLiteral("Failed to delete entry"));
}

QCoro::Task<void> KnowledgeEntriesNotifier::reindexEntry(QString entryId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await api->post(entryPath(entryId, "/reindex.json"));
    if (!isOneOf(response.status, {200, 201, 202}))
        throw AppException(QStringLiteral("Failed to reindex entry"));
    // After a 202 the indexing may still be under way, so the list read now can show the entry's
    // earlier state.
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> KnowledgeEntriesNotifier::uploadAsset(QString entryId, QString filePath,
                                                        std::optional<QString> description)
{
    const auto guard = this->guard();
    {
        // Read before anything is sent: the file system's own reason otherwise.
        QFile file(filePath);
        // Opened only as a test and closed again at the end of this block; the request below is
        // given the path, not this handle.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot open file, path = '%1' (%2)")
                                         .arg(filePath, file.errorString())
                                         .toStdString());
    }
    QList<ApiMultipartPart> parts;
    ApiMultipartPart file;
    file.name = QStringLiteral("funnel_knowledge_asset[file]");
    file.fileName = cards::pickedFileName(filePath);
    file.filePath = filePath;
    parts << file;
    // A missing description and one of blanks only are treated alike: both trim to nothing and the
    // part is left out.
    const QString note = description.value_or(QString()).trimmed();
    if (!note.isEmpty())
        parts << ApiMultipartPart{QStringLiteral("funnel_knowledge_asset[manual_description]"), note.toUtf8(), {}, {}, {}};
    ApiClient* api = ref().read(apiClientProvider);
    co_await assetRequest(api->postMultipart(entryPath(entryId, "/assets.json"), std::move(parts)), 201,
                          kUploadFailed);
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> KnowledgeEntriesNotifier::updateAssetCaption(QString entryId, QString assetId, QString description)
{
    const auto guard = this->guard();
    boost::json::object asset;
    // Unlike the upload, an empty description is sent too, so the server is told that the text was
    // emptied.
    asset["manual_description"] = jsonText(description.trimmed());
    boost::json::object body;
    body["funnel_knowledge_asset"] = std::move(asset);
    ApiClient* api = ref().read(apiClientProvider);
    co_await assetRequest(api->patch(apiPath("/boards/", boardId_, "/knowledge_entries/", entryId, "/assets/", assetId,
                                             ".json"),
                                     std::move(body)),
                          200, kCaptionFailed);
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> KnowledgeEntriesNotifier::deleteAsset(QString entryId, QString assetId)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response =
        co_await api->del(apiPath("/boards/", boardId_, "/knowledge_entries/", entryId, "/assets/", assetId, ".json"));
    // This request does not go through assetRequest: a refusal gets the fixed text without the
    // server's reason, and an exception from the client reaches the caller as it is.
    if (!isOneOf(response.status, {204, 200}))
        throw AppException(QStringLiteral("Error al eliminar el adjunto"));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<QList<KnowledgeSearchResult>> KnowledgeEntriesNotifier::searchKnowledge(QString query)
{
    boost::json::object body;
    body["query"] = jsonText(query);
    body["k"] = 8;
    ApiClient* api = ref().read(apiClientProvider);
    ApiResponse response;
    try {
        response = co_await api->post(apiPath("/boards/", boardId_, "/knowledge_search.json"), std::move(body));
    } catch (const ApiFailure& failure) {
        const auto& answer = failure.response();
        throw AppException(answer ? searchError(answer->json).value_or(kSearchFailed) : kSearchFailed);
    }
    // An answer that names an error fails, even with status 200.
    if (const auto error = searchError(response.json))
        throw AppException(*error);
    // No error was named by this point, so a wrong status or a body that is not a map can only get
    // the general text.
    const auto* map = response.json.if_object();
    if (response.status != 200 || !map)
        throw AppException(kSearchFailed);
    const auto* results = map->if_contains("results");
    // An answer without a "results" list counts as a search that found nothing, not as a failure.
    if (!results || !results->is_array())
        co_return QList<KnowledgeSearchResult>();
    co_return parseRecordList<KnowledgeSearchResult>(results->get_array(), "results");
}

} // namespace qm::knowledge
