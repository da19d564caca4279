#pragma once

// A board's knowledge base: its entries (title, Markdown body, tags) with
// their picture attachments, and the retrieval search over both. One keyed
// notifier per board holds the entries; every change that succeeds reads the
// list again.

#include "core/models/knowledge_records.h"
#include "framework/state/providers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>

namespace qm::knowledge {

// The entry body of a create and a change:
// {"funnel_knowledge_entry": {"title", "body_markdown", "tags": [...]}}.
boost::json::object entryEnvelope(const QString& title, const QString& body, const QStringList& tags);

// The reason an attachment was refused, from the answer's body: its "error"
// when not null, else an "errors" list joined with ", ", else the values of
// an "errors" object (a list value giving each of its items), joined with
// ", "; none for any other body.
std::optional<QString> assetError(const boost::json::value& body);

// The text a search failure shows for the server's error code: a board
// without its embedding service key asks for it; a failure of the embedding
// service or of the vector store gives the server's message or "Error del
// servicio de búsqueda"; any other code gives the message or the code.
QString friendlySearchError(const QString& code, const std::optional<QString>& message);

class KnowledgeEntriesNotifier : public state::AsyncNotifier<QList<KnowledgeEntry>> {
public:
    explicit KnowledgeEntriesNotifier(QString boardId) : boardId_(std::move(boardId)) {}

    // GET the board's entries; 200 only, else "Failed to load knowledge entries".
    QCoro::Task<QList<KnowledgeEntry>> build() override;

    // 201 only; a refusal fails with its "errors" joined with ", ", else
    // "Failed to create entry".
    QCoro::Task<void> createEntry(QString title, QString body, QStringList tags);
    // 200 only; as above with "Failed to update entry".
    QCoro::Task<void> updateEntry(QString entryId, QString title, QString body, QStringList tags);
    // The entry leaves the held list at once. 204 or 200; a refusal fails
    // with "Failed to delete entry" and the list is read again, a request
    // that does not reach the server puts the entry back where it was.
    QCoro::Task<void> deleteEntry(QString entryId);
    // 200, 201 or 202 (accepted to index later); else "Failed to reindex entry".
    QCoro::Task<void> reindexEntry(QString entryId);

    // The picture streamed from `filePath` as "funnel_knowledge_asset[file]"
    // under its own file name, with the description trimmed as
    // "funnel_knowledge_asset[manual_description]" when it is not blank.
    // 201 only; a refusal, a server failure or no connection fails with
    // `assetError` of the answer or "Error al subir el adjunto". A file that
    // cannot be read fails before anything is sent.
    QCoro::Task<void> uploadAsset(QString entryId, QString filePath, std::optional<QString> description);
    // 200 only; the description is sent trimmed, also when empty. Failures
    // as for the upload, with "Error al actualizar el adjunto".
    QCoro::Task<void> updateAssetCaption(QString entryId, QString assetId, QString description);
    // 204 or 200; else "Error al eliminar el adjunto".
    QCoro::Task<void> deleteAsset(QString entryId, QString assetId);

    // The best fragments and attachments for `query` (sent as given), at most
    // 8, in the server's order. An answer carrying "error" fails with
    // `friendlySearchError`, whatever its status; any other failure with
    // "Error al buscar en la base de conocimiento". Changes nothing held.
    QCoro::Task<QList<KnowledgeSearchResult>> searchKnowledge(QString query);

    const QString& boardId() const { return boardId_; }

private:
    QString entryPath(const QString& entryId, const char* rest = ".json") const;

    QString boardId_;
};

extern const state::AsyncNotifierProviderFamily<KnowledgeEntriesNotifier, QString> knowledgeEntriesProvider;

} // namespace qm::knowledge
