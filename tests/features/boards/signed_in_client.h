#pragma once

// Helpers of the board tests: a signed-in client of the demo server, forced
// answers and the outcome of operations.

#include "framework/state/providers.h"
#include "support/demo_app.h"
#include "support/demo_server.h"
#include "support/settle.h"

#include <boost/json.hpp>

namespace qm::test {

// A forced answer of the server and the failure text it should give.
struct ForcedAnswer {
    int status;
    boost::json::value body;
    const char* message;
};

// The demo server with test controls and the application's client signed in
// to it, with one root container.
class SignedInClient {
public:
    explicit SignedInClient(const QString& email = QStringLiteral("ana@demo.test"))
        : server({QStringLiteral("--test-controls")}), demo(server, email)
    {
        if (server.isRunning() && demo.signedIn())
            container = &demo.makeContainer();
    }

    bool ready() const { return container != nullptr; }

    DemoServer server;
    DemoApp demo;
    state::Container* container = nullptr;
};

template <typename T>
bool succeeded(const Settled<T>& settled)
{
    return settled.index() == 1;
}

inline QCoro::Task<bool> completes(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Runs an operation to its end: the empty text when it succeeded, else its
// failure's text.
inline QString runOperation(QCoro::Task<void> task)
{
    const auto settled = waitSettled(completes(std::move(task)));
    return succeeded(settled) ? QString() : failureText(settled);
}

} // namespace qm::test
