/*
 * Exercises Container and its providers: when builds run, what stays cached, how changes spread
 * and when state is released. Several providers log their builds, disposals or heard changes in
 * namespace-level lists and counters, and the tests compare those logs as well as the values. The
 * providers are constants shared by the tests, while the state lives in a Container, so a new
 * container starts with nothing built. The logs outlive the containers, so a log is cleared before
 * a case that counts on it.
 */
#include "framework/state/providers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

namespace qm::state {
namespace {

// Counts builds per provider name, across the test.
QStringList builds;

// Matches whole log entries, so the argument is the text a build logs: "named(b1)" for the family
// member whose provider is called "namedProvider(b1)".
int countBuilds(const QString& name)
{
    return static_cast<int>(builds.count(name));
}

// ---- providers under test ----

inline const Provider<int> answerProvider{"answerProvider", [](Ref&) {
                                              builds << QStringLiteral("answerProvider");
                                              return 42;
                                          }};

inline const Provider<int> doubledProvider{"doubledProvider", [](Ref& ref) {
                                               builds << QStringLiteral("doubledProvider");
                                               // The watch builds answerProvider if needed and
                                               // records the dependency: 42 gives 84, and an
                                               // override to 7 gives 14.
                                               return ref.watch(answerProvider) * 2;
                                           }};

class CounterNotifier : public Notifier<int> {
public:
    // Supplies the starting state only. set() replaces the state without coming through here, so
    // changes add nothing to the log.
    int build() override
    {
        builds << QStringLiteral("counterProvider");
        return 0;
    }
    void set(int value) { setState(value); }
};
inline const NotifierProvider<CounterNotifier> counterProvider{"counterProvider"};

inline const Provider<bool> counterIsEvenProvider{"counterIsEvenProvider", [](Ref& ref) {
                                                      builds << QStringLiteral("counterIsEvenProvider");
                                                      // Going from 2 to 4 runs this build again but gives
                                                      // true both times, which lets the listener test tell
                                                      // a rebuild from a notification.
                                                      return ref.watch(counterProvider) % 2 == 0;
                                                  }};

class NamedNotifier : public Notifier<QString> {
public:
    // The family hands its key to this constructor; it is stored because build() needs it later.
    explicit NamedNotifier(const QString& key) : key_(key) {}
    QString build() override
    {
        builds << QStringLiteral("named(%1)").arg(key_);
        return QStringLiteral("board ") + key_;
    }
    void rename(const QString& name) { setState(name); }

private:
    QString key_;
};
inline const NotifierProviderFamily<NamedNotifier, QString> namedProvider{"namedProvider"};

inline const ProviderFamily<int, int> squareProvider{"squareProvider", [](Ref&, const int& n) {
                                                         builds << QStringLiteral("square(%1)").arg(n);
                                                         return n * n;
                                                     }};

struct FakeClient {
    QString baseUrl;
};
// Reading this without an override throws, with the name given here in the message. The value is a
// bare pointer, so whoever overrides it must keep the object alive.
inline const Provider<FakeClient*> clientProvider{"clientProvider", mustOverride<FakeClient*>("clientProvider")};

inline const Provider<int> failingProvider{"failingProvider", [](Ref&) -> int {
                                               // Reaches the reader as a ProviderError whose
                                               // message puts the provider's name before this text.
                                               throw std::runtime_error("disk unreadable");
                                           }};

inline const Provider<QString> clientUrlProvider{"clientUrlProvider",
                                                 [](Ref& ref) { return ref.watch(clientProvider)->baseUrl; }};

// Used as a replacement for CounterNotifier in an override. Its build() does not log, so it leaves
// no entry in builds.
class StartsAtTenNotifier : public CounterNotifier {
public:
    int build() override { return 10; }
};

class StateTest : public ::testing::Test {
protected:
    // The list is shared by the tests in this process, and entries left by an earlier test would
    // spoil the exact counts.
    void SetUp() override { builds.clear(); }
};

// ---- lazy build and caching ----

TEST_F(StateTest, BuildsOnFirstReadAndCachesUntilInvalidated)
{
    struct Case {
        const char* name;
        std::function<void(Container&)> act;
        QString provider;
        int expectedBuilds;
    };
    const std::vector<Case> cases = {
        {"never read: never built", [](Container&) {}, "answerProvider", 0},
        {"read twice: built once",
         [](Container& c) {
             EXPECT_EQ(c.read(answerProvider), 42);
             EXPECT_EQ(c.read(answerProvider), 42);
         },
         "answerProvider", 1},
        {"a dependent builds its dependency once",
         [](Container& c) {
             // This already builds answerProvider through the watch, so the direct read after it
             // adds no second build.
             EXPECT_EQ(c.read(doubledProvider), 84);
             EXPECT_EQ(c.read(answerProvider), 42);
         },
         "answerProvider", 1},
        {"invalidate then read: built again",
         [](Container& c) {
             c.read(answerProvider);
             c.invalidate(answerProvider);
             c.read(answerProvider);
         },
         "answerProvider", 2},
        {"a dependency rebuilt to an equal value leaves its dependent built",
         [](Container& c) {
             c.read(doubledProvider);
             // answerProvider gives 42 again. The new value is compared with the old one before
             // dependents are rebuilt, so doubledProvider keeps its 84 and its count stays at 1.
             c.invalidate(answerProvider);
             EXPECT_EQ(c.read(doubledProvider), 84);
         },
         "doubledProvider", 1},
        {"invalidating the dependent itself rebuilds it on its next read",
         [](Container& c) {
             c.read(doubledProvider);
             c.invalidate(doubledProvider);
             EXPECT_EQ(c.read(doubledProvider), 84);
         },
         "doubledProvider", 2},
        {"notifier state read and notifier taken: built once",
         [](Container& c) {
             // Taking the notifier runs build() first, and set(5) then replaces the 0. The read
             // finds that same state instead of building a fresh one.
             c.notifier(counterProvider).set(5);
             EXPECT_EQ(c.read(counterProvider), 5);
         },
         "counterProvider", 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // SetUp() runs once for the whole test, so each row has to clear the log itself.
        builds.clear();
        Container c;
        tc.act(c);
        EXPECT_EQ(countBuilds(tc.provider), tc.expectedBuilds);
    }
}

// ---- families ----

TEST_F(StateTest, FamilyMembersAreKeyedAndCachedPerKey)
{
    Container c;
    // Compares addresses: asking twice with one key must give the same provider object, not an
    // equal second one.
    EXPECT_EQ(&namedProvider(QStringLiteral("b1")), &namedProvider(QStringLiteral("b1")));
    EXPECT_NE(&namedProvider(QStringLiteral("b1")), &namedProvider(QStringLiteral("b2")));
    EXPECT_EQ(namedProvider(QStringLiteral("b1")).name(), QStringLiteral("namedProvider(b1)"));
    EXPECT_EQ(squareProvider(7).name(), QStringLiteral("squareProvider(7)"));

    struct Case {
        QString key;
        QString expected;
    };
    // "b1" comes first and third, so its single build below shows that the third read was served
    // from the cache.
    for (const Case& tc : {Case{"b1", "board b1"}, Case{"b2", "board b2"}, Case{"b1", "board b1"}}) {
        EXPECT_EQ(c.read(namedProvider(tc.key)), tc.expected);
    }
    EXPECT_EQ(countBuilds("named(b1)"), 1);
    EXPECT_EQ(countBuilds("named(b2)"), 1);

    // A change to one member leaves the others alone.
    c.notifier(namedProvider(QStringLiteral("b2"))).rename(QStringLiteral("Ventas"));
    EXPECT_EQ(c.read(namedProvider(QStringLiteral("b1"))), QStringLiteral("board b1"));
    EXPECT_EQ(c.read(namedProvider(QStringLiteral("b2"))), QStringLiteral("Ventas"));

    EXPECT_EQ(c.read(squareProvider(3)), 9);
    EXPECT_EQ(c.read(squareProvider(4)), 16);

    // Invalidating the family rebuilds every built member, and only those.
    c.invalidate(namedProvider);
    // The rename is lost, because a rebuild starts again from the key.
    EXPECT_EQ(c.read(namedProvider(QStringLiteral("b2"))), QStringLiteral("board b2"));
    EXPECT_EQ(countBuilds("named(b2)"), 2);
    // "b3" has not been read, so invalidating the whole family must not have created state for it.
    EXPECT_FALSE(c.contains(namedProvider(QStringLiteral("b3"))));
    EXPECT_EQ(countBuilds("square(3)"), 1);
}

// ---- overrides and build failures ----

TEST_F(StateTest, OverridesReplaceBuildsAndFailuresNameTheProvider)
{
    // The override holds this object's address, so it is declared ahead of the cases and outlives
    // the containers built from them.
    FakeClient client{QStringLiteral("https://demo.example")};
    struct Case {
        const char* name;
        std::vector<Override> overrides;
        // Returns text so that values and failure messages fit in one expected column.
        std::function<QString(Container&)> read;
        QString expected; // the value, or the failure text
    };
    const std::vector<Case> cases = {
        {"an override gives the fixed object, also to dependents",
         {overrideWithValue(clientProvider, &client)},
         [](Container& c) { return c.read(clientUrlProvider); }, "https://demo.example"},
        {"a must-override provider read unoverridden says so",
         {},
         [](Container& c) { return c.read(clientUrlProvider); }, "clientProvider must be overridden at start-up"},
        {"a failing build names the provider",
         {},
         [](Container& c) { return QString::number(c.read(failingProvider)); }, "failingProvider failed: disk unreadable"},
        {"a notifier override makes another notifier",
         {overrideWith(counterProvider, [] { return std::make_unique<StartsAtTenNotifier>(); })},
         [](Container& c) { return QString::number(c.read(counterProvider)); }, "10"},
        {"overriding a sync provider with another build",
         {overrideWith(answerProvider, [](Ref&) { return 7; })},
         [](Container& c) { return QString::number(c.read(doubledProvider)); }, "14"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Overrides are fixed at construction, before anything is read, so dependents see them
        // from their first build.
        Container c(tc.overrides);
        QString got;
        try {
            got = tc.read(c);
        } catch (const ProviderError& e) {
            // Only ProviderError is caught. A plain std::runtime_error would escape the loop and
            // fail the test, so this also checks that failures are wrapped.
            got = e.message();
        }
        EXPECT_EQ(got, tc.expected);
    }
    // Overrides belong to one container.
    Container plain;
    // The same provider constant gives 0 here and not the 10 of the override case.
    EXPECT_EQ(plain.read(counterProvider), 0);
}

// ---- listen: previous and next ----

TEST_F(StateTest, ListenersGetPreviousAndNext)
{
    using Change = std::pair<std::optional<int>, int>;
    struct Case {
        const char* name;
        // When true, the listener is called once while subscribing, with no previous value and the
        // current state, here {nullopt, 0}; set(3) then adds {0, 3}.
        bool fireImmediately;
        std::vector<int> values;
        std::vector<Change> expected;
    };
    const std::vector<Case> cases = {
        {"each change with its previous value", false, {1, 2, 5}, {{0, 1}, {1, 2}, {2, 5}}},
        {"fire immediately: no previous first", true, {3}, {{std::nullopt, 0}, {0, 3}}},
        {"a notifier tells every setState, even an equal value", false, {0, 0}, {{0, 0}, {0, 0}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        Container c;
        std::vector<Change> seen;
        // Held in a variable because a Subscription ends its listening when it is destroyed.
        auto sub = c.listen<int>(
            counterProvider, [&seen](const std::optional<int>& prev, const int& next) { seen.emplace_back(prev, next); },
            tc.fireImmediately);
        for (int v : tc.values) {
            c.notifier(counterProvider).set(v);
        }
        EXPECT_EQ(seen, tc.expected);
        sub.close();
        // Any call that still arrives would make seen one longer than expected.
        c.notifier(counterProvider).set(99);
        EXPECT_EQ(seen.size(), tc.expected.size()) << "closed subscription still called";
    }

    // A sync provider is not told about a rebuild that gives an equal value.
    Container c;
    std::vector<std::pair<std::optional<bool>, bool>> parity;
    auto sub = c.listen<bool>(counterIsEvenProvider, [&parity](const std::optional<bool>& prev, const bool& next) {
        parity.emplace_back(prev, next);
    });
    // The start value 0 is even. 2 and 4 keep true, 5 gives {true, false}, 7 keeps false, and 8
    // gives {false, true}: five changes, two notifications.
    for (int v : {2, 4, 5, 7, 8}) {
        c.notifier(counterProvider).set(v);
    }
    const std::vector<std::pair<std::optional<bool>, bool>> expectedParity = {{true, false}, {false, true}};
    EXPECT_EQ(parity, expectedParity);
    // One build when the listener subscribes and one for each of the five changes, including those
    // that were not passed on.
    EXPECT_EQ(countBuilds("counterIsEvenProvider"), 6);
}

// A provider that follows the counter through Ref::listen and counts what it heard.
std::vector<std::pair<std::optional<int>, int>> heard;
inline const Provider<int> auditProvider{"auditProvider", [](Ref& ref) {
                                             // This listener belongs to the build that made it. If
                                             // rebuilds left old ones in place, two rebuilds would
                                             // log {1, 2} three times.
                                             ref.listen(counterProvider, [](const std::optional<int>& prev, const int& next) {
                                                 heard.emplace_back(prev, next);
                                             });
                                             // The length at build time; the callback adds to the
                                             // list later without changing this value.
                                             return static_cast<int>(heard.size());
                                         }};

TEST_F(StateTest, RefListenLastsUntilTheNextBuild)
{
    struct Case {
        const char* name;
        int rebuilds; // invalidations of the listening provider between changes
        std::vector<std::pair<std::optional<int>, int>> expected;
    };
    const std::vector<Case> cases = {
        {"one build: every change heard once", 0, {{0, 1}, {1, 2}}},
        {"rebuilt twice: still heard once each, not three times", 2, {{0, 1}, {1, 2}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        heard.clear();
        Container c;
        // The first read runs the build and so installs the listener. Without it set(1) would go
        // unheard.
        c.read(auditProvider);
        c.notifier(counterProvider).set(1);
        for (int i = 0; i < tc.rebuilds; ++i) {
            c.invalidate(auditProvider);
            // Invalidating only drops the build; this read runs it again and installs a new
            // listener before the next change.
            c.read(auditProvider);
        }
        c.notifier(counterProvider).set(2);
        EXPECT_EQ(heard, tc.expected);
    }
}

// ---- onDispose and disposal order ----

QStringList disposals;

// The caller owns the returned provider. The dependency may be null, which gives the value 0;
// otherwise the value is the dependency's plus one. The build keeps the bare pointer, so the
// dependency must live as long as the provider is read.
Provider<int>* makeRecorded(const QString& name, const Provider<int>* dependency)
{
    return new Provider<int>(name, [name, dependency](Ref& ref) {
        // The hook takes its own copy of the name because it runs long after this build has
        // returned.
        ref.onDispose([name] { disposals << name; });
        return dependency ? ref.watch(*dependency) + 1 : 0;
    });
}

TEST_F(StateTest, DisposesNewestFirstAndRunsHooksOnRebuild)
{
    std::unique_ptr<Provider<int>> a(makeRecorded("a", nullptr));
    std::unique_ptr<Provider<int>> b(makeRecorded("b", nullptr));
    // Reading c starts its build first and builds a inside it; reading b afterwards makes the
    // order c, a, b, which disposal reverses to b, a, c.
    std::unique_ptr<Provider<int>> c(makeRecorded("c", a.get())); // builds a while building

    struct Case {
        const char* name;
        std::vector<const Provider<int>*> reads;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"in order of first read", {a.get(), b.get()}, {"b", "a"}},
        {"other order", {b.get(), a.get()}, {"a", "b"}},
        {"a dependency read during a build is newer than its reader", {c.get(), b.get()}, {"b", "a", "c"}},
        {"nothing read, nothing disposed", {}, {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        disposals.clear();
        {
            // Lives in its own block so that its destructor has run the hooks before the list is
            // compared.
            Container container;
            for (const auto* p : tc.reads) {
                container.read(*p);
            }
            // Reads alone dispose nothing; entries appear only when the container goes.
            EXPECT_TRUE(disposals.isEmpty());
        }
        EXPECT_EQ(disposals, tc.expected);
    }

    // Invalidation runs the hooks of the build it drops.
    disposals.clear();
    Container container;
    container.read(*c);
    container.invalidate(*a);
    // Only a's hook has run by now. c watches a but still holds its build until it is read again.
    EXPECT_EQ(disposals, QStringList{"a"});
    // a is built again as 0, and c is 0 + 1.
    EXPECT_EQ(container.read(*c), 1);
}

// ---- autoDispose ----

int liveTickers = 0;
inline const Provider<int> tickerProvider{"tickerProvider",
                                          [](Ref& ref) {
                                              ++liveTickers;
                                              ref.onDispose([] { --liveTickers; });
                                              return 1;
                                          },
                                          autoDispose};
// Not auto-disposed itself, so a single read keeps it, and its watch in turn keeps the ticker
// alive.
inline const Provider<int> tickerUserProvider{"tickerUserProvider",
                                              [](Ref& ref) { return ref.watch(tickerProvider) + 1; }};

TEST_F(StateTest, AutoDisposeReleasesWhenNoOneWatches)
{
    struct Case {
        const char* name;
        std::function<void(Container&, std::vector<Subscription>&)> act;
        bool alive;
    };
    const std::vector<Case> cases = {
        {"read without listening: released on the next turn",
         [](Container& c, auto&) { c.read(tickerProvider); }, false},
        {"listened: kept",
         [](Container& c, auto& subs) { subs.push_back(c.listen<int>(tickerProvider, [](auto&, auto&) {})); }, true},
        {"listener gone: released",
         [](Container& c, auto&) { auto s = c.listen<int>(tickerProvider, [](auto&, auto&) {}); }, false},
        {"listener replaced in the same turn: kept",
         [](Container& c, auto& subs) {
             // This one ends when the lambda returns, and by then the second is already listening,
             // so the ticker is not left without a listener.
             auto first = c.listen<int>(tickerProvider, [](auto&, auto&) {});
             subs.push_back(c.listen<int>(tickerProvider, [](auto&, auto&) {}));
         },
         true},
        {"watched by a kept provider: kept", [](Container& c, auto&) { c.read(tickerUserProvider); }, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        liveTickers = 0;
        Container c;
        // Holds subscriptions past the act so they still count during the checks. Declared after
        // the container, it closes them before the container is destroyed.
        std::vector<Subscription> subs;
        tc.act(c, subs);
        // Release waits for the event loop. Checked before this turn, a ticker that was only read
        // could still be there.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.contains(tickerProvider), tc.alive);
        // Checks the hook as well as the container: a state that vanished without running its hook
        // would leave the count at 1.
        EXPECT_EQ(liveTickers, tc.alive ? 1 : 0);
    }
}

} // namespace
} // namespace qm::state
