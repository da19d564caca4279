#pragma once

// Where everything on a board card tile goes for a given width: a list of
// painted items (texts, glyphs, chips, avatars) and the boxes of the tile's
// few interactive children. Computed without widgets, so a long column can
// measure every tile's height without building any.

#include "core/models/board.h"
#include "features/boards/widgets/card_tile_texts.h"
#include "shared/widgets/icons.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qm::boards {

// What the column tells each tile.
struct CardTileInputs {
    Card card;
    bool isDark = false;
    bool projectsEnabled = false;
    QString boardId;
    QString columnId;
    bool canEdit = false;
    bool inClosingColumn = false;
    QList<BoardColumn> columns;
    bool canMove = false;      // an onMoveToColumn action is given (editors only)
    BoardDateContext board;
};

struct TileItem {
    enum class Kind { text, glyph, chip, avatar, counter, pill };
    Kind kind = Kind::text;
    QString role;        // "title", "due", "sla", "label", "agent", ... for tests and tooltips
    QRectF rect;
    QString text;
    QColor color;        // text or glyph colour
    QColor fill;         // chips, avatars, pills
    QFont font;
    ui::Icon glyph = ui::Icon::check;
    QString tooltip;
    // For text runs with a semi-bold lead ("Dato: ", the label of an outcome).
    int boldPrefix = 0;

    bool operator==(const TileItem& other) const = default;
};

struct CardTileLayout {
    QList<TileItem> items;
    std::optional<QRectF> holdButton;   // the hold control (a button for editors)
    bool holdIsButton = false;
    std::optional<QRectF> moveButton;
    std::optional<QRectF> audioPlayer;
    std::optional<QString> audioSource;
    qreal height = 0;
    qreal width = 0;     // the width it was laid out for
    bool onHold = false;
    // The text items' texts, shaped on their first paint and kept for the
    // next ones: one per item (the part after a semi-bold lead), and the
    // lead of those that have one.
    std::vector<QStaticText> shaped;
    std::vector<QStaticText> shapedLeads;

    // The first item of a role, or null.
    const TileItem* find(const QString& role) const;
    // Whether both paint the same tile with the same children.
    bool looksLike(const CardTileLayout& other) const;
    QStringList texts(const QString& role) const;
};

namespace tile_metrics {
inline constexpr qreal padding = 10;
inline constexpr qreal rowGap = 6;
inline constexpr qreal controlSize = 28;
inline constexpr qreal avatarSize = 22;
inline constexpr qreal radius = 8;
} // namespace tile_metrics

CardTileLayout layoutCardTile(const CardTileInputs& inputs, qreal width,
                              const QDateTime& now = QDateTime::currentDateTime());

// A layout shared between a column's list (which keeps it while its card is
// near the view) and the tile showing it.
using SharedTileLayout = std::shared_ptr<const CardTileLayout>;
SharedTileLayout sharedCardTileLayout(const CardTileInputs& inputs, qreal width);

} // namespace qm::boards
