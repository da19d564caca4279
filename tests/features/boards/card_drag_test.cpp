/*
 * Checks the rules of dragging a card as plain calculations: the payload written at drag start,
 * the gap chosen under the pointer, the position a drop ends at, and the scrolling near an edge.
 * Nothing here builds a widget or sends a drag event; free functions get their inputs directly,
 * mostly from tables whose failure output names the case. The steps build on each other: a pointer
 * height gives a gap, and a gap with the payload gives a final position, which is then compared
 * with the card's old place.
 */
#include "features/boards/widgets/card_drag.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace qm;
using namespace qm::drag;

TEST(CardDragData, RoundTripsThroughItsMimeType)
{
    const CardDragData data{QStringLiteral("k1"), QStringLiteral("c/2"), 3};
    const auto mime = cardDragMimeData(data);
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(kCardDragMimeType)));
    EXPECT_EQ(cardDragDataFrom(mime.get()), data);

    // Each case spoils one field of a good payload of this process.
    const auto good = boost::json::parse(mime->data(QString::fromLatin1(kCardDragMimeType)).toStdString()).as_object();
    // The index is spoiled twice because -1 is a whole number out of range, while 1.5 is a number
    // but not a whole one. A foreign process value must also be refused, so a payload counts only
    // in the process that wrote it.
    const std::pair<const char*, boost::json::value> spoiled[] = {
        {"card_id", 1}, {"from_column_id", nullptr}, {"from_index", -1}, {"from_index", 1.5}, {"process", "other"},
    };
    for (const auto& [key, value] : spoiled) {
        // A fresh copy per case keeps faults from piling up, so a refusal can only come from the
        // one changed field.
        auto bad = good;
        bad[key] = value;
        QMimeData other;
        other.setData(QString::fromLatin1(kCardDragMimeType), QByteArray::fromStdString(boost::json::serialize(bad)));
        EXPECT_EQ(cardDragDataFrom(&other), std::nullopt) << key;
    }
    // The first pair puts valid bytes under the wrong type, the second puts unreadable bytes under
    // the right one, so both the format check and the parsing are covered.
    for (const auto& [type, bytes] : {std::pair{"text/plain", QByteArray(mime->data(QString::fromLatin1(kCardDragMimeType)))},
                                      std::pair{kCardDragMimeType, QByteArray("not json")}}) {
        QMimeData other;
        other.setData(QString::fromLatin1(type), bytes);
        EXPECT_EQ(cardDragDataFrom(&other), std::nullopt) << type;
    }
    EXPECT_EQ(cardDragDataFrom(nullptr), std::nullopt);
}

