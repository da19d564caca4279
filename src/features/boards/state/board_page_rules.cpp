/*
 * Turns a board value into what its page displays: permissions, column order, menu and starting
 * page. The functions keep no state between calls and work from their arguments alone. The two
 * role checks feed boardMenuEntries, which decides entry by entry what to offer, and boardSubRoute
 * turns a chosen entry's subRoute into a path.
 */
#include "features/boards/state/board_page_rules.h"

#include "core/api_path.h"

#include <algorithm>
#include <cmath>

namespace qm {

QColor boardColor(const std::optional<QString>& color, const QColor& fallback)
{
    return hexColorOr(color, fallback);
}

// The comparison is exact and case-sensitive, so a role other than these two texts may not edit.
bool canEditBoard(const Board& board)
{
    return board->userRole == QLatin1String("admin") || board->userRole == QLatin1String("editor");
}

bool isBoardAdmin(const Board& board)
{
    return board->userRole == QLatin1String("admin");
}

QList<BoardColumn> sortedColumns(const Board& board)
{
    // Sorting works on a copy, so the board's own list keeps its order.
    QList<BoardColumn> columns = board->columns;
    std::stable_sort(columns.begin(), columns.end(),
                     [](const BoardColumn& a, const BoardColumn& b) { return a->position < b->position; });
    return columns;
}

QList<BoardMenuEntry> boardMenuEntries(const Board& board)
{
    const bool admin = isBoardAdmin(board);
    const bool editor = canEditBoard(board);
    QList<BoardMenuEntry> entries;
    // Appends in call order, so the order of the calls below is the menu order.
    const auto add = [&entries](bool shown, const char* value, const QString& text, const char* subRoute) {
        if (shown)
            entries.append({QString::fromLatin1(value), text, QString::fromLatin1(subRoute)});
    };
    add(admin, "edit", QStringLiteral("Board Settings"), "edit");
    add(true, "members", QStringLiteral("Members"), "members");
    add(editor, "labels", QStringLiteral("Labels"), "labels");
    add(editor, "knowledge", QStringLiteral("Base de conocimiento"), "knowledge");
    add(true, "engineering", QStringLiteral("Informe de ingeniería"), "engineering");
    add(editor, "archived_columns", QStringLiteral("Columnas archivadas"), "archived-columns");
    add(admin, "segments", QStringLiteral("Segmentos"), "segments");
    add(admin, "rotation", QStringLiteral("Rotación de leads"), "rotation");
    add(true, "calendar", QStringLiteral("Calendario de demos"), "calendar");
    if (board->enableSalesView) {
        // A default entry has an empty value, which makes it the divider. It is added only
        // together with the sales entries, so no divider stands without them.
        entries.append(BoardMenuEntry{});
        add(true, "agenda", QStringLiteral("Agenda"), "agenda");
        add(true, "tiempos", QStringLiteral("Tiempos"), "tiempos");
        add(true, "recorrido", QStringLiteral("Recorrido"), "recorrido");
        add(true, "informe", QStringLiteral("Informe"), "informe");
        add(true, "propuestas", QStringLiteral("Propuestas"), "propuestas");
    }
    add(admin, "duplicate", QStringLiteral("Duplicar estructura"), "duplicate");
    return entries;
}

QString boardSubRoute(const QString& boardId, const QString& subRoute)
{
    return apiPath("/boards/", boardId, "/") + subRoute;
}

int firstPageFor(const QList<BoardColumn>& shown, const std::optional<QString>& columnId)
{
    // With columns a, b, c, the id "c" gives 2. An empty list also gives 0, so the result alone
    // does not prove that a page exists.
    if (!columnId)
        return 0;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (shown.at(i)->id == *columnId)
            return int(i);
    return 0;
}

} // namespace qm
