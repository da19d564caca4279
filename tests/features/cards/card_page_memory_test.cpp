// What the card page holds while its card keeps changing (moved back and forth
// by someone else while the page is open): the page is built again for every
// new value, and what it builds for one value must go with the next.
#include "card_page_fixture.h"

#include "support/settle.h"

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

TEST_F(CardPageMemoryTest, ACardPageBuiltAgain200TimesAsItsCardMovesHoldsNoMoreThanAfterItsFirstVisit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps freed memory aside";
#endif
    const QString id = QStringLiteral("k1");
    open(QStringLiteral("ana@demo.test"), id);
    const QString columns[] = {QStringLiteral("c2"), QStringLiteral("c1")};
    int moves = 0;
    // One visit: the page is open while its card moves ten times, then closed.
    const auto visit = [&] {
        if (!screen) {
            screen = new cards::CardDetailScreen(id, {});
            scope->setChild(screen);
            if (!QTest::qWaitFor([this] { return view() && view()->facts().boardKnown; }, 10000))
                return false;
        }
        for (int i = 0; i < 10; ++i, ++moves) {
            const QString to = columns[moves % 2];
            waitSettled(container->notifier(cards::cardDetailProvider(id)).moveToColumn(to));
            if (!waitCard(id, [&](const Card& c) { return c->columnId == to; }))
                return false;
        }
        scope->setChild(nullptr);
        delete screen.data();
        return true;
    };
    // The first visit builds what every later one only replaces.
    ASSERT_TRUE(visit());
    const size_t first = heapInUse();
    while (moves < 200)
        ASSERT_TRUE(visit()) << "after " << moves << " moves";
    const size_t last = heapInUse();
    const double grownMiB = (double(last) - double(first)) / (1024.0 * 1024.0);
    EXPECT_LE(grownMiB, 1.0) << "the page left " << grownMiB << " MiB more after " << moves << " moves";
    std::printf("grown %.3f MiB\n", grownMiB);
}

} // namespace
