#pragma once

#include "http.h"
#include "state.h"

#include <QMap>
#include <QSet>

#include <optional>

namespace qm::demo {

class Auth;
class StreamSigner;
class UploadStore;
class Faults;

// Everything a handler sees of one request: the request, the state, the signed-in
// user and workspace, the path parameters, and the changes to announce once the
// request has succeeded (board change notices and new notifications).
class Context {
public:
    Context(const HttpRequest& request, State& state, Auth& auth, const StreamSigner& signer, UploadStore& uploads,
            QString baseUrl);

    const HttpRequest& request;
    State& state;
    Auth& auth;
    const StreamSigner& signer;
    UploadStore& uploads;
    const QString baseUrl;
    Faults* faults = nullptr; // forced answers; set only on a server with test controls

    QMap<QString, QString> params;
    QString sessionId;
    const UserRec* user = nullptr;
    const WorkspaceRec* workspace = nullptr;

    QString param(const QString& name) const { return params.value(name); }
    // The body as JSON; malformed JSON or another top-level value than an object is a 422.
    const json::object& body();

    // Lookups scoped to the workspace and the user's rights: 404 when the record
    // is not in the workspace, 403 when the user may not see (or, for edit, change) it.
    BoardRec& board(const QString& id);
    BoardRec& editableBoard(const QString& id); // admin or editor
    BoardRec& adminBoard(const QString& id);    // admin
    ColumnRec& column(const BoardRec& board, const QString& columnId);
    ColumnRec& editableColumn(const QString& columnId); // via its board; admin or editor
    CardRec& card(const QString& id);
    CardRec& editableCard(const QString& columnId, const QString& cardId);
    QString role(const BoardRec& board) const;

    // Effects, applied only when the handler returns normally.
    void boardChanged(const QString& boardId) { changedBoards.insert(boardId); }
    void notify(const QString& userId, const QString& kind, const QString& message, const CardRec* card);

    QSet<QString> changedBoards;
    std::vector<NotificationRec> newNotifications;
    // Notices for a WhatsApp line's chats channel: the line's session id and the message.
    std::vector<std::pair<QString, json::object>> whatsappNotices;

private:
    std::optional<json::value> body_;
};

} // namespace qm::demo
