#pragma once

// Card drag and drop on the board page: the drag's payload and the rules that
// turn pointer positions into insert gaps, drop positions and auto-scroll.
// No widget code here.

#include <QList>
#include <QMimeData>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <QPoint>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

// What a card drag carries: the card, the column it comes from, and its index
// among that column's shown cards (the cards that pass the filter, in
// position order).
struct CardDragData {
    QString cardId;
    QString fromColumnId;
    int fromIndex = 0;

    bool operator==(const CardDragData&) const = default;
};

// What a column's card area hands to and takes from the board page.
struct CardDragHandlers {
    std::function<void(const CardDragData&)> onDragStarted;
    std::function<void()> onDragEnd;
    // The pointer moved during a drag (global coordinates).
    std::function<void(QPoint)> onDragUpdate;
    // (target column id, position among the shown cards, payload)
    std::function<void(const QString&, int, const CardDragData&)> onCardDropped;
    // The page's last drag pointer in global coordinates (phone layout only).
    std::function<std::optional<QPoint>()> pointerPosition;
};

// The MIME type of a card drag; only drags started in this process are taken.
inline constexpr const char* kCardDragMimeType = "application/x-quelmar-card-drag";

std::unique_ptr<QMimeData> cardDragMimeData(const CardDragData& data);
// The payload of a drag, or none when the data holds no card drag (or a
// malformed one).
std::optional<CardDragData> cardDragDataFrom(const QMimeData* mime);

namespace drag {

using namespace std::chrono_literals;

inline constexpr auto kLongPress = 250ms;
inline constexpr auto kPageTick = 16ms;
inline constexpr auto kListTick = 50ms;
inline constexpr auto kPageAnimation = 200ms;
inline constexpr auto kPageLock = 300ms;
inline constexpr auto kGapAnimation = 150ms;
inline constexpr double kListEdge = 110;
inline constexpr double kListStep = 14;
// The open gap's height before any card has been measured.
inline constexpr double kDefaultCardHeight = 96;

// The height of the card last picked up, shared by every column for the run
// of the application.
double dragCardHeight();
// Keeps a measured height above 0; ignores any other.
void rememberDragCardHeight(double height);

// The gap that hovering over card slot `index` opens: the one below the card
// when the pointer is in the lower half of its tile (`yInTile` from the tile's
// top), else the one above. A tile not laid out (no height) gives `index`.
int insertIndexFromSlot(int index, std::optional<double> tileHeight, double yInTile);

// The index a drop at gap `index` of column `columnId` stands for: the open
// gap when there is one, less one when the card leaves its own place above
// the gap within the same column.
int dropIndex(const CardDragData& payload, const QString& columnId, int index, std::optional<int> insertIndex);

// A drop that leaves the card where it was.
bool isOwnPlace(const CardDragData& payload, const QString& targetColumnId, int position);

// The position among the target column's other cards (all of them, in
// position order) that stands for gap `shownIndex` among its shown other
// cards: just above the shown card at that gap, or the column's end for the
// trailing gap (and for any gap when no card is shown). Without a filter
// the two are the same.
int columnPosition(const QList<QString>& allOtherCards, const QList<QString>& shownOtherCards, int shownIndex);

// The page the pager should move to for a pointer at `x` of a window `width`
// wide: the next page beyond 75 % of the width (not past the last column's
// page), the previous one below 25 % (not before page 0); none otherwise.
std::optional<int> pageAutoScrollTarget(double x, double width, int currentPage, int columnCount);

// The card list's new offset for a pointer at `pointer` in a column of `size`
// (header and bottom bar included): 14 px up within 110 px of the top, 14 px
// down within 110 px of the bottom, within 0..maxOffset; none when the pointer
// is outside the column's width or nothing should move.
std::optional<double> listAutoScrollOffset(QPointF pointer, QSizeF size, double offset, double maxOffset);

} // namespace drag

} // namespace qm