// The gap moves on only when the pointer is strictly below the middle. With a height of 80, y 41
// gives index + 1 and y 40 stays at the index. A height of 0 counts as no height; otherwise y 70
// would pass the middle and give 5 instead of 4.
TEST(CardDrag, InsertGapFollowsTheHalfOfTheTile)
{
    const struct {
        int index;
        std::optional<double> height;
        double y;
        int gap;
    } cases[] = {
        {2, 80.0, 41, 3}, {2, 80.0, 40, 2}, {2, 80.0, -5, 2}, {0, 80.0, 79, 1},
        {4, std::nullopt, 70, 4},  // the dragged card itself is not drawn
        {4, 0.0, 70, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(insertIndexFromSlot(c.index, c.height, c.y), c.gap) << c.index << " " << c.y;
}

// Gaps are counted with the dragged card still in its column, positions with it taken out. A
// leaves index 0 for gap 3, so it lands at 3 - 1 = 2, while D moves up from 3 to gap 1 and needs
// no shift. Gaps 1 and 2 both put B back at 1. In another column nothing is removed, so gap 5
// stays 5.
TEST(CardDrag, DropPositionsWithinAndAcrossColumns)
{
    const CardDragData a{QStringLiteral("A"), QStringLiteral("c1"), 0};
    const CardDragData d{QStringLiteral("D"), QStringLiteral("c1"), 3};
    const CardDragData b{QStringLiteral("B"), QStringLiteral("c1"), 1};
    const struct {
        const char* what;
        CardDragData payload;
        QString column;
        int index;
        // Without a gap the index itself is used, with the same shift: 4 becomes 3 for A in its
        // own column.
        std::optional<int> gap;
        int position;
        bool ownPlace;
    } cases[] = {
        {"A into the lower half of C: gap 3", a, "c1", 2, 3, 2, false},
        {"D into the upper half of B: gap 1", d, "c1", 1, 1, 1, false},
        {"B just above itself", b, "c1", 1, 1, 1, true},
        {"B just below itself", b, "c1", 1, 2, 1, true},
        {"on the column without a gap: its end", a, "c1", 4, std::nullopt, 3, false},
        {"another column's end", a, "c2", 5, 5, 5, false},
        {"an empty column", a, "c3", 0, std::nullopt, 0, false},
    };
    for (const auto& c : cases) {
        const int position = dropIndex(c.payload, c.column, c.index, c.gap);
        EXPECT_EQ(position, c.position) << c.what;
        EXPECT_EQ(isOwnPlace(c.payload, c.column, position), c.ownPlace) << c.what;
    }
}

TEST(CardDrag, ShownGapsTranslateToColumnPositions)
{
    // Column X1 H1 X2 H2 X3 with the H cards hidden by the filter.
    const QList<QString> all = {"X1", "H1", "X2", "H2", "X3"};
    const QList<QString> shown = {"X1", "X2", "X3"};
    // Gap 1 lies before X2, which sits at 2 in the full column, so the hidden H1 stays ahead of
    // the dropped card. Gaps outside the shown range are clamped: 9 gives the end, -2 the start.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 5}, {9, 5}, {-2, 0}};
    for (const auto& [gap, position] : cases)
        EXPECT_EQ(columnPosition(all, shown, gap), position) << gap;
    // Without a filter the gap is the position.
    for (int gap = 0; gap <= 3; ++gap)
        EXPECT_EQ(columnPosition(shown, shown, gap), gap);
    // Nothing shown: the end of the column (0 for an empty one).
    EXPECT_EQ(columnPosition(all, {}, 0), 5);
    EXPECT_EQ(columnPosition({}, {}, 0), 0);
}

// A quarter of the width at each side turns the page, and both limits are exclusive: 301 of 400
// moves on and 300 does not, 99 moves back and 100 does not.
TEST(CardDrag, PageAutoScrollByPointerPosition)
{
    // A 400 px window, 4 columns.
    const struct {
        double x;
        int page;
        std::optional<int> target;
    } cases[] = {
        {301, 0, 1}, {300, 0, std::nullopt}, {399, 3, std::nullopt},  // never past the last column
        {399, 2, 3}, {99, 2, 1}, {100, 2, std::nullopt}, {0, 0, std::nullopt},  // never before page 0
        {200, 1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pageAutoScrollTarget(c.x, 400, c.page, 4), c.target) << c.x << " on page " << c.page;
}

TEST(CardDrag, ListAutoScrollByPointerPosition)
{
    const QSizeF column(300, 600);
    const struct {
        QPointF pointer;
        double offset;
        // The next offset is 14 away and held within 0 and the maximum of 500: 100 becomes 86 or
        // 114, 10 stops at 0, 495 at 500. No value means no scrolling, which covers a list already
        // at its limit and a pointer beside the column.
        std::optional<double> next;
    } cases[] = {
        {{150, 109}, 100, 86},     {{150, 109}, 10, 0},  {{150, 109}, 0, std::nullopt},
        {{150, 110}, 100, std::nullopt}, {{150, 491}, 100, 114}, {{150, 491}, 495, 500},
        {{150, 491}, 500, std::nullopt}, {{-1, 50}, 100, std::nullopt}, {{301, 550}, 100, std::nullopt},
        {{150, 300}, 100, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listAutoScrollOffset(c.pointer, column, c.offset, 500), c.next)
            << c.pointer.x() << "," << c.pointer.y() << " at " << c.offset;
}

TEST(CardDrag, MeasuredCardHeightIsKept)
{
    rememberDragCardHeight(72);
    EXPECT_EQ(dragCardHeight(), 72);
    // Zero and negative heights must not replace a real measurement. The height is kept behind
    // free functions, so 72 outlasts this test within the same process.
    rememberDragCardHeight(0);
    rememberDragCardHeight(-3);
    EXPECT_EQ(dragCardHeight(), 72);
}
