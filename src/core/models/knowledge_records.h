#pragma once

// A board's knowledge base: entries with their assets, and the scored hits of
// a retrieval search.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

// A file attached to an entry.
struct KnowledgeAsset {
    QString id = {};                       // record id
    QString kind = QStringLiteral("image");
    std::optional<qint64> fileSize = {};   // bytes
    std::optional<QString> description = {};
    std::optional<QString> publicUrl = {};

    static KnowledgeAsset fromJson(const boost::json::object& map);
    bool isImage() const { return kind == QLatin1String("image"); }
};

struct KnowledgeEntry {
    QString id = {};                       // record id
    QString title = {};
    QString bodyMarkdown = {};
    QStringList tags = {};
    qint64 chunkCount = 0;                 // pieces indexed for retrieval
    std::optional<QDateTime> indexedAt = {};   // none until indexed
    QList<KnowledgeAsset> assets = {};

    static KnowledgeEntry fromJson(const boost::json::object& map);
};

// One hit of a retrieval search.
struct KnowledgeSearchResult {
    QString kind = QStringLiteral("chunk");  // "asset" for a file hit
    double score = 0.0;                    // relevance from 0 to 1
    QString title = {};                    // "entry_title" for an asset hit, else "title"
    std::optional<QString> text = {};      // the matching passage
    std::optional<QString> assetKind = {};
    std::optional<QString> description = {};
    std::optional<QString> publicUrl = {};
    std::optional<QString> mimeType = {};

    static KnowledgeSearchResult fromJson(const boost::json::object& map);
    bool isAsset() const { return kind == QLatin1String("asset"); }
    // score × 100 rounded half away from zero, held to 0..100, then "%".
    QString scorePct() const;
};

} // namespace qm
