/*
 * Turns the records of the demo state into JSON objects, working out at each call what the records
 * do not store, such as subtask counts, hours per column and days in stage. Building runs from the
 * top down: a board builds its columns, a column its cards, and a card looks up its labels, users,
 * projects and related cards by id. Nothing here assigns to a record, even where the state is
 * taken by non-const reference. A reference that finds no record gives null, empty texts or a
 * left-out entry, depending on the field.
 */
#include "records_json.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qm::demo {

// The role is not part of the user record, so the caller supplies it. An empty one, which is the
// default, is written as null, as in a card's assigned users.
json::object userJson(const UserRec& user, const QString& role)
{
    json::object o{{"id", js(user.id)}, {"name", js(user.name)}, {"email", js(user.email)}};
    o["role"] = role.isEmpty() ? json::value(nullptr) : json::value(js(role));
    return o;
}

// The role is worked out for userId, so the same workspace gives different JSON to different
// users.
json::object workspaceJson(const State& state, const WorkspaceRec& ws, const QString& userId)
{
    return json::object{{"id", js(ws.id)},
                        {"slug", js(ws.slug)},
                        {"name", js(ws.name)},
                        {"role", js(state.workspaceRole(ws, userId))}};
}

json::object labelJson(const LabelRec& label)
{
    return json::object{{"id", js(label.id)}, {"name", js(label.name)}, {"color", js(label.color)}};
}

// The membership's role stands at the top level; the nested user's own role is null. When the user
// is not found, the nested object keeps the id and the same keys with empty texts, so a reader
// need not handle a missing user.
json::object membershipJson(const State& state, const MembershipRec& m)
{
    json::object o{{"id", js(m.id)}, {"role", js(m.role)}, {"qa_member", m.qaMember}};
    if (const UserRec* u = state.user(m.userId))
        o["user"] = userJson(*u);
    else
        o["user"] = json::object{{"id", js(m.userId)}, {"name", ""}, {"email", ""}, {"role", nullptr}};
    return o;
}

// Whether the user is a member is not in the session record; the caller decides it and passes it
// in.
json::object whatsappSessionJson(const WhatsappSessionRec& s, bool member)
{
    return json::object{{"id", js(s.id)},
                        {"session_id", js(s.sessionId)},
                        {"status", js(s.status)},
                        {"phone_number", jsOrNull(s.phoneNumber)},
                        {"project_name", jsOrNull(s.projectName)},
                        {"share_token", jsOrNull(s.shareToken)},
                        {"provider", js(s.provider)},
                        {"created_at", js(isoTime(s.createdAt))},
                        {"updated_at", js(isoTime(s.updatedAt))},
                        {"member", member}};
}

// The last three keys come from the linked session. When that session is not found they are absent
// altogether, not null.
json::object whatsappLinkJson(State& state, const WhatsappLinkRec& link)
{
    json::object o{{"id", js(link.id)}, {"whatsapp_session_id", js(link.whatsappSessionId)}};
    if (const WhatsappSessionRec* s = state.whatsappSession(link.whatsappSessionId)) {
        o["session_id"] = js(s->sessionId);
        o["phone_number"] = jsOrNull(s->phoneNumber);
        o["status"] = js(s->status);
    }
    return o;
}

