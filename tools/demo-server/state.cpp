/*
 * Provides the lookups, ordering and id generation of the in-memory State. Records sit in plain
 * vectors, so a lookup is a linear search that returns a pointer into the vector, which may dangle
 * once that vector grows, loses elements or is replaced. The renumber methods write new positions
 * through the pointers that boardColumns and columnCards collect.
 */
#include "state.h"

#include <algorithm>

namespace qm::demo {

// An empty value removes the key from properties but leaves it as null in the page's collected
// object. Missing levels of the page are created on the way, and a value there that is not an
// object is replaced.
void CardRec::setProperty(const QString& key, const QString& value)
{
    if (value.isEmpty())
        properties.erase(key);
    else
        properties[key] = value;
    boost::json::value& agent = page["agent_state"];
    if (!agent.is_object())
        agent = boost::json::object{};
    boost::json::value& collected = agent.get_object()["collected"];
    if (!collected.is_object())
        collected = boost::json::object{};
    const QByteArray k = key.toUtf8();
    collected.get_object()[boost::json::string_view(k.constData(), size_t(k.size()))] =
        value.isEmpty() ? boost::json::value(nullptr) : boost::json::value(boost::json::string(value.toStdString()));
}

// The first id of a new State ends in 1001. The counter is part of State, so when
// DemoServer::handle restores its copy, numbers used by the failed request are given out again.
QString State::newId(const QString& prefix) { return prefix + QString::number(++nextSerial); }

// The returned pointer follows the constness of the list, so const and non-const lookups share
// this. Of two equal ids the first wins.
template <typename T>
static auto* findById(T& list, const QString& id)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.id == id; });
    return it == list.end() ? nullptr : &*it;
}

const UserRec* State::user(const QString& id) const { return findById(users, id); }

const UserRec* State::userByEmail(const QString& email) const
{
    // Only the given address is trimmed; stored ones are compared as they are.
    const QString wanted = email.trimmed();
    for (const auto& u : users)
        if (u.email.compare(wanted, Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

const WorkspaceRec* State::workspace(const QString& id) const { return findById(workspaces, id); }

const WorkspaceRec* State::workspaceBySlug(const QString& slug) const
{
    for (const auto& w : workspaces)
        if (w.slug == slug)
            return &w;
    return nullptr;
}

QString State::workspaceRole(const WorkspaceRec& ws, const QString& userId) const
{
    for (const auto& m : ws.members)
        if (m.userId == userId)
            return m.role;
    return {};
}

BoardRec* State::board(const QString& id) { return findById(boards, id); }
ColumnRec* State::column(const QString& id) { return findById(columns, id); }
CardRec* State::card(const QString& id) { return findById(cards, id); }
WhatsappSessionRec* State::whatsappSession(const QString& id) { return findById(whatsappSessions, id); }

const WhatsappSessionRec* State::whatsappSessionBySessionId(const QString& sessionId) const
{
    for (const auto& s : whatsappSessions)
        if (s.sessionId == sessionId)
            return &s;
    return nullptr;
}

QStringList State::projectIdsOf(const QString& workspaceId) const
{
    QStringList ids;
    for (const auto& p : projects)
        if (p.workspaceId == workspaceId)
            ids << p.id;
    return ids;
}

// The stable sort keeps columns with equal positions in stored order.
std::vector<ColumnRec*> State::boardColumns(const QString& boardId)
{
    std::vector<ColumnRec*> out;
    for (auto& c : columns)
        if (c.boardId == boardId && !c.archived)
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->position < b->position; });
    return out;
}

std::vector<CardRec*> State::columnCards(const QString& columnId)
{
    std::vector<CardRec*> out;
    for (auto& c : cards)
        if (c.columnId == columnId && !c.archived)
            out.push_back(&c);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->position < b->position; });
    return out;
}

// Positions 0, 2 and 5 become 0, 1 and 2. Archived cards keep their old number, as columnCards
// leaves them out.
void State::renumberCards(const QString& columnId)
{
    qint64 i = 0;
    for (auto* c : columnCards(columnId))
        c->position = i++;
}

void State::renumberColumns(const QString& boardId)
{
    qint64 i = 0;
    for (auto* c : boardColumns(boardId))
        c->position = i++;
}

} // namespace qm::demo
