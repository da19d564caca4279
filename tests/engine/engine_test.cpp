/*
 * Tests the engine's C interface: loading an application library, hosting its view, passing
 * messages, forwarding window messages and shutting down. Most tests build a FixtureEngine, whose
 * engine ends with its scope; tests of the shutdown put it in an inner block and look at the
 * results afterwards. Replies and frames arrive later through the event loop, so the tests wait
 * for them. Callbacks are plain functions with a user pointer, and the object behind it must live
 * as long as a call can still come.
 */
#include "engine/engine_api.h"
#include "engine/engine_diagnostics.h"
#include "engine/message_codec.h"
#include "support/engine_host.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonValue>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

using qm::engine::codec::Reply;

// The properties hold a bare pointer into the string, so the caller's string must live through the
// call. The braces set all other properties to zero.
QmEngineRef createEngine(const std::wstring& library)
{
    QmEngineProperties p{};
    p.app_library_path = library.c_str();
    return QmEngineCreate(&p);
}

// The native window handle is a QWidget pointer in disguise, so it can be cast back to look into
// the widget tree.
QWidget* viewWidget(QmViewControllerRef controller)
{
    return reinterpret_cast<QWidget*>(QmViewGetNativeWindow(QmViewControllerGetView(controller)));
}

TEST(Engine, RefusesAMissingLibraryWithAClearError)
{
    QTemporaryDir dir;
    const std::wstring missing = QDir(dir.path()).filePath(QStringLiteral("data/app.so")).toStdWString();
    // GoogleTest allows one capture of stderr at a time, so each must be fetched before the next
    // one starts.
    testing::internal::CaptureStderr();
    QmEngineRef engine = createEngine(missing);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine, nullptr);
    const std::string expected = "application library not found: " + QString::fromStdWString(missing).toStdString();
    EXPECT_NE(std::string(QmEngineLastError()).find(expected), std::string::npos) << QmEngineLastError();
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    // The controller takes the (missing) engine and fails too.
    testing::internal::CaptureStderr();
    EXPECT_EQ(QmViewControllerCreate(100, 100, nullptr), nullptr);
    testing::internal::GetCapturedStderr();
}

TEST(Engine, RefusesAFileThatIsNoLibrary)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("app.so"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists, so the check for a missing library passes and the loading itself has to
    // fail, with a different message.
    f.write("not a library");
    f.close();
    testing::internal::CaptureStderr();
    EXPECT_EQ(createEngine(path.toStdWString()), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot load the application library"), std::string::npos) << err;
}

// A relative data folder is the program's, whatever the working directory
// holds: a stranger's data\app.so there is never loaded.
TEST(Engine, ResolvesRelativePathsAgainstTheProgramFolderNotTheWorkingDirectory)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("data")));
    QFile stranger(QDir(elsewhere.path()).filePath(QStringLiteral("data/app.so")));
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.write("a stranger's library");
    stranger.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));

    // The path is written with a backslash and must come back with forward slashes, joined to the
    // program's folder. The call can succeed only if a loadable library lies there.
    QmEngineRef engine = createEngine(L"data\\app.so");
    // The working directory belongs to the whole process. It is restored before the first
    // assertion that could leave the test, so later tests do not start in a deleted folder.
    QDir::setCurrent(before);

    ASSERT_NE(engine, nullptr) << QmEngineLastError();
    const QString expected = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
    EXPECT_EQ(QString::fromStdWString(qm::engine::appLibraryPath(engine)), QDir::cleanPath(expected));
    // No fixture owns this engine, so the test has to destroy it.
    QmEngineDestroy(engine);
}

TEST(Engine, StartsTheApplicationInsideItsViewWithTheArguments)
{
    qm::test::FixtureEngine fixture({"one", "", "drei"});
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    QWidget* view = viewWidget(fixture.controller());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(800, 600));
    // This label is made by the application, so finding it below the view shows that the entry ran
    // and put its widgets there.
    auto* root = view->findChild<QLabel*>(QStringLiteral("fixture-root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("fixture"));
}

TEST(Engine, AFailingEntryGivesNoViewController)
{
    testing::internal::CaptureStderr();
    // The application's entry runs while the fixture is built, so the capture has to surround the
    // constructor.
    qm::test::FixtureEngine fixture({"--fail"});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fixture.controller(), nullptr);
    EXPECT_NE(err.find("the application entry failed with code 3"), std::string::npos) << err;
}

