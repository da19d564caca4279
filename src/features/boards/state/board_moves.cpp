#include "features/boards/state/board_moves.h"

#include <algorithm>

namespace qm {

namespace {

qsizetype columnIndex(const Board& board, const QString& columnId)
{
    const auto& columns = board->columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i]->id == columnId)
            return i;
    return -1;
}

qsizetype indexIn(const QList<Card>& cards, const QString& cardId)
{
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards[i]->id == cardId)
            return i;
    return -1;
}

// The cards of `column` as the board shows them: by position, ties in the
// server's order.
QList<Card> inShownOrder(const BoardColumn& column)
{
    QList<Card> cards = column->cards;
    // A column numbered in order is in that order already.
    if (column.cardsNumberedInOrder())
        return cards;
    const auto byPosition = [](const Card& a, const Card& b) { return a.position() < b.position(); };
    // A column is mostly in order already: one look at each card then.
    if (!std::is_sorted(cards.cbegin(), cards.cend(), byPosition))
        std::stable_sort(cards.begin(), cards.end(), byPosition);
    return cards;
}

// Gives every card its index as position; a card already there is kept as
// it is, so a column whose order did not change shares all its cards.
QList<Card> renumbered(QList<Card> cards)
{
    qsizetype i = 0;
    while (i < cards.size() && cards.at(i).position() == i)
        ++i;
    if (i == cards.size())
        return cards;
    Card* card = cards.data();
    for (; i < cards.size(); ++i)
        if (card[i].position() != i)
            card[i] = std::move(card[i]).withPosition(i);
    return cards;
}

// `shown` without the card at `skip` (none when -1) and with `insert` (when
// given) at index `at` of the result, each card numbered by its index.
QList<Card> laidOut(QList<Card> shown, qsizetype skip, const Card* insert, qsizetype at)
{
    if (skip >= 0)
        shown.remove(skip);
    if (insert)
        shown.insert(at, *insert);
    return renumbered(std::move(shown));
}

} // namespace

std::optional<qsizetype> cardIndex(const Board& board, const QString& columnId, const QString& cardId)
{
    const qsizetype column = columnIndex(board, columnId);
    if (column < 0)
        return std::nullopt;
    const qsizetype at = indexIn(board->columns.at(column)->cards, cardId);
    return at < 0 ? std::nullopt : std::optional<qsizetype>(at);
}

std::optional<Board> withCardMoved(const Board& board, const QString& sourceColumnId, const QString& cardId,
                                   qint64 position, const std::optional<QString>& targetColumnId)
{
    const qsizetype source = columnIndex(board, sourceColumnId);
    if (source < 0)
        return std::nullopt;
    const qsizetype target = targetColumnId ? columnIndex(board, *targetColumnId) : source;
    if (target < 0)
        return std::nullopt;
    // Positions count the cards in the order the board shows them, which is
    // not always the order the server listed them in.
    const QList<Card> sourceCards = inShownOrder(board->columns.at(source));
    const qsizetype from = indexIn(sourceCards, cardId);
    if (from < 0)
        return std::nullopt;
    Card moving = sourceCards.at(from);
    const QString& targetId = board->columns.at(target)->id;
    if (moving->columnId != targetId)
        moving = moving.withColumnId(targetId);

    QList<BoardColumn> columns = board->columns;
    if (target == source) {
        const qint64 at = std::clamp<qint64>(position, 0, sourceCards.size() - 1);
        columns[source] = columns.at(source).withCards(laidOut(sourceCards, from, &moving, at));
    } else {
        const QList<Card> targetCards = inShownOrder(board->columns.at(target));
        const qint64 at = std::clamp<qint64>(position, 0, targetCards.size());
        columns[source] = columns.at(source).withCards(laidOut(sourceCards, from, nullptr, 0));
        columns[target] = columns.at(target).withCards(laidOut(targetCards, -1, &moving, at));
    }
    // Every other column as well: each card's position is its index.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (i != source && i != target && !columns.at(i).cardsNumberedInOrder())
            columns[i] = columns.at(i).withCards(renumbered(inShownOrder(columns.at(i))));
    return board.withColumns(std::move(columns));
}

std::optional<Board> withColumnMoved(const Board& board, const QString& columnId, qint64 position)
{
    QList<BoardColumn> columns = board->columns;
    std::stable_sort(columns.begin(), columns.end(),
                     [](const BoardColumn& a, const BoardColumn& b) { return a->position < b->position; });
    qsizetype from = -1;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i)->id == columnId)
            from = i;
    if (from < 0)
        return std::nullopt;
    BoardColumn moving = columns.takeAt(from);
    columns.insert(std::clamp<qint64>(position, 0, columns.size()), moving);
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i)->position != i)
            columns[i] = columns.at(i).withPosition(i);
    return board.withColumns(std::move(columns));
}

std::optional<Board> withHoldToggled(const Board& board, const QString& columnId, const QString& cardId)
{
    const qsizetype column = columnIndex(board, columnId);
    if (column < 0)
        return std::nullopt;
    QList<Card> cards = board->columns.at(column)->cards;
    const qsizetype at = indexIn(cards, cardId);
    if (at < 0)
        return std::nullopt;
    cards[at] = cards.at(at).withIsOnHold(!cards.at(at)->isOnHold);
    return board.withColumn(column, board->columns.at(column).withCards(std::move(cards)));
}

} // namespace qm
