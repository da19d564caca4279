/*
 * Applies the card filter to cards already loaded and collects the choices its controls can offer.
 * filterCards prepares the values that are the same for all cards, then tests the criteria one
 * after another; a card must pass each active one, and the kept cards stay in input order. The
 * managed-month ids and today's date come in as arguments, so the caller fetches them first.
 * filterChoicesFor reads the whole board without regard to the filter.
 */
#include "features/boards/state/card_filtering.h"

#include "features/boards/state/month_keys.h"

#include <QHash>
#include <QRegularExpression>

namespace qm {

namespace {

bool blank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

template <typename Item>
bool hasId(const QList<Item>& items, const QString& id)
{
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
}

// Keeps one entry per id, where it first occurred, with the latest text.
void note(QList<FilterChoice>& choices, QHash<QString, qsizetype>& seen, const QString& id, const QString& name)
{
    // Only the text is replaced, the place stays. Noting 7 "Ana", 3 "Luis", 7 "Ana M." leaves 7
    // "Ana M." first and 3 "Luis" second.
    if (const auto it = seen.constFind(id); it != seen.cend()) {
        choices[*it].name = name;
        return;
    }
    // The size before the append is the index the new entry will get, so this line must precede
    // the append.
    seen.insert(id, choices.size());
    choices.append({id, name});
}

} // namespace

QDate boardTodayOf(const Board& board)
{
    // The board's own day wins; the local clock only fills in when the board carries none.
    return board->boardToday ? board->boardToday->date() : QDate::currentDate();
}

QList<Card> filterCards(const QList<Card>& cards, const CardFilter& filter, const Board& board,
                        const ManagedCardIds& managed, QDate today)
{
    if (!filter.hasActiveFilters())
        return cards;
    // The map points into the board's column list, so it is valid only while that list stays
    // unchanged, as it does during this call.
    QHash<QString, const BoardColumn*> columns;
    for (const BoardColumn& column : board->columns)
        columns.insert(column->id, &column);
    const bool byManaged = filter.month && filter.monthIsManaged();
    // When the look-up gave none the set is empty, and a managed-month filter then keeps no card.
    const QSet<QString> managedIds = byManaged && managed ? *managed : QSet<QString>();
    const QString title = filter.titleQuery.value_or(QString()).trimmed().toLower();
    const bool byTitle = !blank(filter.titleQuery);
    const bool byPhone = !blank(filter.phoneQuery);
    // A phone text that is no valid pattern lets every card pass.
    const QRegularExpression phone(byPhone ? filter.phoneQuery->trimmed() : QString());
    const bool phoneUsable = byPhone && phone.isValid();
    // The bound lies 86400 seconds after dateTo. With dateTo at 5 March 00:00 it is 6 March 00:00,
    // so a card created on 5 March at 18:00 passes.
    const std::optional<QDateTime> toEnd
        = filter.dateTo ? std::optional<QDateTime>(filter.dateTo->addSecs(86400)) : std::nullopt;

    QList<Card> kept;
    for (const Card& card : cards) {
        const CardData& c = card.data();
        // Null when the card has no column id or one that is not on the board. Such a card fails
        // the column and due criteria but can pass the others.
        const BoardColumn* column = c.columnId ? columns.value(*c.columnId, nullptr) : nullptr;
        if (filter.columnName && (!column || (*column)->name != *filter.columnName))
            continue;
        if (filter.due) {
            // Cards without a due date and cards in an outcome column are neither late nor due
            // today.
            if (!c.dueDate || !column || column->isOutcome())
                continue;
            const QDate day = c.dueDate->date();
            // With today as 10 March, "late" keeps 9 March and earlier, while another value keeps
            // 10 March only.
            if (*filter.due == QLatin1String("late") ? !(day < today) : day != today)
                continue;
        }
        if (filter.month) {
            // In managed mode the id set alone decides and the creation time is not looked at.
            // Otherwise a card without a creation time is dropped.
            if (byManaged ? !managedIds.contains(c.id) : (!c.createdAt || bogotaMonth(*c.createdAt) != *filter.month))
                continue;
        }
        if (filter.assigneeId && !hasId(c.assignedUsers, *filter.assigneeId))
            continue;
        if (filter.creatorId && c.creatorUserId != filter.creatorId)
            continue;
        if (filter.labelId && !hasId(c.labels, *filter.labelId))
            continue;
        if (filter.holdStatus == QStringLiteral("hold") && !c.isOnHold)
            continue;
        if (filter.holdStatus == QStringLiteral("active") && c.isOnHold)
            continue;
        // Unlike the month criterion, the date bounds let a card without a creation time pass.
        if (filter.dateFrom && c.createdAt && *c.createdAt < *filter.dateFrom)
            continue;
        if (toEnd && c.createdAt && *c.createdAt > *toEnd)
            continue;
        if (filter.projectId && !hasId(c.extras().projects, *filter.projectId))
            continue;
        // Both sides are in lower case, so the title matches as a substring regardless of case.
        if (byTitle && !c.title.toLower().contains(title))
            continue;
        // The pattern may match anywhere in the text. A card without a WhatsApp id is tested as an
        // empty text, so "57" rejects it.
        if (phoneUsable && !phone.match(c.whatsappJid.value_or(QString())).hasMatch())
            continue;
        kept.append(card);
    }
    return kept;
}

FilterChoices filterChoicesFor(const Board& board)
{
    FilterChoices out;
    // One index per kind of choice, because a user and a label may share the same id.
    QHash<QString, qsizetype> users, creators, labels, projects;
    for (const BoardColumn& column : board->columns) {
        for (const Card& card : column->cards) {
            const CardData& c = card.data();
            for (const User& user : c.assignedUsers)
                note(out.users, users, user.id, user.name);
            if (c.creatorUserId) {
                // The name is taken from the card's creator name, else from an assigned user with
                // the same id, else the id itself stands in.
                QString name = *c.creatorUserId;
                if (c.creatorUserName)
                    name = *c.creatorUserName;
                else
                    for (const User& user : c.assignedUsers)
                        if (user.id == *c.creatorUserId) {
                            name = user.name;
                            break;
                        }
                note(out.creators, creators, *c.creatorUserId, name);
            }
            for (const Label& label : c.labels)
                note(out.labels, labels, label.id, label.name);
            for (const VexaProject& project : c.extras().projects)
                note(out.projects, projects, project.id, project.name);
            if (c.whatsappJid)
                out.hasWhatsapp = true;
        }
    }
    return out;
}

} // namespace qm
