#pragma once

// The boards' knowledge bases: entries cut into fragments for the search, and
// their picture attachments (stored in the upload store, served back from a
// public address).

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::demo {

class State;

struct KnowledgeAssetRec {
    QString id, kind = QStringLiteral("image"), mimeType, storedName;
    qint64 fileSize = 0;
    std::optional<QString> description;
    QDateTime indexedAt;
};

struct KnowledgeEntryRec {
    QString id, boardId, title, body;
    QStringList tags;
    std::optional<QDateTime> indexedAt;  // none: never indexed (no fragments)
    QDateTime updatedAt;
    std::vector<KnowledgeAssetRec> assets;
};

struct KnowledgeData {
    std::vector<KnowledgeEntryRec> entries;  // oldest first
    QStringList boardsWithoutSearch;          // boards with no key for the embedding service
};

// The fragments the search scores: the body's paragraphs (blank lines apart),
// each cut to at most 60 words. An entry that was never indexed has none.
QStringList knowledgeFragments(const KnowledgeEntryRec& entry);

// A few entries on the first workspace's boards; the second board has no
// search key.
void applyKnowledgeSeed(State& state);

} // namespace qm::demo
