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

// The cards of `column` as the board shows them: by position, ties in the
// server's order.
CardList inShownOrder(const BoardColumn& column)
{
    // A column numbered in order is in that order already.
    if (column.cardsNumberedInOrder())
        return column->cards;
    QList<Card> cards = column->cards.toList();
    const auto byPosition = [](const Card& a, const Card& b) { return a.position() < b.position(); };
    // A column is mostly in order already: one look at each card then.
    if (!std::is_sorted(cards.cbegin(), cards.cend(), byPosition))
        std::stable_sort(cards.begin(), cards.end(), byPosition);
    return CardList(std::move(cards));
}

// `shown` without the card at `skip` (none when -1) and with `insert` (when
// given) at index `at` of the result, each card numbered by its index. Only
// the chunks holding those places are rebuilt; the renumbering shares every
// card record.
CardList laidOut(CardList shown, qsizetype skip, const Card* insert, qsizetype at)
{
    if (skip >= 0)
        shown.removeAt(skip);
    if (insert)
        shown.insert(at, *insert);
    return std::move(shown).renumbered();
}

} // namespace

std::optional<qsizetype> cardIndex(const Board& board, const QString& columnId, const QString& cardId)
{
    const qsizetype column = columnIndex(board, columnId);
    if (column < 0)
        return std::nullopt;
    const qsizetype at = board->columns.at(column)->cards.indexOf(cardId);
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
    const CardList sourceCards = inShownOrder(board->columns.at(source));
    const qsizetype from = sourceCards.indexOf(cardId);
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
        const CardList targetCards = inShownOrder(board->columns.at(target));
        const qint64 at = std::clamp<qint64>(position, 0, targetCards.size());
        columns[source] = columns.at(source).withCards(laidOut(sourceCards, from, nullptr, 0));
        columns[target] = columns.at(target).withCards(laidOut(targetCards, -1, &moving, at));
    }
    // Every other column as well: each card's position is its index.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (i != source && i != target && !columns.at(i).cardsNumberedInOrder())
            columns[i] = columns.at(i).withCards(inShownOrder(columns.at(i)).renumbered());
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
    CardList cards = board->columns.at(column)->cards;
    const qsizetype at = cards.indexOf(cardId);
    if (at < 0)
        return std::nullopt;
    const Card card = cards.at(at);
    cards.replace(at, card.withIsOnHold(!card->isOnHold));
    return board.withColumn(column, board->columns.at(column).withCards(std::move(cards)));
}

} // namespace qm
