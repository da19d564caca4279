/*
 * Makes board answers as JSON text in memory and times turning one into a qm::Board. The text
 * depends only on the two counts asked for, so every program that includes this header works on
 * identical bytes. The 8-column, 2,000-card text is kept for the life of the program, and the
 * benchmark body reads it anew in each pass. That body is not registered here: the including
 * program does so and picks the name and unit.
 */
#pragma once

// The board answers the board benchmarks read and show, shared so that the
// cost of showing a board can be set against the cost of reading it.

#include "core/models/board.h"

#include <benchmark/benchmark.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <string>

// A board answer as the server sends it: `columns` columns sharing `cards`
// cards, each card with labels, assignees, subtasks, comments and history.
inline std::string boardAnswer(int columns, int cards)
{
    namespace json = boost::json;
    json::array cols;
    for (int c = 0; c < columns; ++c) {
        json::array list;
        // Cards are dealt to the columns in turn. With 8 columns and 2,000 cards, column 3 gets
        // cards 3, 11, ... 1995, which is 250 cards, and i / columns numbers them 0 to 249 without
        // gaps. When the division leaves a remainder the first columns hold one card more: 10
        // cards in 4 columns give 3, 3, 2 and 2.
        for (int i = c; i < cards; i += columns) {
            // The subtasks, moves and comments add a suffix to this id (card-12-s1, card-12-c2),
            // which keeps their ids unique across the board.
            const std::string id = "card-" + std::to_string(i);
            const std::string col = "col-" + std::to_string(c);
            // The counts agree with the lists: two child cards, of which one is in a closed
            // column, match subtask_total 2 and subtask_done 1. The second child card and the
            // second user leave fields out, so the reader also meets absent keys. Adding 1000000
            // to i keeps the number in whatsapp_jid at one length for boards of these sizes.
            json::object card = {
                {"id", id},
                {"title", "Clínica " + std::to_string(i) + ": renovación del contrato anual"},
                {"description", "<p>Llamar a <strong>Marta</strong> antes del viernes para confirmar sedes y precios.</p>"},
                {"position", i / columns},
                {"due_date", "2026-01-15T00:00:00.000-05:00"},
                {"is_on_hold", false},
                {"column_id", col},
                {"board_id", "board-1"},
                {"creator_user_id", "u-1"},
                {"creator_user_name", "Ana Ruiz"},
                {"estimation", 4.5},
                {"working_hours", 2.25},
                {"calendar_hours", 30},
                {"subtask_total", 2},
                {"subtask_done", 1},
                {"labels", json::array{json::object{{"id", "l-1"}, {"name", "Urgente"}, {"color", "#e53935"}},
                                       json::object{{"id", "l-2"}, {"name", "Renovación"}, {"color", "#1e88e5"}}}},
                {"assigned_users", json::array{json::object{{"id", "u-1"}, {"name", "Ana Ruiz"}, {"email", "ana@example.test"}, {"role", "admin"}},
                                               json::object{{"id", "u-2"}, {"name", "Luis Peña"}, {"email", "luis@example.test"}}}},
                {"child_cards", json::array{json::object{{"id", id + "-s1"}, {"title", "Enviar propuesta"}, {"estimation", 1},
                                                         {"column_id", col}, {"column_name", "En curso"}, {"column_closure", false},
                                                         {"assigned_users", json::array{}}, {"labels", json::array{}},
                                                         {"created_at", "2025-12-01T09:00:00Z"}},
                                            json::object{{"id", id + "-s2"}, {"title", "Firmar"}, {"column_closure", true}}}},
                {"movement_history", json::array{json::object{{"id", id + "-m1"}, {"column_name", "Nuevos"},
                                                              {"entered_at", "2025-12-01T09:00:00Z"}, {"exited_at", "2025-12-02T09:00:00Z"},
                                                              {"working_hours", 8}, {"calendar_hours", 24}, {"moved_by_user_name", "Ana Ruiz"}}}},
                {"comments", json::array{json::object{{"id", id + "-c1"}, {"body", "<p>Confirmado con la gerencia.</p>"}, {"author_name", "Luis Peña"},
                                                      {"visibility", "internal"}, {"created_at", "2025-12-03T14:00:00Z"}, {"updated_at", "2025-12-03T14:00:00Z"}},
                                         json::object{{"id", id + "-c2"}, {"body", "<p>Enviada la cotización.</p>"}, {"author_name", "Ana Ruiz"},
                                                      {"visibility", "public"}, {"created_at", "2025-12-04T10:30:00Z"}, {"updated_at", "2025-12-04T10:30:00Z"}}}},
                {"whatsapp_jid", "57300" + std::to_string(1000000 + i) + "@s.whatsapp.net"},
                {"whatsapp_session_id", "ventas-1"},
                {"last_whatsapp_text", "¿Me envías la cotización actualizada?"},
                {"last_whatsapp_from_me", false},
                {"last_whatsapp_at", "2025-12-30T18:45:10Z"},
                {"chat_list_ids", json::array{"cl-1"}},
                {"lead_segment", json::object{{"name", "Salud"}}},
                {"next_step", "Enviar cotización"},
                {"days_in_stage", 3.5},
                {"created_at", "2025-12-01T09:00:00Z"},
                {"updated_at", "2025-12-30T18:45:10Z"},
            };
            // Moving hands over the whole tree of the card; a copy would duplicate each nested
            // list.
            list.push_back(std::move(card));
        }
        // Only the last column is a closing one, for example column 7 of 8.
        cols.push_back(json::object{{"id", "col-" + std::to_string(c)}, {"name", "Etapa " + std::to_string(c)}, {"position", c},
                                    {"closure", c == columns - 1}, {"background_color", "#1e88e5"}, {"cards", std::move(list)}});
    }
    json::object board = {{"id", "board-1"}, {"name", "Ventas"}, {"has_whatsapp", true}, {"user_role", "editor"},
                          {"turbo_stream_name", "InZ4LWJvYXJkLTEi--signed"}, {"columns", std::move(cols)},
                          {"created_at", "2025-01-01T00:00:00Z"}, {"updated_at", "2025-12-31T08:00:00Z"}};
    return json::serialize(board);
}

inline const std::string& answer2000()
{
    // Built on the first call and shared afterwards, so a caller can keep the reference for as
    // long as the program runs.
    static const std::string bytes = boardAnswer(8, 2000);
    return bytes;
}

// Parse plus reading into records, read beside the raw parse of the same bytes
// (the goal: at most 1.5× it).
inline void BM_ParseAndReadBoard(benchmark::State& state)
{
    // Taken before the loop, so that building the text is not timed.
    const std::string& bytes = answer2000();
    for (auto _ : state) {
        // The parsed tree has a name because it must outlive the reading. It is freed at the end
        // of each pass, so that cost is part of the time too.
        const auto value = boost::json::parse(bytes);
        benchmark::DoNotOptimize(qm::Board::fromJson(value.as_object()));
    }
    // Turns the time into a throughput over the JSON text, comparable with a raw parse that
    // reports the same bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