// The window waits for this: the callback runs once, after a frame was really
// drawn, even while the view's window is still hidden.
TEST(Engine, NextFrameCallbackRunsOnceAfterAHiddenViewIsDrawn)
{
    qm::test::FixtureEngine fixture;
    ASSERT_NE(fixture.controller(), nullptr);
    QWidget* view = viewWidget(fixture.controller());
    ASSERT_FALSE(view->isVisible());
    int calls = 0;
    QmEngineSetNextFrameCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &calls);
    // Pending events are run first, so a callback tied to any event instead of to a requested
    // frame would be counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0) << "no frame was asked for yet";
    QmViewControllerForceRedraw(fixture.controller());
    EXPECT_EQ(calls, 0) << "the frame is drawn later, not inside the request";
    ASSERT_TRUE(QTest::qWaitFor([&calls] { return calls > 0; }));
    // The next frame goes to a newly given callback only.
    int later = 0;
    // A callback is used up by one frame. The first counter staying at 1 below shows that it was
    // replaced and not kept beside the new one.
    QmEngineSetNextFrameCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &later);
    QmViewControllerForceRedraw(fixture.controller());
    ASSERT_TRUE(QTest::qWaitFor([&later] { return later > 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(later, 1);
}

// The messenger takes a plain function, so the handler is static and finds its object through the
// user pointer.
struct Echo {
    static void handle(QmMessengerRef m, const QmMessage* msg, void* user)
    {
        ++static_cast<Echo*>(user)->received;
        QmMessengerSendResponse(m, msg->response_handle, msg->message, msg->message_size);
        // A second answer to the same call is ignored.
        QmMessengerSendResponse(m, msg->response_handle, nullptr, 0);
    }
    int received = 0;
};

TEST(Engine, MessengerAnswersLaterAndUnknownChannelsAnswerNotImplemented)
{
    qm::test::FixtureEngine fixture;
    ASSERT_NE(fixture.controller(), nullptr);
    Echo echo;
    QmMessengerSetCallback(fixture.messenger(), "test/echo", &Echo::handle, &echo);

    const Reply echoed = qm::test::callChannel(fixture.messenger(), "test/echo", QStringLiteral("ping"));
    EXPECT_EQ(echo.received, 1);
    // The echo hands back the call itself, which is no reply envelope.
    EXPECT_EQ(echoed.kind, Reply::Kind::Malformed);

    const Reply missing = qm::test::callChannel(fixture.messenger(), "test/nobody", QStringLiteral("ping"));
    EXPECT_EQ(missing.kind, Reply::Kind::NotImplemented);

    // Without a handler the channel is unknown again. This also drops the pointer to echo, which
    // is declared after the fixture and so destroyed before it.
    QmMessengerSetCallback(fixture.messenger(), "test/echo", nullptr, nullptr);
    EXPECT_EQ(qm::test::callChannel(fixture.messenger(), "test/echo", QStringLiteral("ping")).kind,
              Reply::Kind::NotImplemented);
}

// Keeps the handles of the calls it receives and answers them only when told.
struct Holder {
    static void handle(QmMessengerRef, const QmMessage* msg, void* user)
    {
        // Only the handle is kept: it stays good after the handler has returned, until an answer
        // is sent with it.
        static_cast<Holder*>(user)->held.push_back(msg->response_handle);
    }
    std::vector<const QmMessageResponseHandle*> held;
};

TEST(Engine, ACallAnsweredLongAfterManyOthersStillGetsItsOwnAnswer)
{
    qm::test::FixtureEngine fixture;
    ASSERT_NE(fixture.controller(), nullptr);
    QmMessengerRef messenger = fixture.messenger();
    Holder holder;
    QmMessengerSetCallback(messenger, "test/slow", &Holder::handle, &holder);
    Echo echo;
    QmMessengerSetCallback(messenger, "test/echo", &Echo::handle, &echo);

    // Counts the replies as well as keeping the bytes, so a second reply to the same call would be
    // noticed.
    struct Box {
        int replies = 0;
        QByteArray bytes;
    } slow;
    const QByteArray call = qm::engine::codec::encodeCall(QStringLiteral("wait"));
    QmMessengerSend(
        messenger, "test/slow", reinterpret_cast<const uint8_t*>(call.constData()), static_cast<size_t>(call.size()),
        [](const uint8_t* r, size_t n, void* u) {
            auto* b = static_cast<Box*>(u);
            ++b->replies;
            // The bytes are copied because they are read after the callback has returned.
            b->bytes = QByteArray(reinterpret_cast<const char*>(r), static_cast<qsizetype>(n));
        },
        &slow);
    ASSERT_TRUE(QTest::qWaitFor([&holder] { return holder.held.size() == 1; }));

    // A dialog may stay open while hundreds of other calls come and go.
    int echoed = 0;
    // The first call stays open during all of these. If handles were reused or kept in a small
    // table, its late answer could be lost or reach another call.
    for (int i = 0; i < 600; ++i) {
        QmMessengerSend(
            messenger, "test/echo", reinterpret_cast<const uint8_t*>(call.constData()),
            static_cast<size_t>(call.size()), [](const uint8_t*, size_t, void* u) { ++*static_cast<int*>(u); },
            &echoed);
    }
    ASSERT_TRUE(QTest::qWaitFor([&echoed] { return echoed == 600; }));
    EXPECT_EQ(echo.received, 600);

    const QByteArray answer = qm::engine::codec::encodeSuccess(QStringLiteral("done"));
    QmMessengerSendResponse(messenger, holder.held.front(), reinterpret_cast<const uint8_t*>(answer.constData()),
                            static_cast<size_t>(answer.size()));
    ASSERT_TRUE(QTest::qWaitFor([&slow] { return slow.replies > 0; }));
    EXPECT_EQ(slow.replies, 1);
    EXPECT_EQ(qm::engine::codec::decodeReply(slow.bytes).result, QJsonValue(QStringLiteral("done")));
    QmMessengerSetCallback(messenger, "test/slow", nullptr, nullptr);
    QmMessengerSetCallback(messenger, "test/echo", nullptr, nullptr);
}

// Every call is answered exactly once, also when the engine ends first: a
// call not delivered yet and one its plugin never answered get nothing (as a
// channel without handler), one answered but not handed back gets its
// answer. A coroutine waiting on any of them then ends instead of staying
// suspended, its frame left behind.
TEST(Engine, CallsStillOnTheirWayWhenTheEngineEndsAreAnsweredOnce)
{
    struct Box {
        int replies = 0;
        QByteArray bytes;
    };
    const auto record = [](const uint8_t* r, size_t n, void* u) {
        auto* b = static_cast<Box*>(u);
        ++b->replies;
        // A call without an answer is reported with a null pointer; the size is then taken as 0,
        // and decodeReply reads the empty bytes as NotImplemented.
        b->bytes = QByteArray(reinterpret_cast<const char*>(r), r ? static_cast<qsizetype>(n) : 0);
    };
    const QByteArray call = qm::engine::codec::encodeCall(QStringLiteral("wait"));
    const auto send = [&](QmMessengerRef m, const char* channel, Box* box) {
        QmMessengerSend(m, channel, reinterpret_cast<const uint8_t*>(call.constData()),
                        static_cast<size_t>(call.size()), record, box);
    };
    // The boxes and the holder stand outside the inner block because replies are written into the
    // boxes while the engine ends.
    Box unanswered, undelivered, answered;
    Holder holder;
    {
        qm::test::FixtureEngine fixture;
        ASSERT_NE(fixture.controller(), nullptr);
        QmMessengerRef messenger = fixture.messenger();
        QmMessengerSetCallback(messenger, "test/slow", &Holder::handle, &holder);
        send(messenger, "test/slow", &unanswered);
        send(messenger, "test/slow", &answered);
        ASSERT_TRUE(QTest::qWaitFor([&holder] { return holder.held.size() == 2; }));
        const QByteArray answer = qm::engine::codec::encodeSuccess(QStringLiteral("done"));
        // Calls are delivered in the order they were sent, so the last handle held belongs to the
        // second call.
        QmMessengerSendResponse(messenger, holder.held.back(), reinterpret_cast<const uint8_t*>(answer.constData()),
                                static_cast<size_t>(answer.size()));
        // No events are run between this call and the end of the block, so it is still undelivered
        // when the engine ends.
        send(messenger, "test/slow", &undelivered);
        // The answer sent above has not arrived either: it too is handed back later and not inside
        // the sending call.
        EXPECT_EQ(unanswered.replies + answered.replies + undelivered.replies, 0);
    }
    // Runs what is still queued, so that a reply given twice would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(unanswered.replies, 1);
    EXPECT_EQ(qm::engine::codec::decodeReply(unanswered.bytes).kind, Reply::Kind::NotImplemented);
    EXPECT_EQ(undelivered.replies, 1);
    EXPECT_EQ(qm::engine::codec::decodeReply(undelivered.bytes).kind, Reply::Kind::NotImplemented);
    EXPECT_EQ(answered.replies, 1);
    EXPECT_EQ(qm::engine::codec::decodeReply(answered.bytes).result, QJsonValue(QStringLiteral("done")));
    // Still two: the third call was answered without reaching its handler, even during the
    // shutdown.
    EXPECT_EQ(holder.held.size(), 2u);
}

TEST(Engine, TopLevelWindowHookAsksTheDelegatesInOrder)
{
    qm::test::FixtureEngine fixture;
    ASSERT_NE(fixture.controller(), nullptr);
    QmPluginRegistrarRef registrar = QmEngineGetPluginRegistrar(fixture.engine(), "Test");
    // Returning true claims the message and makes the result count: 0x0401 gives 42, while 0x0402
    // is left for others to handle.
    QmPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar,
        [](void*, unsigned message, uintptr_t, intptr_t, void*, intptr_t* result) {
            if (message != 0x0401)
                return false;
            *result = 42;
            return true;
        },
        nullptr);
    intptr_t result = 0;
    EXPECT_TRUE(QmEngineHandleTopLevelWindowMessage(fixture.engine(), nullptr, 0x0401, 0, 0, &result));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(QmEngineHandleTopLevelWindowMessage(fixture.engine(), nullptr, 0x0402, 0, 0, &result));
    EXPECT_EQ(QmEngineGetPluginRegistrar(fixture.engine(), "Test"), registrar) << "one registrar per name";
}

// Windows tells the program's window of a change of the light or dark app
// setting with WM_SETTINGCHANGE "ImmersiveColorSet": the application hears it
// as the toolkit's theme change.
TEST(Engine, TheDesktopsColourSettingChangeReachesTheApplicationAsAThemeChange)
{
    qm::test::FixtureEngine fixture;
    ASSERT_NE(fixture.controller(), nullptr);
    struct Counter : QObject {
        int themeChanges = 0;
        // Installed on the application object, the filter sees the events of all its objects;
        // returning false lets them go on to their receivers.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::ThemeChange)
                ++themeChanges;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    intptr_t result = 0;
    // The engine reacts to this message but does not claim it, so the window can still handle it.
    EXPECT_FALSE(QmEngineHandleTopLevelWindowMessage(fixture.engine(), nullptr, 0x001A, 0,
                                                     reinterpret_cast<intptr_t>(L"ImmersiveColorSet"), &result));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.themeChanges > 0; }, 2000));
    // One change may bring a theme event to several objects, so the count is remembered instead of
    // being expected to be 1.
    const int seen = counter.themeChanges;
    // Another setting, or none, is no theme change.
    QmEngineHandleTopLevelWindowMessage(fixture.engine(), nullptr, 0x001A, 0, reinterpret_cast<intptr_t>(L"Policy"),
                                        &result);
    QmEngineHandleTopLevelWindowMessage(fixture.engine(), nullptr, 0x001A, 0, 0, &result);
    // Something that must not happen cannot be waited for, so events are run for 50 ms to give a
    // wrong theme change time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(counter.themeChanges, seen);
    qApp->removeEventFilter(&counter);
}

TEST(Engine, DestructionHandlersRunInReverseOrderWhenTheEngineEnds)
{
    std::vector<int> order;
    {
        qm::test::FixtureEngine fixture;
        ASSERT_NE(fixture.controller(), nullptr);
        // A lambda passed as a plain function cannot capture order, but it may use a static
        // variable. The pointer is set in a separate statement because a static's initializer runs
        // only once, also when the test is repeated.
        static std::vector<int>* sink = nullptr;
        sink = &order;
        QmPluginRegistrarRef r = QmEngineGetPluginRegistrar(fixture.engine(), "Test");
        QmPluginRegistrarAddDestructionHandler(r, [](void*) { sink->push_back(1); }, nullptr);
        QmPluginRegistrarAddDestructionHandler(r, [](void*) { sink->push_back(2); }, nullptr);
    }
    // The handler added last runs first, so a plugin can still use at its end what was set up
    // before it.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

} // namespace
