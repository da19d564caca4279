#pragma once

// The card page against the demo server, for the tests of its sections: the
// application's client signed in as one user, a root container whose router
// stands in for the app's, and the page of one card.

#include "core/router/router_provider.h"
#include "core/forget_account.h"
#include "features/cards/screens/card_detail_screen.h"
#include "features/cards/state/card_detail_notifier.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"
#include "shared/widgets/snack_bar.h"

#include "support/demo_app.h"
#include "support/demo_server.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>
#include <memory>

namespace qm::test {

class CardPageFixture : public ::testing::Test {
protected:
    void open(const QString& email, const QString& cardId)
    {
        demo = std::make_unique<DemoApp>(server, email);
        ASSERT_TRUE(demo->signedIn());
        routing::RouteConfig config;
        config.initialLocation = QStringLiteral("/cards/") + cardId;
        auto page = [](const routing::RouterState&) { return new QWidget; };
        config.routes = {routing::Route{QStringLiteral("/boards/:id"), page, {}, {}},
                         routing::Route{QStringLiteral("/cards/:id"), page, {}, {}}};
        router = std::make_unique<routing::Router>(std::move(config));
        container = &demo->makeContainer({state::overrideWithValue(routerProvider, router.get())});
        scope = std::make_unique<state::ProviderScope>(container);
        scope->resize(900, 900);
        cards::CardPageEnvironment env;
        env.push = [this](const QString& location) { pushed << location; };
        screen = new cards::CardDetailScreen(cardId, env);
        scope->setChild(screen);
        scope->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return screen->view() && screen->view()->facts().boardKnown; }, 10000));
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        scope.reset();
        demo.reset();
        // What the page kept for the account (attribute drafts) goes, as at log-out.
        forgetAtLogout();
    }
    cards::CardDetailView* view() { return screen ? screen->view() : nullptr; }
    Card held(const QString& id)
    {
        const auto v = container->read(cards::cardDetailProvider(id));
        return v.valueOrNull() ? *v.valueOrNull() : Card();
    }
    QString snack() { return SnackBar::currentText(scope.get()); }
    // The block's widget of type T, or its first child of that type.
    template <typename T>
    T* inBlock(cards::CardBlock block)
    {
        QWidget* w = view() ? view()->blockWidget(block) : nullptr;
        if (!w)
            return nullptr;
        if (auto* self = qobject_cast<T*>(w))
            return self;
        return w->findChild<T*>();
    }
    // Waits until the card the container holds passes `test` and the page shows it.
    bool waitCard(const QString& id, std::function<bool(const Card&)> test)
    {
        return QTest::qWaitFor([&] {
            const Card card = held(id);
            return test(card) && (!view() || view()->card()->id != id || view()->card().sharesDataWith(card));
        }, 10000);
    }
    boost::json::value sent(const QByteArray& method, const QString& path) { return demo->lastBody(method, path); }

    DemoServer server{{QStringLiteral("--test-controls")}};
    std::unique_ptr<DemoApp> demo;
    std::unique_ptr<routing::Router> router;
    state::Container* container = nullptr;
    std::unique_ptr<state::ProviderScope> scope;
    QPointer<cards::CardDetailScreen> screen;
    QStringList pushed;
};

} // namespace qm::test
