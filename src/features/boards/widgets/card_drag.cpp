/*
 * Writes a card drag as JSON into MIME data, reads it back with full checks, and does the
 * arithmetic for gaps, drop positions and auto-scroll. The writer and the reader must agree on
 * keys, value types and the process token. Positions build on each other: insertIndexFromSlot
 * yields a gap, dropIndex turns it into an index with the dragged card taken out, and isOwnPlace
 * and columnPosition work on that kind of index. Apart from the token, the only state is the
 * remembered card height.
 */
#include "features/boards/widgets/card_drag.h"

#include "core/models/json_reader.h"

#include <boost/json.hpp>

#include <algorithm>

#include <QRandomGenerator>

namespace qm {

namespace {

// Marks the drags of this process: a card payload dropped in from another
// program (or another instance) names cards of a board it does not show.
const QString& processToken()
{
    // Drawn once, on first use, and then fixed, so the token written at the start of a drag
    // matches the one compared at the drop.
    static const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);
    return token;
}

} // namespace

std::unique_ptr<QMimeData> cardDragMimeData(const CardDragData& data)
{
    boost::json::object o;
    o["card_id"] = data.cardId.toStdString();
    o["from_column_id"] = data.fromColumnId.toStdString();
    o["from_index"] = data.fromIndex;
    o["process"] = processToken().toStdString();
    const std::string text = boost::json::serialize(o);
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromLatin1(kCardDragMimeType), QByteArray(text.data(), qsizetype(text.size())));
    return mime;
}

std::optional<CardDragData> cardDragDataFrom(const QMimeData* mime)
{
    if (!mime || !mime->hasFormat(QString::fromLatin1(kCardDragMimeType)))
        return std::nullopt;
    const QByteArray bytes = mime->data(QString::fromLatin1(kCardDragMimeType));
    boost::system::error_code ec;
    // With the error code, malformed text is reported instead of thrown; value is looked at only
    // when there was no error.
    const auto value = boost::json::parse(boost::json::string_view(bytes.constData(), size_t(bytes.size())), ec);
    const auto* o = ec ? nullptr : value.if_object();
    if (!o)
        return std::nullopt;
    const auto* card = o->if_contains("card_id");
    const auto* column = o->if_contains("from_column_id");
    const auto* index = o->if_contains("from_index");
    const auto* process = o->if_contains("process");
    if (!process || !process->is_string() || jsonTextForm(*process) != processToken())
        return std::nullopt;
    // The writer's int is stored as a 64-bit integer, so a fraction or a text in its place is
    // refused.
    if (!card || !card->is_string() || !column || !column->is_string() || !index || !index->is_int64())
        return std::nullopt;
    const auto i = index->get_int64();
    // Checked before the narrowing to int: 2147483648 would not fit and gives no payload.
    if (i < 0 || i > std::numeric_limits<int>::max())
        return std::nullopt;
    return CardDragData{jsonTextForm(*card), jsonTextForm(*column), int(i)};
}

namespace drag {

namespace {
double g_dragCardHeight = kDefaultCardHeight;
}

double dragCardHeight()
{
    return g_dragCardHeight;
}

void rememberDragCardHeight(double height)
{
    if (height > 0)
        g_dragCardHeight = height;
}

int insertIndexFromSlot(int index, std::optional<double> tileHeight, double yInTile)
{
    if (!tileHeight || *tileHeight <= 0)
        return index;
    // The exact middle still belongs to the upper gap: in a tile 96 high, 48 gives index and 49
    // gives index + 1.
    return yInTile > *tileHeight / 2 ? index + 1 : index;
}

int dropIndex(const CardDragData& payload, const QString& columnId, int index, std::optional<int> insertIndex)
{
    if (insertIndex)
        index = *insertIndex;
    // Taking the card out moves the later gaps up by one. In A B C D, B (index 1) dropped at gap 3
    // lands at 2, giving A C B D; gaps 1 and 2 both become 1, its own place.
    if (payload.fromColumnId == columnId && payload.fromIndex < index)
        --index;
    return index;
}

bool isOwnPlace(const CardDragData& payload, const QString& targetColumnId, int position)
{
    return payload.fromColumnId == targetColumnId && payload.fromIndex == position;
}

int columnPosition(const QList<QString>& allOtherCards, const QList<QString>& shownOtherCards, int shownIndex)
{
    const int k = std::max(0, shownIndex);
    if (k >= shownOtherCards.size())
        return int(allOtherCards.size());
    // With a, b, c, d in the column and only b and d shown, gap 0 gives 1, gap 1 gives 3 and gap 2
    // gives 4. A shown card absent from the full list falls back to the gap's own number.
    const auto at = allOtherCards.indexOf(shownOtherCards.at(k));
    return at < 0 ? k : int(at);
}

std::optional<int> pageAutoScrollTarget(double x, double width, int currentPage, int columnCount)
{
    // Both borders are exclusive: at a width of 400, x = 300 stays and 301 moves on. Without
    // columns no page lies ahead.
    if (x > 0.75 * width && currentPage < columnCount - 1)
        return currentPage + 1;
    if (x < 0.25 * width && currentPage >= 1)
        return currentPage - 1;
    return std::nullopt;
}

std::optional<double> listAutoScrollOffset(QPointF pointer, QSizeF size, double offset, double maxOffset)
{
    if (pointer.x() < 0 || pointer.x() > size.width())
        return std::nullopt;
    // The top is tested first, so where both edge zones overlap in a low column, the list goes up
    // until offset reaches 0. The last step is shortened: from 10 it goes to 0, not -4.
    if (pointer.y() < kListEdge && offset > 0)
        return std::max(0.0, offset - kListStep);
    if (pointer.y() > size.height() - kListEdge && offset < maxOffset)
        return std::min(maxOffset, offset + kListStep);
    return std::nullopt;
}

} // namespace drag

} // namespace qm
