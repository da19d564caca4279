/*
 * Builds the demo server's State from a JSON seed, and can add a generated board for load.
 * loadSeed parses the document and fills one State; for each board, loadBoard appends the board,
 * then its columns, and hands the cards to loadCard. Columns and cards land in flat lists and
 * refer to their owners by id, so the seed has to name matching ids. builtInSeed runs the same
 * loader on an embedded document and then applies further seed steps, while addLargeBoard needs a
 * State that already has a workspace. One clock reading serves a whole load, so the relative times
 * agree with each other.
 */
#include "seed.h"
#include "whatsapp_seed.h"

#include "broadcast_runs.h"
#include "card_page_seed.h"
#include "card_sections_seed.h"
#include "json_util.h"

#include <QFile>

namespace qm::demo {

namespace {

// Counts back in seconds: a value of 90 gives now minus 5400 seconds. A negative value lands after
// now.
QDateTime minutesAgo(const json::object& o, const char* key, qint64 fallback, const QDateTime& now)
{
    return now.addSecs(-60 * seedInt(o, key, fallback));
}

// Appends one card with its comments to the flat card list. The caller works out the position. The
// board and column supply only their ids and the column's name, so these must be final before this
// runs.
void loadCard(State& s, const BoardRec& board, const ColumnRec& column, const json::object& o, qint64 position,
              const QDateTime& now)
{
    CardRec c;
    // The fallback id is built before seedString looks at the object, so a serial number is used
    // up even when the seed gives an id. In a fresh State, a first card with its own id still
    // takes 1001, and the next generated id ends in 1002.
    c.id = seedString(o, "id", s.newId(QStringLiteral("k")));
    c.boardId = board.id;
    c.columnId = column.id;
    c.title = seedString(o, "title", QStringLiteral("Card"));
    c.description = seedOptString(o, "description");
    c.position = position;
    // Without the key the card has no due date. That differs from 0, which means today by the UTC
    // date; negative values give a date in the past.
    if (o.contains("due_in_days"))
        c.dueDate = now.date().addDays(seedInt(o, "due_in_days"));
    c.onHold = seedBool(o, "on_hold");
    c.archived = seedBool(o, "archived");
    c.creatorUserId = seedString(o, "creator");
    c.estimation = seedOptNumber(o, "estimation");
    c.parentCardId = seedOptString(o, "parent");
    c.labelIds = seedStringList(o, "labels");
    c.assigneeIds = seedStringList(o, "assignees");
    c.nextStep = seedOptString(o, "next_step");
    c.createdAt = now.addDays(-seedInt(o, "created_days_ago", 3));
    // Must be set before the stay at the end is built, which takes it as the time the card entered
    // the column.
    c.updatedAt = now.addSecs(-3600 * seedInt(o, "updated_hours_ago", 5));
    // Fills only the properties map; unlike CardRec::setProperty, this leaves the card's page
    // object untouched. Values go through anyAsText because the map holds strings.
    if (const auto* props = o.if_contains("properties"); props && props->is_object())
        for (const auto& [key, value] : props->get_object())
            c.properties[QString::fromUtf8(key.data(), qsizetype(key.size()))] = anyAsText(value);
    if (const auto* wa = o.if_contains("whatsapp"); wa && wa->is_object()) {
        const json::object& w = wa->get_object();
        c.whatsappJid = seedOptString(w, "jid");
        c.whatsappSessionId = seedOptString(w, "session_id");
        c.whatsappPhone = seedOptString(w, "phone");
        c.lastWhatsappText = seedOptString(w, "last_text");
        // Unset, true and false are three different states, so a missing or non-boolean value
        // leaves the field empty instead of reading as false.
        if (const auto* fromMe = w.if_contains("last_from_me"); fromMe && fromMe->is_bool())
            c.lastWhatsappFromMe = fromMe->get_bool();
        // The check leaves a chat without a given time unset; without it the fallback of 0 would
        // date the last message to now.
        if (w.contains("last_minutes_ago"))
            c.lastWhatsappAt = minutesAgo(w, "last_minutes_ago", 0, now);
    }
    for (const auto& item : seedArray(o, "comments")) {
        if (!item.is_object())
            continue;
        const json::object& m = item.get_object();
        CommentRec comment;
        comment.id = seedString(m, "id", s.newId(QStringLiteral("m")));
        comment.authorUserId = seedString(m, "author");
        comment.body = seedString(m, "body");
        comment.visibility = seedString(m, "visibility", QStringLiteral("internal"));
        comment.createdAt = comment.updatedAt = minutesAgo(m, "minutes_ago", 60, now);
        c.comments.push_back(comment);
    }
    // One stay in the current column since the card was last moved.
    c.stays.push_back(StayRec{s.newId(QStringLiteral("s")), column.name, QString(), c.updatedAt, std::nullopt});
    s.cards.push_back(c);
}

// Members, labels, properties, links and the rotation live inside BoardRec, so they are read
// before the board is stored. Columns and cards go to the lists of State instead and are tied to
// the board by id.
void loadBoard(State& s, const json::object& o, const QDateTime& now)
{
    BoardRec b;
    b.id = seedString(o, "id", s.newId(QStringLiteral("b")));
    b.workspaceId = seedString(o, "workspace_id");
    b.name = seedString(o, "name", QStringLiteral("Board"));
    b.description = seedOptString(o, "description");
    b.color = seedOptString(o, "color");
    b.boardType = seedString(o, "board_type", QStringLiteral("none"));
    b.enableSalesView = seedBool(o, "enable_sales_view");
    b.enableVexaProjects = seedBool(o, "enable_vexa_projects");
    b.captureGroupChats = seedBool(o, "capture_group_chats");
    b.ticketsEnabled = seedBool(o, "tickets_enabled");
    b.llmProvider = seedOptString(o, "llm_provider");
    b.llmModel = seedOptString(o, "llm_model");
    b.createdAt = now.addDays(-seedInt(o, "created_days_ago", 90));
    b.updatedAt = now.addDays(-1);
    // Generated member ids share the prefix "m" with comment ids; the single serial behind newId
    // keeps them apart.
    for (const auto& item : seedArray(o, "members"))
        if (item.is_object())
            b.memberships.push_back(MembershipRec{seedString(item.get_object(), "id", s.newId(QStringLiteral("m"))),
                                                  seedString(item.get_object(), "user_id"),
                                                  seedString(item.get_object(), "role", QStringLiteral("editor")),
                                                  seedBool(item.get_object(), "qa_member")});
    for (const auto& item : seedArray(o, "labels"))
        if (item.is_object())
            b.labels.push_back(LabelRec{seedString(item.get_object(), "id", s.newId(QStringLiteral("l"))),
                                        seedString(item.get_object(), "name"),
                                        seedString(item.get_object(), "color", QStringLiteral("#888888"))});
    qint64 propertyPosition = 0;
    for (const auto& item : seedArray(o, "card_properties")) {
        if (!item.is_object())
            continue;
        const json::object& p = item.get_object();
        CardPropertyRec prop;
        prop.key = seedString(p, "key");
        // The key has to be read first, as it stands in for a missing label.
        prop.label = seedString(p, "label", prop.key);
        prop.kind = seedString(p, "kind", QStringLiteral("text"));
        prop.options = seedStringList(p, "options");
        // The counter moves on for each property object, even when a position is given. Three
        // properties of which the second gives 10 end up at 0, 10 and 2.
        prop.position = seedInt(p, "position", propertyPosition++);
        prop.group = seedOptString(p, "group");
        prop.mandatory = seedBool(p, "mandatory");
        b.cardProperties.push_back(prop);
    }
    for (const auto& item : seedArray(o, "whatsapp_links"))
        if (item.is_object())
            b.whatsappLinks.push_back(WhatsappLinkRec{seedString(item.get_object(), "id", s.newId(QStringLiteral("w"))),
                                                      seedString(item.get_object(), "whatsapp_session_id")});
    // Without a rotation object the defaults of RotationRec stand: disabled, round_robin and an
    // empty pool.
    if (const auto* rot = o.if_contains("rotation"); rot && rot->is_object()) {
        const json::object& r = rot->get_object();
        b.rotation.enabled = seedBool(r, "enabled");
        b.rotation.strategy = seedString(r, "strategy", QStringLiteral("round_robin"));
        // The pool keeps the order of the document, and a member counts as active unless the seed
        // says otherwise.
        for (const auto& item : seedArray(r, "pool"))
            if (item.is_object())
                b.rotation.pool.push_back(RotationMemberRec{seedString(item.get_object(), "id", s.newId(QStringLiteral("r"))),
                                                            seedString(item.get_object(), "user_id"),
                                                            seedBool(item.get_object(), "active", true),
                                                            seedInt(item.get_object(), "assigned_count")});
    }
    // The list receives a copy, so a change made to b after this point would not reach the stored
    // board. The loop below only reads b.
    s.boards.push_back(b);

    qint64 position = 0;
    for (const auto& item : seedArray(o, "columns")) {
        if (!item.is_object())
            continue;
        const json::object& co = item.get_object();
        ColumnRec c;
        c.id = seedString(co, "id", s.newId(QStringLiteral("c")));
        c.boardId = b.id;
        c.name = seedString(co, "name", QStringLiteral("Column"));
        c.closure = seedBool(co, "closure");
        c.backgroundColor = seedString(co, "background_color");
        c.requiredPropertyKey = seedOptString(co, "required_property_key");
        c.maxDaysInStage = seedOptNumber(co, "max_days_in_stage");
        c.archived = seedBool(co, "archived");
        if (c.archived)
            c.archivedAt = now.addDays(-seedInt(co, "archived_days_ago", 7));
        // An archived column gets 0 and does not advance the counter, so active columns are
        // numbered without gaps: active, archived, active gives 0, 0, 1. boardColumns leaves
        // archived columns out, so the repeated 0 does not disturb its order.
        c.position = c.archived ? 0 : position++;
        s.columns.push_back(c);
        // Cards are numbered afresh in each column by the same rule, with archived ones at 0.
        qint64 cardPosition = 0;
        for (const auto& card : seedArray(co, "cards"))
            if (card.is_object())
                loadCard(s, b, c, card.get_object(), seedBool(card.get_object(), "archived") ? 0 : cardPosition++, now);
    }
}

} // namespace

// Returns no value when the document is not a JSON object or lacks a user or a workspace, and then
// writes a message if error is not null. Within the document it is lenient: list entries of the
// wrong type are skipped, and many missing fields get defaults.
std::optional<State> loadSeed(const QByteArray& document, QString* error)
{
    boost::system::error_code ec;
    // With the error code argument, malformed text is reported through ec instead of an exception.
    // It then ends in the same return as valid JSON of another type, such as an array.
    json::value doc = json::parse(json::string_view(document.constData(), size_t(document.size())), ec);
    if (ec || !doc.is_object()) {
        if (error)
            *error = QStringLiteral("the seed is not a JSON object");
        return std::nullopt;
    }
    const json::object& root = doc.get_object();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    State s;
    for (const auto& item : seedArray(root, "users"))
        if (item.is_object())
            s.users.push_back(UserRec{seedString(item.get_object(), "id"), seedString(item.get_object(), "name"),
                                      seedString(item.get_object(), "email")});
    for (const auto& item : seedArray(root, "workspaces")) {
        if (!item.is_object())
            continue;
        WorkspaceRec w{seedString(item.get_object(), "id"), seedString(item.get_object(), "slug"),
                       seedString(item.get_object(), "name"), {}};
        for (const auto& m : seedArray(item.get_object(), "members"))
            if (m.is_object())
                w.members.push_back(WorkspaceMember{seedString(m.get_object(), "user_id"),
                                                    seedString(m.get_object(), "role", QStringLiteral("editor"))});
        s.workspaces.push_back(w);
    }
    for (const auto& item : seedArray(root, "whatsapp_sessions")) {
        if (!item.is_object())
            continue;
        const json::object& o = item.get_object();
        WhatsappSessionRec w;
        w.id = seedString(o, "id");
        w.workspaceId = seedString(o, "workspace_id");
        w.sessionId = seedString(o, "session_id");
        w.status = seedString(o, "status", QStringLiteral("connected"));
        w.phoneNumber = seedOptString(o, "phone_number");
        w.projectName = seedOptString(o, "project_name");
        w.provider = seedString(o, "provider", QStringLiteral("baileys"));
        w.createdAt = w.updatedAt = now.addDays(-30);
        s.whatsappSessions.push_back(w);
    }
    for (const auto& item : seedArray(root, "boards"))
        if (item.is_object())
            loadBoard(s, item.get_object(), now);
    for (const auto& item : seedArray(root, "notifications")) {
        if (!item.is_object())
            continue;
        const json::object& o = item.get_object();
        NotificationRec n;
        n.id = seedString(o, "id", s.newId(QStringLiteral("n")));
        n.userId = seedString(o, "user_id");
        n.workspaceId = seedString(o, "workspace_id");
        n.kind = seedString(o, "kind", QStringLiteral("info"));
        n.message = seedString(o, "message");
        n.createdAt = minutesAgo(o, "minutes_ago", 30, now);
        // A read notification gets a read time one minute after its creation; otherwise readAt
        // stays empty.
        if (seedBool(o, "read"))
            n.readAt = n.createdAt.addSecs(60);
        n.actorName = seedOptString(o, "actor");
        // The three fields are set together: card id k7 gives the type Card, the id k7 and the
        // path /cards/k7. Without a card id all three stay empty.
        if (const auto cardId = seedOptString(o, "card_id")) {
            n.notifiableType = QStringLiteral("Card");
            n.notifiableId = cardId;
            n.cardUrl = QStringLiteral("/cards/") + *cardId;
        }
        s.notifications.push_back(n);
    }
    // Receives the state with its sessions, boards, cards and notifications already loaded.
    seedWhatsapp(s, now);
    // Outside public routes, DemoServer::handle turns away a request without a known user, and
    // workspace routes also need a membership. The State filled so far is dropped on this return.
    if (s.users.empty() || s.workspaces.empty()) {
        if (error)
            *error = QStringLiteral("the seed needs at least one user and one workspace");
        return std::nullopt;
    }
    return s;
}

// Loads the seed embedded in the program as a Qt resource. A resource that can't be opened and a
// document that can't be loaded both give an empty result, with the message in error.
std::optional<State> builtInSeed(QString* error)
{
    QFile file(QStringLiteral(":/demo-server/demo_seed.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("the built-in seed is missing");
        return std::nullopt;
    }
    auto state = loadSeed(file.readAll(), error);
    // The steps run in this order on the same State, and only after a successful load, because an
    // empty optional must not be dereferenced. On failure loadSeed has already set the message.
    if (state)
        applyCardPageSeed(*state);
    if (state)
        applyCardSectionsSeed(*state);
    if (state)
        applyBroadcastSeed(*state);
    if (state)
        applyKnowledgeSeed(*state);
    return state;
}

// Adds one board with six columns, and does nothing for a count of zero or less or a State without
// workspaces. The ids are fixed, such as b-large and k-large-0, so it suits one call per State:
// lookups by id return the first match.
void addLargeBoard(State& s, int cards)
{
    if (s.workspaces.empty() || cards <= 0)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The reference stays valid because nothing below adds to s.workspaces.
    const WorkspaceRec& ws = s.workspaces.front();
    BoardRec b;
    b.id = QStringLiteral("b-large");
    b.workspaceId = ws.id;
    b.name = QStringLiteral("Tablero grande (%1 tarjetas)").arg(cards);
    b.color = QStringLiteral("#344563");
    b.createdAt = b.updatedAt = now;
    // Each workspace member joins the board with the role they have in the workspace.
    for (const auto& m : ws.members)
        b.memberships.push_back(MembershipRec{s.newId(QStringLiteral("m")), m.userId, m.role, false});
    b.labels = {LabelRec{QStringLiteral("l-large-1"), QStringLiteral("Urgente"), QStringLiteral("#EB5A46")},
                LabelRec{QStringLiteral("l-large-2"), QStringLiteral("Cliente"), QStringLiteral("#0079BF")}};
    s.boards.push_back(b);
    constexpr int kColumns = 6;
    for (int i = 0; i < kColumns; ++i) {
        ColumnRec c;
        c.id = QStringLiteral("c-large-%1").arg(i);
        c.boardId = b.id;
        c.name = QStringLiteral("Etapa %1").arg(i + 1);
        c.position = i;
        c.closure = i == kColumns - 1;
        s.columns.push_back(c);
    }
    for (int i = 0; i < cards; ++i) {
        CardRec c;
        c.id = QStringLiteral("k-large-%1").arg(i);
        c.boardId = b.id;
        // Cards are dealt to the columns in turn: card 13 goes to column 13 % 6 = 1 at position 13
        // / 6 = 2. Each column therefore gets positions from 0 without gaps, and column sizes
        // differ by one card at most.
        c.columnId = QStringLiteral("c-large-%1").arg(i % kColumns);
        c.title = QStringLiteral("Lead %1").arg(i + 1);
        c.position = i / kColumns;
        c.creatorUserId = ws.members.empty() ? QString() : ws.members.front().userId;
        // The two labels overlap at multiples of 12: card 12 carries both, card 9 only the first,
        // card 8 only the second and card 7 none.
        if (i % 3 == 0)
            c.labelIds << QStringLiteral("l-large-1");
        if (i % 4 == 0)
            c.labelIds << QStringLiteral("l-large-2");
        // The check also protects the modulo, which would divide by zero without members. With
        // three members, card 7 goes to the one at index 1.
        if (!ws.members.empty())
            c.assigneeIds << ws.members[size_t(i) % ws.members.size()].userId;
        // Adding the index to 1000000 keeps this part seven digits long and different for each
        // card, up to nine million cards.
        c.whatsappPhone = QStringLiteral("+57300%1").arg(1000000 + i);
        c.lastWhatsappText = QStringLiteral("Hola, quisiera más información (%1)").arg(i);
        c.lastWhatsappFromMe = i % 2 == 0;
        c.lastWhatsappAt = now.addSecs(-60 * i);
        // Ages repeat after 500 cards: card 499 is 499 hours old, and card 500 is as new as card
        // 0.
        c.createdAt = c.updatedAt = now.addSecs(-3600 * (i % 500));
        s.cards.push_back(c);
    }
}

} // namespace qm::demo