// Lists the pool members in their stored order, then as candidates the board's members who are not
// in the pool. The two treat an unknown user differently: a pool entry stays, with null name and
// email, while a candidate is left out.
json::object rotationJson(const State& state, const BoardRec& board)
{
    json::array pool;
    // Counted here from 0 and not read from the record, so the positions have no gaps: three
    // entries give 0, 1 and 2.
    qint64 position = 0;
    QStringList inPool;
    for (const auto& m : board.rotation.pool) {
        const UserRec* u = state.user(m.userId);
        // Noted even when the user is not found, since the candidates below are filtered by id
        // alone.
        inPool << m.userId;
        pool.push_back(json::object{{"id", js(m.id)},
                                    {"user_id", js(m.userId)},
                                    {"name", u ? json::value(js(u->name)) : json::value(nullptr)},
                                    {"email", u ? json::value(js(u->email)) : json::value(nullptr)},
                                    {"position", position++},
                                    {"active", m.active},
                                    {"assigned_count", m.assignedCount}});
    }
    json::array candidates;
    for (const auto& m : board.memberships) {
        if (inPool.contains(m.userId))
            continue;
        if (const UserRec* u = state.user(m.userId))
            candidates.push_back(json::object{{"id", js(u->id)}, {"name", js(u->name)}, {"email", js(u->email)}});
    }
    return json::object{{"enabled", board.rotation.enabled},
                        {"strategy", js(board.rotation.strategy)},
                        {"strategies", json::array{"round_robin", "least_assigned"}},
                        {"pool", std::move(pool)},
                        {"candidates", std::move(candidates)}};
}

json::object notificationJson(const NotificationRec& n)
{
    return json::object{{"id", js(n.id)},
                        {"kind", js(n.kind)},
                        {"message", js(n.message)},
                        {"read_at", isoOrNull(n.readAt)},
                        {"actor_name", jsOrNull(n.actorName)},
                        {"notifiable_type", jsOrNull(n.notifiableType)},
                        {"notifiable_id", jsOrNull(n.notifiableId)},
                        {"card_url", jsOrNull(n.cardUrl)},
                        {"created_at", js(isoTime(n.createdAt))}};
}

// Null when the column names no key, names an empty one, or names one the board does not define.
// The pointer leads into board.cardProperties, so it is valid only while that list is unchanged.
const CardPropertyRec* requiredProperty(const BoardRec& board, const ColumnRec& column)
{
    if (!column.requiredPropertyKey || column.requiredPropertyKey->isEmpty())
        return nullptr;
    for (const auto& p : board.cardProperties)
        if (p.key == *column.requiredPropertyKey)
            return &p;
    return nullptr;
}

// Built on requiredProperty, so a key the board does not define counts as no requirement. Every
// kind except "select" is reported as free text, whether or not it has options.
std::optional<json::object> requirementJson(const BoardRec& board, const ColumnRec& column)
{
    const CardPropertyRec* p = requiredProperty(board, column);
    if (!p)
        return std::nullopt;
    return json::object{{"label", js(p->label)},
                        {"options", jsList(p->options)},
                        {"free_text", p->kind != QLatin1String("select")},
                        {"column_name", js(column.name)}};
}

namespace {

// The order follows ids, not the board's own label list, and an id without a label is skipped.
// Without a board the result is an empty array, so callers may pass a null pointer.
json::array labelsOf(const BoardRec* board, const QStringList& ids)
{
    json::array out;
    if (!board)
        return out;
    for (const QString& id : ids)
        for (const auto& l : board->labels)
            if (l.id == id)
                out.push_back(labelJson(l));
    return out;
}

// Keeps the order of ids and drops those without a user, so the result can be shorter than the
// input.
json::array usersOf(const State& state, const QStringList& ids)
{
    json::array out;
    for (const QString& id : ids)
        if (const UserRec* u = state.user(id))
            out.push_back(userJson(*u));
    return out;
}

// Counts whole seconds before dividing, so 5400 seconds give 1.5. The result is negative when to
// lies before from.
double hoursBetween(const QDateTime& from, const QDateTime& to) { return double(from.secsTo(to)) / 3600.0; }

} // namespace

