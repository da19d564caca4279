// What the card page holds while its card keeps changing (moved back and forth
// while the page is open): the page is built again for every new value, and
// what it builds for one value must go with the next. The heap also holds
// what grows for good reasons (the card's history gains a stay per move, the
// test client keeps every request it sent), well inside the bound.
#include "card_page_fixture.h"

#include "support/settle.h"

#include <QComboBox>
#include <QCoreApplication>

#include <malloc.h>

using namespace qm;
using namespace qm::test;

namespace {

// The bytes the heap holds in use now, once every deferred deletion has run.
size_t heapInUse()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return mallinfo2().uordblks;
}

class CardPageMemoryTest : public CardPageFixture {};

TEST_F(CardPageMemoryTest, ACardPageBuiltAgain200TimesAsItsCardMovesHoldsNoMoreThanAfterItsFirstBuild)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
#endif
    const QString id = QStringLiteral("k1");
    open(QStringLiteral("ana@demo.test"), id);
    const QString columns[] = {QStringLiteral("c2"), QStringLiteral("c1")};
    const auto move = [&](int i) {
        const QString to = columns[i % 2];
        waitSettled(container->notifier(cards::cardDetailProvider(id)).moveToColumn(to));
        return waitCard(id, [&](const Card& c) { return c->columnId == to; });
    };
    // The first move builds what every later one only replaces.
    ASSERT_TRUE(move(0));
    const size_t first = heapInUse();
    QComboBox* dropDown = view()->columnBox();
    ASSERT_TRUE(dropDown);
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(move(i)) << "move " << i;
    // The column's drop-down follows the card: a new one for every move
    // would leave the style's pictures of each old one behind.
    EXPECT_EQ(view()->columnBox(), dropDown);
    EXPECT_EQ(dropDown->currentData().toString(), columns[0]);
    const double grownMiB = (double(heapInUse()) - double(first)) / (1024.0 * 1024.0);
    RecordProperty("grown_kib", int(grownMiB * 1024));
    EXPECT_LE(grownMiB, 1.0) << "the page holds " << grownMiB << " MiB more after 200 moves";
}

} // namespace

