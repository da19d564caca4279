/*
 * Checks the rules behind the board page without building the page: which menu entries a role
 * gets, which colours a board's text gives, and how columns are sorted and the first page and
 * layout chosen. Small builders fill BoardData and BoardColumnData directly, and tables pair the
 * inputs with the expected results.
 */
#include "features/boards/state/board_page_rules.h"
#include "shared/theme/color_scheme.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

Board boardWith(std::optional<QString> role, bool sales, QList<BoardColumn> columns = {})
{
    BoardData d;
    d.id = QStringLiteral("b1");
    d.userRole = std::move(role);
    d.enableSalesView = sales;
    d.columns = std::move(columns);
    return Board(std::move(d));
}

BoardColumn column(const char* id, qint64 position)
{
    BoardColumnData d;
    d.id = QString::fromLatin1(id);
    d.position = position;
    return BoardColumn(std::move(d));
}

// Turns the menu into a list of texts with a dash for each divider, so that comparing lists also
// checks the order and where the groups part.
QStringList menuTexts(const Board& board)
{
    QStringList texts;
    for (const auto& e : boardMenuEntries(board))
        texts << (e.isDivider() ? QStringLiteral("—") : e.text);
    return texts;
}

} // namespace

TEST(BoardPage, MenuEntriesByRole)
{
    // The sales group starts with its own divider, so a board without the sales view must not show
    // a dash at the end.
    const QStringList sales = {"—", "Agenda", "Tiempos", "Recorrido", "Informe", "Propuestas"};
    const struct {
        std::optional<QString> role;
        bool sales;
        QStringList texts;
    } cases[] = {
        {QStringLiteral("admin"), false,
         {"Board Settings", "Members", "Labels", "Base de conocimiento", "Informe de ingeniería", "Columnas archivadas",
          "Segmentos", "Rotación de leads", "Calendario de demos", "Duplicar estructura"}},
        {QStringLiteral("editor"), false,
         {"Members", "Labels", "Base de conocimiento", "Informe de ingeniería", "Columnas archivadas",
          "Calendario de demos"}},
        {QStringLiteral("viewer"), true, QStringList{"Members", "Informe de ingeniería", "Calendario de demos"} + sales},
        {std::nullopt, false, {"Members", "Informe de ingeniería", "Calendario de demos"}},
        // Roles compare exactly.
        {QStringLiteral("Admin"), false, {"Members", "Informe de ingeniería", "Calendario de demos"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuTexts(boardWith(c.role, c.sales)), c.texts) << c.role.value_or("none").toStdString();

    // With the sales view on, an admin's menu still ends with the duplicate entry, unlike the
    // viewer's menu above, which ends with the sales group.
    const auto admin = boardMenuEntries(boardWith(QStringLiteral("admin"), true));
    EXPECT_EQ(admin.last(), (BoardMenuEntry{"duplicate", "Duplicar estructura", "duplicate"}));
    const auto archived = std::find_if(admin.begin(), admin.end(), [](const auto& e) { return e.value == "archived_columns"; });
    ASSERT_NE(archived, admin.end());
    EXPECT_EQ(boardSubRoute("b 1", archived->subRoute), "/boards/b%201/archived-columns");
}

TEST(BoardPage, ColoursAndForeground)
{
    const QColor primary(0x12, 0x34, 0x56);
    // A colour is six hex digits with at most one # before them; everything else gives the primary
    // colour. "#+12345" has six characters after the #, so checking the length alone would let it
    // reach a number parser that accepts a sign.
    const struct {
        std::optional<QString> text;
        QColor color;
        QColor foreground;
    } cases[] = {
        {QStringLiteral("#1E88E5"), QColor(0x1E, 0x88, 0xE5), Qt::white},
        {QStringLiteral("#FFEB3B"), QColor(0xFF, 0xEB, 0x3B), Qt::black},
        {QStringLiteral("ffeb3b"), QColor(0xFF, 0xEB, 0x3B), Qt::black},
        {QStringLiteral("#12345"), primary, Qt::white},
        {QStringLiteral("#GGGGGG"), primary, Qt::white},
        {QStringLiteral("#+12345"), primary, Qt::white},
        {QStringLiteral("##123456"), primary, Qt::white},
        {std::nullopt, primary, Qt::white},
    };
    for (const auto& c : cases) {
        const QColor color = boardColor(c.text, primary);
        EXPECT_EQ(color, c.color) << c.text.value_or("none").toStdString();
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_EQ(foregroundOn(color), c.foreground) << c.text.value_or("none").toStdString();
    }
    EXPECT_NEAR(theme::relativeLuminance(QColor(0x1E, 0x88, 0xE5)), 0.24, 0.01);
    EXPECT_NEAR(theme::relativeLuminance(QColor(0xFF, 0xEB, 0x3B)), 0.81, 0.01);
}

TEST(BoardPage, FirstPageAndLayoutChoice)
{
    // The columns are given as c, a, b with positions 2, 0, 1 and sort to a, b, c, so c is page 2.
    // An unknown id and no id both give page 0.
    const Board board = boardWith(QStringLiteral("editor"), false, {column("c", 2), column("a", 0), column("b", 1)});
    const auto shown = sortedColumns(board);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(0)->id, "a");
    EXPECT_EQ(firstPageFor(shown, QStringLiteral("c")), 2);
    EXPECT_EQ(firstPageFor(shown, QStringLiteral("nope")), 0);
    EXPECT_EQ(firstPageFor(shown, std::nullopt), 0);
    // 768 is the first width that counts as wide.
    EXPECT_TRUE(usesWideLayout(768));
    EXPECT_FALSE(usesWideLayout(767));
}