// Board, column, creator and parent may each be null here, and every use below allows for that.
// Labels and the required property need the board; without it the card still comes out, with those
// fields empty or null.
json::object cardJson(State& state, const CardRec& card)
{
    BoardRec* board = state.board(card.boardId);
    ColumnRec* column = state.column(card.columnId);
    const UserRec* creator = state.user(card.creatorUserId);
    // Taken once, so that open stays and the days in stage are measured against the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();

    json::array children;
    qint64 subtaskTotal = 0, subtaskDone = 0;
    // Only direct children that are not archived count; a child's own children do not.
    for (const auto& child : state.cards) {
        if (child.parentCardId != card.id || child.archived)
            continue;
        const ColumnRec* cc = state.column(child.columnId);
        // A subtask is done when it sits in a closure column. One whose column is not found counts
        // towards the total but not as done, so three children with one in a closure column give 3
        // and 1.
        const bool done = cc && cc->closure;
        ++subtaskTotal;
        subtaskDone += done ? 1 : 0;
        children.push_back(json::object{{"id", js(child.id)},
                                        {"title", js(child.title)},
                                        {"estimation", jsOrNull(child.estimation)},
                                        {"column_id", js(child.columnId)},
                                        {"column_name", cc ? json::value(js(cc->name)) : json::value(nullptr)},
                                        {"column_closure", done},
                                        {"assigned_users", usersOf(state, child.assigneeIds)},
                                        {"labels", labelsOf(board, child.labelIds)},
                                        {"working_hours", nullptr},
                                        {"position", child.position},
                                        {"is_on_hold", child.onHold},
                                        {"created_at", js(isoTime(child.createdAt))}});
    }

    json::array history;
    double workingTotal = 0;
    // The hours per column name, working first and calendar second. A vector is searched instead
    // of using a map because the order of the entries matters for the summary below.
    std::vector<std::pair<QString, std::array<double, 2>>> perColumn; // in order of first stay
    for (auto it = card.stays.rbegin(); it != card.stays.rend(); ++it) { // newest first
        const StayRec& stay = *it;
        // A stay without an exit time is still running and counts up to now.
        const double calendar = hoursBetween(stay.enteredAt, stay.exitedAt.value_or(now));
        // A stay of 36 calendar hours therefore counts as 12 working hours, whatever the time of
        // day or the weekday.
        const double working = calendar / 3.0; // about eight working hours a day
        workingTotal += working;
        // Stays carry the column's name, so grouping goes by name. Two stays of 6 and 3 hours in
        // one column add up to 9 calendar and 3 working hours.
        auto entry = std::find_if(perColumn.begin(), perColumn.end(), [&](const auto& e) { return e.first == stay.columnName; });
        // insert may move the vector's storage, so its returned iterator replaces the old one
        // before it is used.
        if (entry == perColumn.end())
            entry = perColumn.insert(perColumn.end(), {stay.columnName, {0.0, 0.0}});
        entry->second[0] += working;
        entry->second[1] += calendar;
        history.push_back(json::object{{"id", js(stay.id)},
                                       {"column_name", js(stay.columnName)},
                                       {"entered_at", js(isoTime(stay.enteredAt))},
                                       {"exited_at", isoOrNull(stay.exitedAt)},
                                       {"is_on_hold", false},
                                       {"working_hours", working},
                                       {"calendar_hours", calendar},
                                       {"moved_by_user_name", js(stay.movedByUserName)}});
    }

    json::array comments;
    for (const auto& c : card.comments) {
        const UserRec* author = state.user(c.authorUserId);
        comments.push_back(json::object{{"id", js(c.id)},
                                        {"body", js(c.body)},
                                        {"author_name", author ? json::value(js(author->name)) : json::value(nullptr)},
                                        {"author_user_id", js(c.authorUserId)},
                                        {"visibility", js(c.visibility)},
                                        {"reporter_name", nullptr},
                                        {"can_be_public", true},
                                        {"created_at", js(isoTime(c.createdAt))},
                                        {"updated_at", js(isoTime(c.updatedAt))}});
    }

    json::object properties;
    for (const auto& [key, value] : card.properties)
        properties[js(key).c_str()] = js(value);

    // Three cases come out of this block. Without a requirement everything stays null. With a
    // requirement the card has not met, the rule carries the label and a null value. Once the
    // value is filled in, the rule carries it too and the outcome label and value are set.
    json::value columnRule = nullptr;
    json::value outcomeLabel = nullptr, outcomeValue = nullptr;
    if (board && column) {
        if (const CardPropertyRec* p = requiredProperty(*board, *column)) {
            // A missing property and one stored as empty text are treated alike, as not filled in.
            const auto it = card.properties.find(p->key);
            const QString value = it == card.properties.end() ? QString() : it->second;
            columnRule = json::object{{"label", js(p->label)}, {"value", value.isEmpty() ? json::value(nullptr) : json::value(js(value))}};
            if (!value.isEmpty()) {
                outcomeLabel = js(p->label);
                outcomeValue = js(value);
            }
        }
    }

    // When the parent is not found, parent_card_id is still written below and only the title
    // becomes null.
    const CardRec* parent = card.parentCardId ? state.card(*card.parentCardId) : nullptr;
    double daysInStage = 0;
    // The last stay is the newest, the same order that the history loop relies on when it walks
    // backwards. Entered 60 hours ago, it gives 2.5 days.
    if (!card.stays.empty())
        daysInStage = hoursBetween(card.stays.back().enteredAt, now) / 24.0;
    json::value slaStatus = nullptr;
    // Null unless the column sets a limit. The comparison is strict: with a limit of 3, exactly
    // 3.0 days is still on track and anything above is overdue.
    if (column && column->maxDaysInStage)
        slaStatus = js(daysInStage > *column->maxDaysInStage ? QStringLiteral("overdue") : QStringLiteral("on_track"));

    json::object o;
    o["id"] = js(card.id);
    o["title"] = js(card.title);
    o["description"] = jsOrNull(card.description);
    o["position"] = card.position;
    o["due_date"] = dateOrNull(card.dueDate);
    o["is_on_hold"] = card.onHold;
    o["column_id"] = js(card.columnId);
    o["board_id"] = js(card.boardId);
    o["creator_user_id"] = js(card.creatorUserId);
    o["creator_user_name"] = creator ? json::value(js(creator->name)) : json::value(nullptr);
    o["estimation"] = jsOrNull(card.estimation);
    // Null marks a card with no recorded stays, as distinct from a total of zero hours.
    o["working_hours"] = card.stays.empty() ? json::value(nullptr) : json::value(workingTotal);
    o["calendar_hours"] = nullptr;
    // Both counts are null together when there are no subtasks, so a reader never sees 0 of 0.
    o["subtask_total"] = subtaskTotal > 0 ? json::value(subtaskTotal) : json::value(nullptr);
    o["subtask_done"] = subtaskTotal > 0 ? json::value(subtaskDone) : json::value(nullptr);
    o["parent_card_id"] = jsOrNull(card.parentCardId);
    o["parent_card_title"] = parent ? json::value(js(parent->title)) : json::value(nullptr);
    o["labels"] = labelsOf(board, card.labelIds);
    o["assigned_users"] = usersOf(state, card.assigneeIds);
    json::array projects;
    // The order follows the card's own list of project ids, and ids without a project are skipped.
    for (const QString& id : card.projectIds)
        for (const auto& p : state.projects)
            if (p.id == id)
                projects.push_back(json::object{{"id", js(p.id)}, {"name", js(p.name)}, {"city", jsOrNull(p.city)}});
    o["projects"] = std::move(projects);
    o["child_cards"] = std::move(children);
    o["movement_history"] = std::move(history);
    json::array summary;
    // The entries were gathered from the newest stay back, so reading them in reverse lists a card
    // that went through A, B and C as A, B, C.
    for (auto it = perColumn.rbegin(); it != perColumn.rend(); ++it) {
        const ColumnRec* c = nullptr;
        // Turns the stored name back into a column of the card's board. If no listed column has
        // that name now, for instance after a rename, the hours stay in the summary with a null
        // id.
        for (ColumnRec* candidate : state.boardColumns(card.boardId))
            if (candidate->name == it->first)
                c = candidate;
        summary.push_back(json::object{{"column_id", c ? json::value(js(c->id)) : json::value(nullptr)},
                                       {"column_name", js(it->first)},
                                       {"working", it->second[0]},
                                       {"calendar", it->second[1]},
                                       {"hold", 0.0}});
    }
    o["movement_history_summary"] = std::move(summary);
    o["comments"] = std::move(comments);
    o["whatsapp_jid"] = jsOrNull(card.whatsappJid);
    o["whatsapp_session_id"] = jsOrNull(card.whatsappSessionId);
    o["whatsapp_phone"] = jsOrNull(card.whatsappPhone);
    o["whatsapp_username"] = nullptr;
    o["last_whatsapp_text"] = jsOrNull(card.lastWhatsappText);
    o["last_whatsapp_from_me"] = jsOrNull(card.lastWhatsappFromMe);
    o["last_whatsapp_at"] = isoOrNull(card.lastWhatsappAt);
    // These fixed values keep the keys present on every card. The entries of card.page are laid
    // over the object at the very end, so a page entry with the same key replaces what is set
    // here.
    o["ticket"] = nullptr;
    o["lead_segment"] = nullptr;
    o["meta_source"] = nullptr;
    o["meta_ad_id"] = nullptr;
    o["agent_state"] = nullptr;
    o["chat_list_ids"] = json::array{};
    o["switchable_sessions"] = json::array{};
    o["whatsapp_threads"] = nullptr;
    o["kapso_window"] = nullptr;
    o["demos"] = json::array{};
    o["demos_available"] = false;
    o["outcome_label"] = outcomeLabel;
    o["outcome_value"] = outcomeValue;
    o["next_step"] = jsOrNull(card.nextStep);
    o["next_step_late"] = false;
    o["stage_sla_status"] = slaStatus;
    o["days_in_stage"] = card.stays.empty() ? json::value(nullptr) : json::value(daysInStage);
    o["effective_segment_key"] = nullptr;
    o["lead_segment_key"] = nullptr;
    // The same rule as capture_sale_data in columnJson; the two should change together. The
    // pointer tests come before each use, so a missing column or board gives false.
    o["in_sale_column"] = column && column->closure && board && board->enableSalesView;
    o["column_rule"] = columnRule;
    o["properties"] = std::move(properties);
    o["archived"] = card.archived;
    o["created_at"] = js(isoTime(card.createdAt));
    o["updated_at"] = js(isoTime(card.updatedAt));
    // Membership is stored on the chat lists and not on the card, so every list is searched for
    // the card's id. The result replaces the empty array set earlier.
    json::array lists;
    for (const auto& list : state.chatLists)
        if (list.cardIds.contains(card.id))
            lists.push_back(js(list.id));
    o["chat_list_ids"] = std::move(lists);
    // The card page's own parts, as the seed and the card's actions keep them.
    for (const auto& [key, value] : card.page)
        o[key] = value;
    return o;
}

