// On the real display, at the narrow width: a click on the sliver of the next
// column that shows beside the page turns to that column, and opens nothing
// the user could not see.
#include "smoke.h"

#include "features/boards/screens/board_detail_screen.h"
#include "features/boards/widgets/board_column.h"
#include "features/boards/widgets/card_list_view.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QTest>

namespace qm::smoke {
namespace {

TEST(BoardOnScreen, AClickOnTheNextColumnsEdgeTurnsToItAndOpensNoCard)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(narrowLight());
    ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
    const auto pagedBoard = [&]() -> BoardDetailView* {
        auto* shown = seen<BoardDetailView>(s.window());
        return shown && !shown->wideLayout() && shown->shownColumns().size() >= 2 ? shown : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pagedBoard() != nullptr; }, 10000));
    BoardDetailView* view = pagedBoard();
    view->goToPage(0);
    QTest::qWait(600);
    QWidget* window = s.window();
    SnackBar::hideCurrent(window);
    boards::BoardColumnWidget* next = view->column(view->shownColumns().at(1)->id);
    ASSERT_TRUE(next && next->list()->count() > 0);
    const std::optional<QRect> card = next->list()->cardRect(0);
    ASSERT_TRUE(card);
    // The card's row, at the sliver of its column that shows at the right.
    const QPoint row = next->list()->viewport()->mapTo(window, card->center());
    const QPoint edge(view->mapTo(window, QPoint(view->width() - 6, 0)).x(), row.y());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, edge);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->currentPage() == 1; }, 3000)) << "the pager turns to the column";
    QTest::qWait(500);
    EXPECT_EQ(s.location(), QStringLiteral("/boards/b1")) << "no card page opens";
    if (s.location() != QStringLiteral("/boards/b1")) {
        ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
    }
}

} // namespace
} // namespace qm::smoke
