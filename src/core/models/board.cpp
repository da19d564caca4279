/*
 * Builds boards and columns from JSON, writes a small part of their fields back, and derives
 * changed copies. Parsing fills a plain data struct, which a constructor then moves behind a
 * pointer to const, so the handles cannot alter it afterwards. The with... methods apply their
 * change to a copy of that struct and wrap it in a new handle, while the handle they are called on
 * keeps its contents. Board::fromJson reads its columns as BoardColumn records, and those read
 * their own cards.
 */
#include "core/models/board.h"

#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "core/models/shared_data.h"

namespace qm {

// ---------------------------------------------------------------- BoardColumn

BoardColumn::BoardColumn() : d_(detail::emptyShared<BoardColumnData>()) {}

BoardColumn::BoardColumn(BoardColumnData data) : BoardColumn(std::make_shared<const BoardColumnData>(std::move(data))) {}

BoardColumn BoardColumn::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "BoardColumn");
    BoardColumnData c;
    c.id = r.requiredText("id");
    c.name = r.requiredText("name");
    c.position = r.integer("position");
    c.closure = r.flag("closure");
    c.backgroundColor = r.textOrNoneBlankAsNone("background_color");
    c.cards = r.recordList<Card>("cards");
    c.requiredPropertyKey = r.textOrNone("required_property_key");
    c.requirement = r.lenientNested<MoveRequirement>("requirement");
    c.captureSaleData = r.trueOnly("capture_sale_data");
    c.maxDaysInStage = r.realOrNone("max_days_in_stage");
    // The struct's own default is passed as the fallback, so "stay" is set in BoardColumnData
    // alone.
    c.slaClock = r.text("sla_clock", c.slaClock);
    return BoardColumn(std::move(c));
}

boost::json::object BoardColumn::toJson() const
{
    return {{"name", jsonText(d_->name)}, {"closure", d_->closure}, {"background_color", jsonText(d_->backgroundColor)}};
}

BoardColumn BoardColumn::withCards(CardList cards) const
{
    // The parameter is this call's own list, so the lambda may move from it.
    return BoardColumn(detail::changedCopy(*d_, [&](BoardColumnData& c) { c.cards = std::move(cards); }));
}

BoardColumn BoardColumn::withPosition(qint64 position) const
{
    return BoardColumn(detail::changedCopy(*d_, [&](BoardColumnData& c) { c.position = position; }));
}

bool BoardColumn::isOutcome() const
{
    // The key is read without turning blanks into none, so it can be present yet empty, which
    // counts as no requirement. With closure false, a key of "" gives false and a key of "invoice"
    // gives true.
    return d_->closure || (d_->requiredPropertyKey && !d_->requiredPropertyKey->isEmpty());
}

// ---------------------------------------------------------------- Board

Board::Board() : d_(detail::emptyShared<BoardData>()) {}

Board::Board(BoardData data) : d_(std::make_shared<const BoardData>(std::move(data))) {}

Board Board::fromJson(const boost::json::object& map)
{
    const JsonReader r(map, "Board");
    BoardData b;
    b.id = r.requiredText("id");
    b.name = r.requiredText("name");
    b.columnCount = r.integerOrNone("column_count");
    b.hasWhatsapp = r.flag("has_whatsapp");
    b.llmProvider = r.textOrNone("llm_provider");
    b.llmBaseUrl = r.textOrNone("llm_base_url");
    b.llmModel = r.textOrNone("llm_model");
    b.ticketsEnabled = r.flag("tickets_enabled");
    b.ticketPublicHost = r.textOrNone("ticket_public_host");
    b.ticketPublicSlug = r.textOrNone("ticket_public_slug");
    b.description = r.textOrNone("description");
    b.color = r.textOrNone("color");
    b.enableVexaProjects = r.flag("enable_vexa_projects");
    b.boardType = r.text("board_type", b.boardType);
    b.captureGroupChats = r.flag("capture_group_chats");
    b.enableSalesView = r.trueOnly("enable_sales_view");
    b.boardToday = r.lenientDate("board_today");
    b.cardRedesign = r.trueOnly("card_redesign");
    // The two lists sit one level down, so they need a reader over the inner map; without that map
    // both keep their empty defaults.
    if (const auto* layout = r.mapOrNone("card_layout")) {
        const JsonReader l(*layout, "Board.card_layout");
        b.clientDataGroups = l.filteredRecordList<ClientDataGroup>("client_data_groups");
        b.readOnlyKeys = l.textList("read_only_keys");
    }
    b.userRole = r.textOrNone("user_role");
    b.cardProperties = r.filteredRecordList<CardProperty>("card_properties");
    b.turboStreamName = r.textOrNone("turbo_stream_name");
    b.columns = r.recordList<BoardColumn>("columns");
    b.createdAt = r.strictDate("created_at");
    b.updatedAt = r.strictDate("updated_at");
    return Board(std::move(b));
}

boost::json::object Board::toJson() const
{
    const auto& b = *d_;
    return {
        {"name", jsonText(b.name)},
        {"description", jsonText(b.description)},
        {"color", jsonText(b.color)},
        {"enable_vexa_projects", b.enableVexaProjects},
        {"board_type", jsonText(b.boardType)},
        {"capture_group_chats", b.captureGroupChats},
    };
}

Board Board::withColumns(QList<BoardColumn> columns) const
{
    return Board(detail::changedCopy(*d_, [&](BoardData& b) { b.columns = std::move(columns); }));
}

Board Board::withColumn(qsizetype index, BoardColumn column) const
{
    QList<BoardColumn> columns = d_->columns;
    // The local list shares storage with the one in d_ until the write through [] detaches it, so
    // this board keeps its old column. With three columns, index 2 replaces the last one, while -1
    // and 3 skip the write and the given column is dropped.
    if (index >= 0 && index < columns.size())
        columns[index] = std::move(column);
    return withColumns(std::move(columns));
}

} // namespace qm
