/*
 * Checks how a ConsumerWidget finds its container and when it rebuilds. A test-only notifier feeds
 * an auto-disposed label provider, the view under test watches that label in rebuild(), and
 * counters show how often the view ran and how many label builds are alive. Rebuilds are asserted
 * after processEvents(), so a test first changes state or the widget tree and then turns the event
 * loop. The later tests vary the tree: nested scopes, late parenting, and anchors that lead from a
 * widget outside a scope back into it.
 */
#include "framework/state/consumer_widget.h"
#include "framework/state/providers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace qm::state {
namespace {

class TallyNotifier : public Notifier<int> {
public:
    int build() override { return 0; }
    void set(int value) { setState(value); }
};
inline const NotifierProvider<TallyNotifier> tallyProvider{"tallyProvider"};

// Goes up with a label build and down with its dispose hook, so it counts the labels alive in both
// containers together.
int liveTallyLabels = 0;
inline const Provider<QString> tallyLabelProvider{"tallyLabelProvider",
                                                  [](Ref& ref) {
                                                      ++liveTallyLabels;
                                                      ref.onDispose([] { --liveTallyLabels; });
                                                      return QStringLiteral("tally %1").arg(ref.watch(tallyProvider));
                                                  },
                                                  autoDispose};

class TallyView : public ConsumerWidget {
public:
    using ConsumerWidget::ConsumerWidget;
    int rebuilds = 0;
    QString shown;

protected:
    void rebuild() override
    {
        ++rebuilds;
        // Watching inside rebuild() is what subscribes the view. The label itself watches the
        // counter, so set(2) reaches the view in two steps, as "tally 2".
        shown = watch(tallyLabelProvider);
    }
};

TEST(ConsumerWidgetTest, RebuildsOnceForChangesInOneTurn)
{
    struct Case {
        const char* name;
        // The view comes as a QPointer so that an act may delete it and the loop can tell
        // afterwards.
        std::function<void(Container& first, Container& second, ProviderScope& scope, QPointer<TallyView>& view)> act;
        int rebuilds; // after the first one
        QString shown;
        int liveLabels;
    };
    const std::vector<Case> cases = {
        {"two changes: one rebuild with the last value",
         [](Container& c, Container&, ProviderScope&, QPointer<TallyView>&) {
             c.notifier(tallyProvider).set(1);
             // The event loop has not turned since set(1), so "tally 1" is not shown.
             c.notifier(tallyProvider).set(2);
         },
         1, "tally 2", 1},
        {"no change: no rebuild", [](Container&, Container&, ProviderScope&, QPointer<TallyView>&) {}, 0, "tally 0",
         1},
        {"container replaced: rebuilt against the new one, the old one released",
         [](Container& c, Container& other, ProviderScope& scope, QPointer<TallyView>&) {
             other.notifier(tallyProvider).set(7);
             // Each container can hold its own label. The expected live count of 1 holds only if
             // the old container drops the one it built.
             scope.setContainer(&other);
             c.notifier(tallyProvider).set(3); // no longer watched
         },
         1, "tally 7", 1},
        {"widget destroyed: its subscriptions end",
         [](Container& c, Container&, ProviderScope&, QPointer<TallyView>& view) {
             // This clears the QPointer, so the loop skips the rebuild and text checks for this
             // case and compares only the live count.
             delete view.data();
             c.notifier(tallyProvider).set(4);
         },
         0, "", 0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        liveTallyLabels = 0;
        // Declared before the scope, so both containers outlive the scope and the view inside it
        // when the case ends.
        Container first;
        Container second;
        ProviderScope scope(&first);
        QPointer<TallyView> view = new TallyView;
        scope.setChild(view);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->rebuilds, 1);
        EXPECT_EQ(view->shown, QStringLiteral("tally 0"));

        tc.act(first, second, scope, view);
        // One turn for the view's rebuild, and a second for release work that the first may leave
        // queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (view) {
            EXPECT_EQ(view->rebuilds, 1 + tc.rebuilds);
            EXPECT_EQ(view->shown, tc.shown);
        }
        EXPECT_EQ(liveTallyLabels, tc.liveLabels);
    }
}

