#pragma once

// A board with its columns, and one column with its cards.
//
// Board and BoardColumn are cheap handles on shared, immutable data, like
// Card: copying one copies a pointer, fields are read through `->`, and the
// `with...` methods return a copy with one field replaced, sharing everything
// else. A column holds its cards in a CardList of shared chunks, so moving
// one card between two columns rebuilds a chunk of each of the two lists,
// their indexes of chunks and the board's list of column handles, and
// nothing else: the other chunks and columns stay shared with the previous
// board.

#include "core/models/board_records.h"
#include "core/models/card.h"
#include "core/models/card_list.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <memory>
#include <optional>

namespace qm {

struct BoardColumnData {
    QString id = {};
    QString name = {};
    qint64 position = 0;                   // place of the column on the board
    bool closure = false;                  // a closing column (cards that reach it are done)
    std::optional<QString> backgroundColor = {};  // "#RRGGBB"; blank as none, kept untrimmed
    CardList cards = {};                        // in the server's order
    std::optional<QString> requiredPropertyKey = {};
    std::optional<MoveRequirement> requirement = {};  // none when "requirement" is not a map
    bool captureSaleData = false;
    std::optional<double> maxDaysInStage = {};  // the stage's time limit in days
    QString slaClock = QStringLiteral("stay");   // how the stage time is counted
};

class BoardColumn {
public:
    BoardColumn();
    explicit BoardColumn(BoardColumnData data);

    static BoardColumn fromJson(const boost::json::object& map);
    boost::json::object toJson() const;    // {"name", "closure", "background_color"}

    const BoardColumnData* operator->() const { return d_.get(); }
    const BoardColumnData& data() const { return *d_; }

    BoardColumn withCards(CardList cards) const;
    BoardColumn withPosition(qint64 position) const;

    // A closing column, or one that requires a (non-empty) card property.
    bool isOutcome() const;
    bool sharesDataWith(const BoardColumn& other) const { return d_ == other.d_; }
    // Whether the cards' positions are 0, 1, 2 … in the order of the list
    // (known from how the list was made, without a look at the cards).
    bool cardsNumberedInOrder() const { return d_->cards.numberedInOrder(); }

private:
    explicit BoardColumn(std::shared_ptr<const BoardColumnData> d) : d_(std::move(d)) {}
    std::shared_ptr<const BoardColumnData> d_;
};

struct BoardData {
    QString id = {};
    QString name = {};
    std::optional<qint64> columnCount;     // as given by the board list
    bool hasWhatsapp = false;
    std::optional<QString> llmProvider = {};    // the provider of the board's AI agent
    std::optional<QString> llmBaseUrl = {};
    std::optional<QString> llmModel = {};
    bool ticketsEnabled = false;
    std::optional<QString> ticketPublicHost = {};
    std::optional<QString> ticketPublicSlug = {};
    std::optional<QString> description = {};
    std::optional<QString> color = {};          // "#RRGGBB"
    bool enableVexaProjects = false;
    QString boardType = QStringLiteral("none");  // or "lead_generation"
    bool captureGroupChats = false;
    bool enableSalesView = false;
    std::optional<QDateTime> boardToday = {};   // lenient: the server's current date for the board
    bool cardRedesign = false;
    QList<ClientDataGroup> clientDataGroups = {};  // "card_layout"."client_data_groups"
    QStringList readOnlyKeys = {};              // "card_layout"."read_only_keys"
    std::optional<QString> userRole = {};       // "admin", "editor", ...
    QList<CardProperty> cardProperties = {};
    std::optional<QString> turboStreamName = {};  // signed name of the board's change stream
    QList<BoardColumn> columns = {};            // in the server's order
    std::optional<QDateTime> createdAt = {};
    std::optional<QDateTime> updatedAt = {};
};

class Board {
public:
    Board();
    explicit Board(BoardData data);

    static Board fromJson(const boost::json::object& map);
    // {"name", "description", "color", "enable_vexa_projects", "board_type",
    // "capture_group_chats"}.
    boost::json::object toJson() const;

    const BoardData* operator->() const { return d_.get(); }
    const BoardData& data() const { return *d_; }

    Board withColumns(QList<BoardColumn> columns) const;
    // A copy with the column at `index` replaced (the other column handles are
    // kept). An index out of range gives an unchanged copy.
    Board withColumn(qsizetype index, BoardColumn column) const;

    bool sharesDataWith(const Board& other) const { return d_ == other.d_; }

private:
    explicit Board(std::shared_ptr<const BoardData> d) : d_(std::move(d)) {}
    std::shared_ptr<const BoardData> d_;
};

} // namespace qm
