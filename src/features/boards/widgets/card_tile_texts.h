#pragma once

// What a board card tile says, as plain values: texts, their colours and
// weights, computed from the card and the board's context. No widgets here,
// so the rules test without a screen and the tile only paints.

#include "core/models/card.h"
#include "shared/due_date_rule.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qm::boards {

// Fixed colours of the tile beyond the theme's named ones.
namespace tile_colors {
inline constexpr QRgb orange = 0xFFFF9800;     // a due date within three days
inline constexpr QRgb amberIcon = 0xFFFFA000;  // hold marks
inline constexpr QRgb greyText = 0xFF757575;   // secondary text on light
} // namespace tile_colors

// The light or dark set of the tile's own shades.
QColor secondaryTextColor(bool dark);   // #757575, or white at 60 %
QColor onHoldTitleColor(bool dark);     // #757575, or white at 54 %

// "ahora" under a minute (and for a time in the future), then "Nm", "Nh", "Nd".
QString shortAgo(const QDateTime& time, const QDateTime& now = QDateTime::currentDateTime());

// Hours as the board shows them: 7 or more in days of 7 hours ("1.5d"), below
// 1 in minutes ("15m"), else hours ("2h", "2.5h").
QString formatHoursAmount(double hours);
// Whether an amount of hours reads as something (not "0m"): a tile and a
// column's total show only those.
bool showsHoursAmount(double hours);

// "#rrggbb" (one "#" removed) is an opaque colour; anything else is grey.
QColor parseLabelColor(const std::optional<QString>& text);
// Black at 87 % on fills whose relative luminance is above 0.5, else white.
QColor textColorOnFill(const QColor& fill);

// What the board tells the due date: its "today" and whether it is a sales board.
struct BoardDateContext {
    bool hasBoard = false;                  // false while the board loads or failed
    std::optional<QDateTime> boardToday;
    bool salesView = false;
};

// The tile reads a due date by the app's one rule (shared/due_date_rule.h).
using DueTone = DueState;

struct DueDateLook {
    QString text;
    DueTone tone = DueTone::plain;
};

DueDateLook dueDateLook(const QDateTime& due, const BoardDateContext& board,
                        const QDateTime& now = QDateTime::currentDateTime());
QColor dueToneColor(DueTone tone, bool dark);

struct SlaLook {
    QString text;    // "Vencido · 3d", "Por vencer"
    QColor color;
    bool semiBold = false;
};
SlaLook slaLook(const QString& status, const std::optional<double>& daysInStage);

enum class AgentTone { red, green, blue };
struct AgentBadgeLook {
    QString text;
    QString tooltip;
    AgentTone tone = AgentTone::blue;
};
// None when the agent is idle (or in any state the badge does not name).
std::optional<AgentBadgeLook> agentBadgeLook(const AgentState& state);
QColor agentFill(AgentTone tone);
QColor agentInk(AgentTone tone);

// "D/T subtasks".
QString subtaskText(const Card& card);
bool subtasksDone(const Card& card);

// The address of the first audio element in a description, or none.
std::optional<QString> audioUrlFromHtml(const std::optional<QString>& html);

} // namespace qm::boards
