#pragma once

// What the card page derives from the card and its board on every build:
// the editor role, the sorted columns, the stay times, the layout flag and
// which blocks the page shows, in their order. No widgets here.

#include "core/models/board.h"
#include "core/models/card.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qm::cards {

// The page's blocks, top to bottom.
enum class CardBlock {
    parentLink,
    title,
    cycleTime,
    timeInColumn,
    divider,
    column,
    columnRule,
    nextStep,
    teleport,
    labels,
    assignees,
    projects,
    dueDate,
    estimation,
    description,
    attributes,
    attachChat,
    conversations,
    broadcastLists,
    otherConversations,
    demos,
    ticket,
    segment,
    metaSource,
    agent,
    subtasks,
    history,
    comments,
    footer,
};

// How the conversations block shows: nothing, the one embedded chat with its
// badges, or the list of the card's conversations.
enum class ConversationsForm { none, embedded, list };

struct CardPageFacts {
    bool editor = false;                  // board role "admin" or "editor"
    bool boardKnown = false;
    QList<BoardColumn> columns;           // by position, ascending; empty without a board
    double totalWorkingHours = 0;         // every stay's working hours
    std::optional<MovementHistory> currentStay; // the first stay while it has no exit
    bool inClosingColumn = false;
    bool layoutFlag = false;              // the board's "card_redesign"
    bool vexaProjects = false;            // the board's "enable_vexa_projects"
    bool hasCardProperties = false;       // the board defines lead attributes
    QString nextStep;                     // the agent's "proximo_paso", trimmed
    ConversationsForm conversations = ConversationsForm::none;
    std::optional<QString> segmentText;   // "Línea: …" or "Segmento: …"
};

// `board` is the last board known for the card's board id, or none.
CardPageFacts cardPageFacts(const Card& card, const std::optional<Board>& board);

// Whether the role lets the user change the card.
bool isEditorRole(const std::optional<QString>& role);

// The blocks shown for the card, in page order.
QList<CardBlock> cardPageBlocks(const Card& card, const CardPageFacts& facts);

// The display name of an effective segment key ("edu" gives "EDU").
QString segmentDisplayName(const QString& key);

// The relative time of the card page: "just now" under a minute (also for a
// time in the future), then "5m", "3h", "2d", and from 7 days the local date
// as "MMM d". `now` defaults to the present moment.
QString timeAgo(const QDateTime& time, const std::optional<QDateTime>& now = std::nullopt);

// The footer lines: "Created …"/"Creada …" and, when the card was changed more
// than a second after its creation, "Last Updated …". Empty without a
// creation time.
QString createdLine(const Card& card, bool layoutFlag);
std::optional<QString> updatedLine(const Card& card);

} // namespace qm::cards
