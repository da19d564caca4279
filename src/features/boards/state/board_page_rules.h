#pragma once

// What the board page derives from a board on every build: its colours, what
// the user's role allows, the columns in position order, the board menu and
// the first page. No widget code here.

#include "core/models/board.h"

#include "shared/colors/hex_color.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace qm {

// "#RRGGBB" (one leading "#" removed, six hexadecimal digits) drawn opaque;
// anything else gives `fallback`.
QColor boardColor(const std::optional<QString>& color, const QColor& fallback);

// The board's role: "admin" and "editor" may edit, "admin" alone administers.
bool canEditBoard(const Board& board);
bool isBoardAdmin(const Board& board);

// A copy of the columns in ascending position order (stable for equal ones).
QList<BoardColumn> sortedColumns(const Board& board);

// One entry of the board menu; a divider has no value.
struct BoardMenuEntry {
    QString value;
    QString text;
    QString subRoute;  // the page opened: "/boards/<id>/" followed by this

    bool isDivider() const { return value.isEmpty(); }
    bool operator==(const BoardMenuEntry&) const = default;
};

// The entries the board's role and flags allow, in menu order.
QList<BoardMenuEntry> boardMenuEntries(const Board& board);

// The route of a menu entry on this board.
QString boardSubRoute(const QString& boardId, const QString& subRoute);

// The page that shows column `columnId` among `shown`; 0 when none does.
int firstPageFor(const QList<BoardColumn>& shown, const std::optional<QString>& columnId);

// The layout by the width available to the page body.
inline constexpr int kWideLayoutWidth = 768;
inline bool usesWideLayout(int width)
{
    return width >= kWideLayoutWidth;
}

} // namespace qm
