#pragma once

// The line administration tests' fixture: the WhatsApp fixture with the
// status polling shortened, helpers that create a line and move its pairing
// state on the demo server, and a spy on the headers the client sends.

#include "features/whatsapp/whatsapp_fixture.h"

#include "core/api_client.h"
#include "features/whatsapp/state/session_admin.h"
#include "features/whatsapp/state/sessions_provider.h"

#include <QHash>

namespace qm::test {

inline constexpr auto kPoll = std::chrono::milliseconds(120);

// The last request of each path as it went on the wire (after every other
// interceptor).
class WireSpy : public ApiInterceptor {
public:
    void onRequest(ApiRequest& request) override { sent[request.url.path(QUrl::FullyEncoded)] = request; }
    QHash<QString, ApiRequest> sent;
};

class SessionsFixture : public WhatsappFixture {
protected:
    void SetUp() override
    {
        WhatsappFixture::SetUp();
        auto wire = std::make_unique<WireSpy>();
        spy = wire.get();
        app.client()->addInterceptor(std::move(wire));
        watches.clear();
        app.makeContainer({state::overrideWithValue(chatListRefreshDelayProvider, kWaDelay),
                           state::overrideWithValue(sessionPollIntervalProvider, kPoll)});
    }

    // Creates a line (it waits to be paired, status "qr"); its record id.
    QString createLine(const QString& sessionId)
    {
        EXPECT_EQ(failureText(waitSettled(container().notifier(sessionsProvider).createSession(sessionId))), QString());
        const auto lines = valueOf(sessionsProvider);
        for (const WhatsappSession& s : lines)
            if (s.sessionId == sessionId)
                return s.id;
        ADD_FAILURE() << "line not created";
        return {};
    }

    // Sets the line's status on the server; without one, the next pairing step.
    void moveStatus(const QString& id, std::optional<QString> status = std::nullopt)
    {
        DemoClient client(server.baseUrl());
        boost::json::object body{{"id", id.toStdString()}};
        if (status)
            body["status"] = status->toStdString();
        ASSERT_EQ(client.post(QStringLiteral("/__test__/whatsapp/session_status"), body).status, 200);
    }

    WireSpy* spy = nullptr;
};

} // namespace qm::test
