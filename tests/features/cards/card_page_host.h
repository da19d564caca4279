#pragma once

// A card page against the demo server, signed in as one user: the tests of
// the card's sections open, close and reopen it.

#include "core/forget_account.h"
#include "features/cards/screens/card_detail_screen.h"
#include "framework/state/provider_scope.h"

#include "support/demo_server.h"
#include "support/signed_in_app.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <memory>

namespace qm::test {

struct CardPageHost {
    std::unique_ptr<SignedInApp> app;
    std::unique_ptr<state::ProviderScope> scope;
    QPointer<cards::CardDetailScreen> screen;

    // Signs `email` in and shows an empty scope of that size.
    bool signIn(DemoServer& server, const QString& email, QSize size = QSize(900, 900))
    {
        app = std::make_unique<SignedInApp>(server, email);
        if (!app->ok())
            return false;
        scope = std::make_unique<state::ProviderScope>(&app->container());
        scope->resize(size);
        scope->show();
        return true;
    }

    // Shows the card's page and waits until its board is known.
    bool openCard(const QString& cardId, cards::CardPageEnvironment environment = {})
    {
        screen = new cards::CardDetailScreen(cardId, std::move(environment));
        scope->setChild(screen);
        const bool shown = QTest::qWaitFor([this] { return screen->view() && screen->view()->facts().boardKnown; });
        QCoreApplication::processEvents();
        return shown;
    }

    // Closes the page at once, as leaving the card does.
    void closeCard()
    {
        QPointer<cards::CardDetailScreen> gone = screen;
        scope->setChild(nullptr);
        delete gone.data();
        QCoreApplication::processEvents();
    }

    void reset()
    {
        scope.reset();
        app.reset();
        // What the page kept for the account (attribute drafts) goes, as at log-out.
        forgetAtLogout();
    }
};

} // namespace qm::test
