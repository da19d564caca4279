/*
 * Builds knowledge entries, their assets and search hits from JSON maps through a JsonReader, and
 * formats a hit's score for display. An entry hands its "assets" list to the reader with
 * KnowledgeAsset as the record type, so each level reads its own keys.
 */
#include "core/models/knowledge_records.h"

#include "core/models/json_reader.h"

#include <algorithm>
#include <cmath>

namespace qm {

KnowledgeAsset KnowledgeAsset::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "KnowledgeAsset");
    KnowledgeAsset a;
    a.id = r.recordId();
    // The member's initial value is passed as the second argument, so the default "image" is
    // spelled only in the header.
    a.kind = r.text("kind", a.kind);
    a.fileSize = r.wholeOrNone("file_size");
    a.description = r.textOrNone("description");
    a.publicUrl = r.textOrNone("public_url");
    (void)r.textOrNone("mime_type");
    return a;
}

KnowledgeEntry KnowledgeEntry::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "KnowledgeEntry");
    KnowledgeEntry e;
    e.id = r.recordId();
    e.title = r.text("title");
    e.bodyMarkdown = r.text("body_markdown");
    e.tags = r.textListIfList("tags");
    e.chunkCount = r.whole("chunk_count", 0);
    e.indexedAt = r.lenientDate("indexed_at");
    e.assets = r.recordListIfList<KnowledgeAsset>("assets");
    return e;
}

KnowledgeSearchResult KnowledgeSearchResult::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "KnowledgeSearchResult");
    KnowledgeSearchResult s;
    s.kind = r.text("kind", s.kind);
    s.score = r.real("score");
    // kind has to be set before this line because isAsset() reads it: "asset" takes the title from
    // "entry_title", "chunk" from "title".
    s.title = r.text(s.isAsset() ? "entry_title" : "title");
    s.text = r.textOrNone("text");
    s.assetKind = r.textOrNone("asset_kind");
    s.description = r.textOrNone("description");
    s.publicUrl = r.textOrNone("public_url");
    s.mimeType = r.textOrNone("mime_type");
    (void)r.textOrNone("entry_id");
    return s;
}

QString KnowledgeSearchResult::scorePct() const
{
    // std::round rounds halves away from zero. A relevance is 0 to 1, so the
    // percent is held to 0..100: a score of 1e300, infinity or NaN (0) never
    // becomes an integer out of range.
    const double percent = std::isnan(score) ? 0.0 : std::clamp(std::round(score * 100.0), 0.0, 100.0);
    // A score of 0.456 shows as "46%", and 1.7 is held to "100%". The cast relies on the clamp
    // above, since converting an out-of-range double to an integer is undefined.
    return QString::number(static_cast<qint64>(percent)) + QLatin1Char('%');
}

} // namespace qm