// Without cards, the "cards" key is still written as an empty array, so the JSON alone does not
// tell an empty column from one whose cards were not asked for.
json::object columnJson(State& state, const ColumnRec& column, bool withCards)
{
    json::array cards;
    if (withCards)
        for (const CardRec* c : state.columnCards(column.id))
            cards.push_back(cardJson(state, *c));
    // When the board is not found, the column still comes out, with a null requirement and
    // capture_sale_data false.
    const BoardRec* board = state.board(column.boardId);
    const auto requirement = board ? requirementJson(*board, column) : std::nullopt;
    json::object o{{"id", js(column.id)},
                   {"board_id", js(column.boardId)},
                   {"name", js(column.name)},
                   {"position", column.position},
                   {"closure", column.closure},
                   {"background_color", column.backgroundColor.isEmpty() ? json::value(nullptr) : json::value(js(column.backgroundColor))},
                   {"cards", std::move(cards)},
                   {"required_property_key", jsOrNull(column.requiredPropertyKey)},
                   {"requirement", requirement ? json::value(*requirement) : json::value(nullptr)},
                   {"capture_sale_data", column.closure && board && board->enableSalesView},
                   {"max_days_in_stage", jsOrNull(column.maxDaysInStage)},
                   {"sla_clock", js(column.slaClock)}};
    return o;
}

