#pragma once

#include "json_util.h"
#include "state.h"
#include "stream_signer.h"

namespace qm::demo {

// The JSON shapes of the records as the client reads them: keys, integer versus
// real numbers, texts for every id, null for what is not set.

json::object userJson(const UserRec& user, const QString& role = {});
json::object workspaceJson(const State& state, const WorkspaceRec& ws, const QString& userId);
json::object labelJson(const LabelRec& label);
json::object membershipJson(const State& state, const MembershipRec& m);
json::object whatsappSessionJson(const WhatsappSessionRec& s, bool member);
json::object whatsappLinkJson(State& state, const WhatsappLinkRec& link);
json::object rotationJson(const State& state, const BoardRec& board);
json::object notificationJson(const NotificationRec& n);
json::object cardJson(State& state, const CardRec& card);
json::object columnJson(State& state, const ColumnRec& column, bool withCards);
json::object archivedColumnJson(const ColumnRec& column);
// The board; with its columns and their cards when withColumns is true (the
// board's own address), without them for the board list.
json::object boardJson(State& state, const BoardRec& board, const QString& userId, const StreamSigner& signer,
                       bool withColumns);
// What a column asks for before a card may enter it; none when it asks nothing.
std::optional<json::object> requirementJson(const BoardRec& board, const ColumnRec& column);
const CardPropertyRec* requiredProperty(const BoardRec& board, const ColumnRec& column);

// The role of a user in a board: the membership's role, "admin" for a workspace
// admin who is no member, empty when the user may not see the board.
QString boardRole(const State& state, const BoardRec& board, const QString& userId);

} // namespace qm::demo
