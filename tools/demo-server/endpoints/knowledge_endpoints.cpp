// A board's knowledge base: entries with their fragments and picture
// attachments, re-indexing, and a search that scores fragments and
// attachment descriptions by the words they share with the query.
#include "endpoints.h"
#include "multipart.h"
#include "uploads.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qm::demo {

namespace {

constexpr qsizetype kMaxPicture = 10 * 1024 * 1024;
// Form field names with the record's name as prefix; uploadAsset compares them exactly, so the
// client must send them as written.
const char* const kFilePart = "funnel_knowledge_asset[file]";
const char* const kDescriptionPart = "funnel_knowledge_asset[manual_description]";

QString publicUrl(const Context& ctx, const KnowledgeAssetRec& a)
{
    // The path must agree with the "/knowledge_files/:name" route, which publicFile answers by
    // looking up this stored name.
    return ctx.baseUrl + QStringLiteral("/knowledge_files/") + a.storedName;
}

json::object assetJson(const Context& ctx, const KnowledgeAssetRec& a)
{
    return json::object{{"id", js(a.id)},
                        {"kind", js(a.kind)},
                        {"mime_type", js(a.mimeType)},
                        {"file_size", a.fileSize},
                        {"description", jsOrNull(a.description)},
                        {"public_url", js(publicUrl(ctx, a))},
                        {"indexed_at", js(isoTime(a.indexedAt))}};
}

// The number of fragments is worked out from the entry at each call, with the same function search
// uses, so it follows every change of the text.
json::object entryJson(const Context& ctx, const KnowledgeEntryRec& e)
{
    json::array assets;
    for (const KnowledgeAssetRec& a : e.assets)
        assets.push_back(assetJson(ctx, a));
    return json::object{{"id", js(e.id)},
                        {"title", js(e.title)},
                        {"body_markdown", js(e.body)},
                        {"tags", jsList(e.tags)},
                        {"chunk_count", qint64(knowledgeFragments(e).size())},
                        {"indexed_at", isoOrNull(e.indexedAt)},
                        {"updated_at", js(isoTime(e.updatedAt))},
                        {"assets", std::move(assets)}};
}

// The entry must belong to the board in the path; an id from another board ends in the same 404 as
// an unknown one. The reference leads into the entries vector, so it must not be used after
// entries are added or removed.
KnowledgeEntryRec& entry(Context& ctx, const BoardRec& board)
{
    const QString id = ctx.param(QStringLiteral("entry"));
    for (auto& e : ctx.state.knowledge.entries)
        if (e.id == id && e.boardId == board.id)
            return e;
    throw notFound();
}

// Title, body and tags of a create or a change; both texts are required.
void readEntry(Context& ctx, KnowledgeEntryRec& e)
{
    const json::object& o = requireObject(ctx.body(), "funnel_knowledge_entry");
    e.title = optionalString(o, "title").value_or(QString()).trimmed();
    e.body = optionalString(o, "body_markdown").value_or(QString()).trimmed();
    // A missing list counts as an empty one, so a change must send every tag it wants to keep.
    e.tags = optionalStringList(o, "tags").value_or(QStringList());
    // Both texts are checked before answering, so a single 422 can name both problems.
    QStringList errors;
    if (e.title.isEmpty())
        errors << QStringLiteral("Title can't be blank");
    if (e.body.isEmpty())
        errors << QStringLiteral("Body markdown can't be blank");
    if (!errors.isEmpty())
        throw HttpError(422, json::object{{"errors", jsList(errors)}});
    // emplace returns the value it stored, so both times are set from one reading of the clock and
    // are equal.
    e.updatedAt = e.indexedAt.emplace(QDateTime::currentDateTimeUtc());
}

HttpResponse list(Context& ctx)
{
    const BoardRec& board = ctx.board(ctx.param(QStringLiteral("id")));
    json::array out;
    for (const auto& e : ctx.state.knowledge.entries)
        if (e.boardId == board.id)
            out.push_back(entryJson(ctx, e));
    return HttpResponse::json(200, out);
}

HttpResponse create(Context& ctx)
{
    const BoardRec& board = ctx.editableBoard(ctx.param(QStringLiteral("id")));
    KnowledgeEntryRec e;
    e.id = ctx.state.newId(QStringLiteral("ke"));
    e.boardId = board.id;
    // Reading comes before adding, so a refused entry never reaches the list.
    readEntry(ctx, e);
    ctx.state.knowledge.entries.push_back(e);
    return HttpResponse::json(201, entryJson(ctx, e));
}

HttpResponse update(Context& ctx)
{
    KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    readEntry(ctx, e);
    return HttpResponse::json(200, entryJson(ctx, e));
}

HttpResponse removeEntry(Context& ctx)
{
    const KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    auto& all = ctx.state.knowledge.entries;
    // The entry is found again by its address, since entry() returned a reference to the element
    // itself and not a copy. After the erase `e` must not be used.
    all.erase(std::find_if(all.begin(), all.end(), [&](const KnowledgeEntryRec& x) { return &x == &e; }));
    return HttpResponse::noContent();
}

// Accepted to index later; the demo indexes at once.
HttpResponse reindex(Context& ctx)
{
    KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    e.indexedAt = QDateTime::currentDateTimeUtc();
    // The attachments take over the entry's time, so the whole entry shows one moment of indexing.
    for (auto& a : e.assets)
        a.indexedAt = *e.indexedAt;
    return HttpResponse::json(202, json::object{{"status", "queued"}});
}

// The picture type its first bytes announce; empty for anything else.
QString pictureType(const QByteArray& data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("image/png");
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // A WebP file is a RIFF container: four bytes of "RIFF", four of size, then "WEBP" at offset
    // 8. That is why at least 12 bytes are needed.
    if (data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return {};
}

// The checks run from the size of the request to the parts, the content and the store. The
// attachment is recorded only after the file is stored, so a failure at any of these steps leaves
// the entry as it was.
HttpResponse uploadAsset(Context& ctx)
{
    KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    // The limit applies to the whole request body; the extra 64 KiB leave room for the multipart
    // boundaries, the part headers and the description.
    if (ctx.request.body.size() > kMaxPicture + 64 * 1024)
        throw errorAnswer(413, QStringLiteral("El archivo supera los 10 MB"));
    const MultipartPart* file = nullptr;
    std::optional<QString> description;
    // `file` points into this list, so the list has to live until the picture has been stored and
    // measured.
    const auto parts = multipart(ctx.request.header("Content-Type"), ctx.request.body);
    // When a part is repeated the last one wins. A blank description is passed over, which leaves
    // the default text below to apply.
    for (const MultipartPart& p : parts) {
        if (p.name == kFilePart)
            file = &p;
        else if (p.name == kDescriptionPart && !QString::fromUtf8(p.data).trimmed().isEmpty())
            description = QString::fromUtf8(p.data).trimmed();
    }
    const auto refuse = [](const char* field, const QString& why) {
        return HttpError(422, json::object{{"errors", json::object{{field, jsList({why})}}}});
    };
    if (!file || file->data.isEmpty())
        throw refuse("file", QStringLiteral("can't be blank"));
    // The type comes from the bytes alone; the type the client declares for the part is not
    // consulted.
    const QString type = pictureType(file->data);
    if (type.isEmpty())
        throw refuse("file", QStringLiteral("must be a picture (PNG, JPEG, GIF or WebP)"));
    const auto stored = ctx.uploads.store(file->data, type.toLatin1(), QString::fromUtf8(file->fileName));
    if (!stored)
        throw errorAnswer(500, QStringLiteral("The file could not be stored"));
    KnowledgeAssetRec a;
    a.id = ctx.state.newId(QStringLiteral("ka"));
    a.mimeType = type;
    a.storedName = *stored;
    a.fileSize = file->data.size();
    // Without the user's words the server describes the picture itself.
    a.description = description ? description : std::optional<QString>(QStringLiteral("Imagen adjunta a «%1»").arg(e.title));
    a.indexedAt = QDateTime::currentDateTimeUtc();
    e.assets.push_back(a);
    return HttpResponse::json(201, assetJson(ctx, a));
}

// Looks only among the attachments of the given entry, so an id from another entry is a 404. The
// reference is valid until that entry's attachments are added to or removed.
KnowledgeAssetRec& asset(Context& ctx, KnowledgeEntryRec& e)
{
    const QString id = ctx.param(QStringLiteral("asset"));
    for (auto& a : e.assets)
        if (a.id == id)
            return a;
    throw notFound();
}

HttpResponse updateAsset(Context& ctx)
{
    KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    KnowledgeAssetRec& a = asset(ctx, e);
    const json::object& o = requireObject(ctx.body(), "funnel_knowledge_asset");
    const QString text = optionalString(o, "manual_description").value_or(QString()).trimmed();
    // The length is measured after trimming, and the check comes before the assignment, so a text
    // that is too long leaves the old description in place.
    if (text.size() > 2000)
        throw HttpError(422, json::object{{"errors", json::object{{"manual_description",
                                                                   jsList({QStringLiteral("is too long")})}}}});
    // An empty text clears the description instead of restoring the default one. The search then
    // has no words to match for this attachment.
    a.description = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    a.indexedAt = QDateTime::currentDateTimeUtc();
    return HttpResponse::json(200, assetJson(ctx, a));
}

HttpResponse deleteAsset(Context& ctx)
{
    KnowledgeEntryRec& e = entry(ctx, ctx.editableBoard(ctx.param(QStringLiteral("id"))));
    const KnowledgeAssetRec& a = asset(ctx, e);
    // Found by address, as in removeEntry; `a` is no longer valid after this line.
    e.assets.erase(std::find_if(e.assets.begin(), e.assets.end(), [&](const KnowledgeAssetRec& x) { return &x == &a; }));
    return HttpResponse::noContent();
}

// The words of a text as the search compares them: lower case, without
// accents, three letters or more.
QSet<QString> wordsOf(const QString& text)
{
    // Decomposition turns an accented letter into a base letter and a mark, and the marks are
    // dropped. "Señal de búsqueda" gives "senal" and "busqueda"; "de" is too short. Digits count
    // as word characters, and a repeated word is kept once because the result is a set.
    QString folded;
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c.toLower();
    static const QRegularExpression split(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QSet<QString> out;
    for (const QString& w : folded.split(split, Qt::SkipEmptyParts))
        if (w.size() >= 3)
            out.insert(w);
    return out;
}

// The share of the query's words found in the text, from 0 to 1 with four decimals: 2 of 3 words
// give 0.6667. The length of the text plays no part. An empty query scores 0, which also avoids
// dividing by zero.
double overlap(const QSet<QString>& query, const QString& text)
{
    if (query.isEmpty())
        return 0;
    const QSet<QString> words = wordsOf(text);
    qsizetype shared = 0;
    for (const QString& w : query)
        shared += words.contains(w) ? 1 : 0;
    return std::round(10000.0 * double(shared) / double(query.size())) / 10000.0;
}

HttpResponse search(Context& ctx)
{
    const BoardRec& board = ctx.board(ctx.param(QStringLiteral("id")));
    if (ctx.state.knowledge.boardsWithoutSearch.contains(board.id))
        throw HttpError(422, json::object{{"error", "voyage_api_key_missing"},
                                          {"message", "This board has no Voyage API key"}});
    const json::object& o = ctx.body();
    const QString query = optionalString(o, "query").value_or(QString()).trimmed();
    if (query.isEmpty())
        throw HttpError(422, json::object{{"error", "query_missing"}, {"message", "La consulta está vacía"}});
    // Without "k" up to 8 results are returned; values outside 1 to 50 are pulled to the nearest
    // bound instead of being refused.
    const qint64 k = std::clamp<qint64>(optionalInt(o, "k").value_or(8), 1, 50);
    // A query made only of words shorter than three letters passes the check above but leaves this
    // set empty, so the answer is an empty list.
    const QSet<QString> words = wordsOf(query);
    std::vector<std::pair<double, json::object>> hits;
    for (const auto& e : ctx.state.knowledge.entries) {
        if (e.boardId != board.id)
            continue;
        // The title is scored along with each fragment, so a query word in the title makes every
        // fragment of that entry a hit.
        for (const QString& fragment : knowledgeFragments(e))
            if (const double score = overlap(words, e.title + QLatin1Char(' ') + fragment); score > 0)
                hits.push_back({score, json::object{{"kind", "chunk"}, {"score", score}, {"entry_id", js(e.id)},
                                                    {"title", js(e.title)}, {"text", js(fragment)}}});
        for (const auto& a : e.assets)
            if (const double score = overlap(words, a.description.value_or(QString())); score > 0)
                hits.push_back({score, json::object{{"kind", "asset"}, {"score", score}, {"entry_id", js(e.id)},
                                                    {"entry_title", js(e.title)}, {"asset_kind", js(a.kind)},
                                                    {"description", jsOrNull(a.description)},
                                                    {"public_url", js(publicUrl(ctx, a))},
                                                    {"mime_type", js(a.mimeType)}}});
    }
    // Stable, so hits with equal scores keep the order they were found in: entry by entry, with an
    // entry's fragments before its attachments.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    json::array results;
    for (qsizetype i = 0; i < qsizetype(hits.size()) && i < k; ++i)
        results.push_back(hits[size_t(i)].second);
    return HttpResponse::json(200, json::object{{"query", js(query)}, {"results", std::move(results)}});
}

// The attachments' public addresses: no session needed, only names of
// knowledge attachments are served.
HttpResponse publicFile(Context& ctx)
{
    const QString name = ctx.param(QStringLiteral("name"));
    const KnowledgeAssetRec* found = nullptr;
    // The name must belong to an attachment on record; a file in the upload store that no
    // knowledge entry refers to is answered with 404.
    for (const auto& e : ctx.state.knowledge.entries)
        for (const auto& a : e.assets)
            if (a.storedName == name)
                found = &a;
    if (!found)
        throw notFound();
    // The last argument is false, so the file is not marked as one to save.
    return storedFileAnswer(ctx, name, false);
}

} // namespace

void addKnowledgeEndpoints(Router& router)
{
    // The path parameters "entry" and "asset" are the keys that entry() and asset() read, so
    // routes and lookups must use the same names. Listing and searching go through ctx.board,
    // while the handlers that change something ask for ctx.editableBoard.
    const QString entries = QStringLiteral("/boards/:id/knowledge_entries");
    router.add(QStringLiteral("GET"), entries + QStringLiteral(".json"), Access::Workspace, list);
    router.add(QStringLiteral("POST"), entries + QStringLiteral(".json"), Access::Workspace, create);
    router.add(QStringLiteral("PATCH"), entries + QStringLiteral("/:entry.json"), Access::Workspace, update);
    router.add(QStringLiteral("DELETE"), entries + QStringLiteral("/:entry.json"), Access::Workspace, removeEntry);
    router.add(QStringLiteral("POST"), entries + QStringLiteral("/:entry/reindex.json"), Access::Workspace, reindex);
    router.add(QStringLiteral("POST"), entries + QStringLiteral("/:entry/assets.json"), Access::Workspace, uploadAsset);
    router.add(QStringLiteral("PATCH"), entries + QStringLiteral("/:entry/assets/:asset.json"), Access::Workspace,
               updateAsset);
    router.add(QStringLiteral("DELETE"), entries + QStringLiteral("/:entry/assets/:asset.json"), Access::Workspace,
               deleteAsset);
    router.add(QStringLiteral("POST"), QStringLiteral("/boards/:id/knowledge_search.json"), Access::Workspace, search);
    router.add(QStringLiteral("GET"), QStringLiteral("/knowledge_files/:name"), Access::Public, publicFile);
}

} // namespace qm::demo
