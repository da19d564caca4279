#pragma once

// Starts the engine on the stand-in application library (tests/engine/fixture_app)
// and talks to its channels. Header-only: only binaries that link the engine use it.

#include "engine/engine_api.h"
#include "engine/message_codec.h"

#include <QByteArray>
#include <QTest>

#include <string>
#include <vector>

namespace qm::test {

class FixtureEngine {
public:
    // With `launch`, the view shows that launch screen and the application
    // starts once it has been drawn.
    explicit FixtureEngine(const std::vector<std::string>& args = {}, const wchar_t* library = nullptr,
                           const QmLaunchScreen* launch = nullptr)
    {
        const std::wstring path = library ? std::wstring(library) : QStringLiteral(QM_FIXTURE_APP).toStdWString();
        std::vector<const char*> argv;
        for (const auto& a : args)
            argv.push_back(a.c_str());
        QmEngineProperties p{};
        p.assets_path = L"assets";
        p.icu_data_path = L"icudtl.dat";
        p.app_library_path = path.c_str();
        p.entrypoint_argc = static_cast<int>(argv.size());
        p.entrypoint_argv = argv.empty() ? nullptr : argv.data();
        p.launch_screen = launch;
        controller_ = QmViewControllerCreate(800, 600, QmEngineCreate(&p));
    }
    ~FixtureEngine() { QmViewControllerDestroy(controller_); }
    FixtureEngine(const FixtureEngine&) = delete;
    FixtureEngine& operator=(const FixtureEngine&) = delete;

    QmViewControllerRef controller() const { return controller_; }
    QmEngineRef engine() const { return QmViewControllerGetEngine(controller_); }
    QmMessengerRef messenger() const { return QmEngineGetMessenger(engine()); }

    // What the engine hands the application library: its messenger and calls.
    QmAppHost appHost() const
    {
        return QmAppHost{sizeof(QmAppHost), nullptr, messenger(), QmMessengerSend, QmMessengerSendResponse,
                         QmMessengerSetCallback};
    }

private:
    QmViewControllerRef controller_ = nullptr;
};

// Sends one method call and runs the event loop until its reply arrives.
inline engine::codec::Reply callChannel(QmMessengerRef messenger, const char* channel, const QString& method,
                                        const QJsonValue& args = QJsonValue())
{
    struct Box {
        bool done = false;
        QByteArray bytes;
    } box;
    const QByteArray call = engine::codec::encodeCall(method, args);
    QmMessengerSend(
        messenger, channel, reinterpret_cast<const uint8_t*>(call.constData()), static_cast<size_t>(call.size()),
        [](const uint8_t* reply, size_t size, void* user) {
            auto* b = static_cast<Box*>(user);
            b->bytes = QByteArray(reinterpret_cast<const char*>(reply), static_cast<qsizetype>(size));
            b->done = true;
        },
        &box);
    if (!QTest::qWaitFor([&box] { return box.done; }))
        return engine::codec::Reply{};
    return engine::codec::decodeReply(box.bytes);
}

} // namespace qm::test
