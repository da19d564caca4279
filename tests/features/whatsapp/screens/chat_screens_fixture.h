#pragma once

// The chat screens' fixture: the WhatsApp fixture with a window holding one
// page under the test's container, a router that records where pages go,
// and a stand-in for the desktop's link launcher.

#include "features/whatsapp/whatsapp_fixture.h"

#include "core/api_client.h"
#include "core/router/router_provider.h"
#include "features/whatsapp/state/session_pick.h"
#include "framework/routing/router.h"
#include "framework/state/provider_scope.h"
#include "shared/media/html_links.h"
#include "shared/widgets/snack_bar.h"

#include <QApplication>
#include <QVBoxLayout>

namespace qm::test {

// The addresses of the requests as they went out, in order.
class SentUrls : public ApiInterceptor {
public:
    explicit SentUrls(std::shared_ptr<QStringList> into) : into_(std::move(into)) {}
    void onRequest(ApiRequest& request) override { *into_ << request.url.toString(); }

private:
    std::shared_ptr<QStringList> into_;
};

class ChatScreensFixture : public WhatsappFixture {
protected:
    void SetUp() override
    {
        WhatsappFixture::SetUp();
        app.client()->addInterceptor(std::make_unique<SentUrls>(sent));
        routing::RouteConfig config;
        config.initialLocation = QStringLiteral("/start");
        const auto blank = [](const routing::RouterState&) -> QWidget* { return new QWidget; };
        config.routes = {routing::Route{QStringLiteral("/start"), blank, {}, {}},
                         routing::Route{QStringLiteral("/chats"), blank,
                                        {routing::Route{QStringLiteral(":jid"), blank, {}, {}},
                                         routing::Route{QStringLiteral("archived"), blank, {}, {}},
                                         routing::Route{QStringLiteral("info/:jid"), blank, {}, {}},
                                         routing::Route{QStringLiteral("media/:jid"), blank, {}, {}}},
                                        {}}};
        router = std::make_unique<routing::Router>(std::move(config));
        watches.clear();
        app.makeContainer({state::overrideWithValue(chatListRefreshDelayProvider, kWaDelay),
                           state::overrideWithValue(routerProvider, router.get())});
        setHtmlUrlLauncher([this](const QUrl& url) {
            launched << url.toString();
            return launcherAnswer;
        });
    }
    void TearDown() override
    {
        scope.reset();
        setHtmlUrlLauncher({});
        WhatsappFixture::TearDown();
        router.reset();
    }

    // Shows `page` alone in a window of the given size under the test's container.
    template <typename Page>
    Page* place(Page* page, QSize size = {480, 800})
    {
        scope = std::make_unique<state::ProviderScope>(&container());
        scope->layout()->addWidget(page);
        scope->resize(size);
        scope->show();
        QApplication::setActiveWindow(scope.get());
        return page;
    }
    void pickLine(const QString& sessionId) { pick(SessionPick::single(sessionId)); }
    void pick(const SessionPick& p) { waitSettled(container().notifier(sessionPickProvider).set(p)); }
    bool waitFor(const std::function<bool()>& condition, int ms = 10000) { return QTest::qWaitFor(condition, ms); }
    QString snack() const { return SnackBar::currentText(scope.get()); }
    QString location() const { return router->location(); }

    std::unique_ptr<routing::Router> router;
    std::unique_ptr<state::ProviderScope> scope;
    QStringList launched;
    // Shared with the client's interceptor, which outlives this fixture's members.
    std::shared_ptr<QStringList> sent = std::make_shared<QStringList>();
    bool launcherAnswer = true;
};

} // namespace qm::test