// A short form without cards or rules, which adds the archiving time that columnJson does not
// give.
json::object archivedColumnJson(const ColumnRec& column)
{
    return json::object{{"id", js(column.id)},
                        {"name", js(column.name)},
                        {"position", column.position},
                        {"archived_at", isoOrNull(column.archivedAt)}};
}

// The membership is looked at first, so a workspace admin who is also a board member gets the
// membership's role, even if it grants less.
QString boardRole(const State& state, const BoardRec& board, const QString& userId)
{
    for (const auto& m : board.memberships)
        if (m.userId == userId)
            return m.role;
    if (const WorkspaceRec* ws = state.workspace(board.workspaceId))
        if (state.workspaceRole(*ws, userId) == QLatin1String("admin"))
            return QStringLiteral("admin");
    return {};
}

// The user affects only user_role, and the signer only the stream name; the rest is the same for
// everybody. A user without a role is not refused here but gets a null user_role.
json::object boardJson(State& state, const BoardRec& board, const QString& userId, const StreamSigner& signer,
                       bool withColumns)
{
    // Fetched even when the columns are not wanted, because column_count is reported either way. A
    // board list entry can thus show a count of 5 beside an empty "columns" array.
    const auto columns = state.boardColumns(board.id);
    json::array columnList;
    if (withColumns)
        for (const ColumnRec* c : columns)
            columnList.push_back(columnJson(state, *c, true));

    json::array properties;
    for (const auto& p : board.cardProperties) {
        properties.push_back(json::object{{"key", js(p.key)},
                                          {"label", js(p.label)},
                                          {"kind", js(p.kind)},
                                          {"options", jsList(p.options)},
                                          {"position", p.position},
                                          {"group", jsOrNull(p.group)},
                                          {"segment_keys", jsList(p.segmentKeys)},
                                          {"only_in_sale", p.onlyInSale},
                                          {"mandatory", p.mandatory},
                                          {"drives_segment", p.drivesSegment}});
    }

    json::object o;
    o["id"] = js(board.id);
    o["name"] = js(board.name);
    // The cast gives the JSON value a signed 64-bit integer, whatever type size() returns.
    o["column_count"] = qint64(columns.size());
    o["has_whatsapp"] = !board.whatsappLinks.empty();
    o["llm_provider"] = jsOrNull(board.llmProvider);
    o["llm_base_url"] = nullptr;
    o["llm_model"] = jsOrNull(board.llmModel);
    o["tickets_enabled"] = board.ticketsEnabled;
    o["ticket_public_host"] = jsOrNull(board.ticketPublicHost);
    o["ticket_public_slug"] = jsOrNull(board.ticketPublicSlug);
    o["description"] = jsOrNull(board.description);
    o["color"] = jsOrNull(board.color);
    o["enable_vexa_projects"] = board.enableVexaProjects;
    o["board_type"] = js(board.boardType);
    o["capture_group_chats"] = board.captureGroupChats;
    o["enable_sales_view"] = board.enableSalesView;
    // The date in the server's local time zone, written as year-month-day, whereas cardJson
    // measures its durations in UTC.
    o["board_today"] = js(QDate::currentDate().toString(Qt::ISODate));
    o["card_redesign"] = board.cardRedesign;
    json::array groups;
    // An array of name and keys pairs, not an object keyed by name, so the order of the groups
    // survives for the reader.
    for (const auto& [name, keys] : board.clientDataGroups)
        groups.push_back(json::object{{"name", js(name)}, {"keys", jsList(keys)}});
    o["card_layout"] = json::object{{"client_data_groups", std::move(groups)}, {"read_only_keys", jsList(board.readOnlyKeys)}};
    const QString role = boardRole(state, board, userId);
    o["user_role"] = role.isEmpty() ? json::value(nullptr) : json::value(js(role));
    o["card_properties"] = std::move(properties);
    // Made from the board's id alone, so nothing about the requesting user goes into the name.
    o["turbo_stream_name"] = js(signer.sign(StreamSigner::boardStream(board.id)));
    o["columns"] = std::move(columnList);
    o["created_at"] = js(isoTime(board.createdAt));
    o["updated_at"] = js(isoTime(board.updatedAt));
    return o;
}

} // namespace qm::demo