TEST(ConsumerWidgetTest, FindsTheNearestScopeThroughItsParents)
{
    Container outer;
    Container inner;
    ProviderScope outerScope(&outer);
    auto* middle = new QWidget;
    outerScope.setChild(middle);
    // Sits between middle and deep, so a search going up from deep meets inner before outer.
    auto* innerScope = new ProviderScope(&inner, middle);
    auto* deep = new QWidget(innerScope);

    EXPECT_EQ(ProviderScope::containerOf(deep), &inner);
    EXPECT_EQ(ProviderScope::containerOf(middle), &outer);
    QWidget orphan;
    EXPECT_EQ(ProviderScope::containerOf(&orphan), nullptr);

    // A consumer made without a parent waits until it is put under a scope.
    auto* view = new TallyView;
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rebuilds, 0);
    // Reparenting is enough here; nothing in this test is shown.
    view->setParent(deep);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rebuilds, 1);
    EXPECT_EQ(view->container(), &inner);
}

TEST(ConsumerWidgetTest, ATreeBuiltFromTheLeavesUpFindsItsScopeWhenShown)
{
    Container c;
    auto* holder = new QWidget;
    auto* view = new TallyView(holder);  // under a parent that has no scope yet
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rebuilds, 0);

    ProviderScope scope(&c);
    // Only holder gets a new parent. The view's own parent stays the same, so it receives no
    // parent change of its own.
    scope.setChild(holder);
    scope.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->rebuilds, 1);
    EXPECT_EQ(view->container(), &c);
}

TEST(ConsumerWidgetTest, AWidgetFloatingOverTheWindowReachesTheScopeOfItsOpener)
{
    // The window holds the scope; a sheet laid over the window is a child of
    // the window, outside the scope's tree.
    Container c;
    QWidget window;
    auto* scope = new ProviderScope(&c, &window);
    auto* page = new QWidget;
    scope->setChild(page);
    auto* sheet = new QWidget(&window);
    auto* field = new QWidget(sheet);
    // The way up is field, sheet, window; the scope is a sibling of the sheet and is not on it.
    EXPECT_EQ(ProviderScope::containerOf(field), nullptr);

    // The anchor is on the sheet, not on the field: the search climbs to the sheet, crosses to
    // page and goes up from there to the scope.
    ProviderScope::anchor(sheet, page);
    EXPECT_EQ(ProviderScope::containerOf(field), &c);
    auto* view = new TallyView(sheet);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->container(), &c);

    // Anchors that point at each other end the search instead of looping.
    auto* a = new QWidget(&window);
    auto* b = new QWidget(&window);
    ProviderScope::anchor(a, b);
    ProviderScope::anchor(b, a);
    EXPECT_EQ(ProviderScope::containerOf(a), nullptr);

    // The opener gone, the sheet is on its own again.
    delete page;
    // The anchor neither keeps page alive nor is followed once page is deleted.
    EXPECT_EQ(ProviderScope::containerOf(field), nullptr);
}

TEST(ConsumerWidgetTest, AConsumerThatIsItselfTheFloatingWidgetRebuildsThroughItsAnchor)
{
    // A drawer laid over the whole window is a consumer and the window's child.
    Container c;
    QWidget window;
    auto* scope = new ProviderScope(&c, &window);
    auto* page = new QWidget;
    scope->setChild(page);
    auto* drawer = new TallyView(&window);
    // Here the consumer carries the anchor itself, so the search must look at the starting widget
    // and not only at its parents.
    ProviderScope::anchor(drawer, page);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(drawer->rebuilds, 1);
    EXPECT_EQ(drawer->container(), &c);
}

} // namespace
} // namespace qm::state
