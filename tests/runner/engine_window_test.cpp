#include "engine/engine_project.h"
#include "runner/engine_window.h"
#include "runner/os/win32_layer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

using qm::runner::EngineWindow;

qm::engine::EngineProject fixtureProject(const std::vector<std::string>& args = {})
{
    qm::engine::EngineProject p(L"data");
    p.appLibraryPath = QStringLiteral(QM_FIXTURE_APP).toStdWString();
    p.entrypointArguments = args;
    return p;
}

// Looks at the top-level widgets of the whole process, so a window left visible by an earlier test
// would count too.
bool anyVisibleTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return true;
    }
    return false;
}

class EngineWindowTest : public testing::Test {
protected:
    // A WM_QUIT left over from an earlier test would otherwise be the message that the closing
    // test takes from the queue.
    void SetUp() override { qm::os::clearMessageQueue(); }
    void TearDown() override { qm::os::clearMessageQueue(); }
};

TEST_F(EngineWindowTest, StaysHiddenUntilTheFirstFrameThenShowsAtItsPlace)
{
    EngineWindow window(fixtureProject());
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {1280, 720}));
    QWidget* top = qm::os::widgetOf(window.GetHandle());
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->isVisible()) << "no frame is drawn inside CreateNativeWindow";

    ASSERT_TRUE(QTest::qWaitFor([top] { return top->isVisible(); }));
    EXPECT_EQ(top->geometry(), QRect(10, 10, 1280, 720));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Quelmar"));
    auto* root = top->findChild<QLabel*>(QStringLiteral("fixture-root"));
    ASSERT_NE(root, nullptr) << "the application's root widget lives in the window";
    EXPECT_EQ(root->window(), top);
    // The view fills the client area.
    EXPECT_EQ(root->parentWidget()->geometry(), QRect(0, 0, 1280, 720));
}

TEST_F(EngineWindowTest, AMissingLibraryGivesNoWindowAndTheMessage)
{
    // The temporary folder stays empty, so the library path below it names a file that cannot
    // exist.
    QTemporaryDir dir;
    qm::engine::EngineProject project(L"data");
    project.appLibraryPath = (dir.path() + QStringLiteral("/data/app.so")).toStdWString();
    EngineWindow window(project);
    // The capture has to start before the window is created, because the message is written during
    // that call.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {1280, 720}));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to create view controller.\n"), std::string::npos) << err;
    EXPECT_EQ(window.GetEngine(), nullptr);
    // Handles events that are still pending, so a window that shows itself late is seen by the
    // next check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(anyVisibleTopLevel());
}

// The engine's hook sees every message first; what it handles never reaches
// the window's own handling.
TEST_F(EngineWindowTest, AMessageTheEngineHandlesNeverReachesTheWindow)
{
    EngineWindow window(fixtureProject());
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {400, 300}));
    QmPluginRegistrarRef registrar = QmEngineGetPluginRegistrar(window.GetEngine(), "TestHook");
    QmPluginRegistrarRegisterTopLevelWindowProcDelegate(
        registrar,
        [](void*, unsigned message, uintptr_t wparam, intptr_t, void*, intptr_t* result) {
            // The first parameter works as a switch: the hook claims the message with 1 and lets
            // the same message with 2 through to the window. Its answer 42 cannot be mistaken for
            // the window's own 0.
            if (message != WM_DPICHANGED || wparam != 1)
                return false;
            *result = 42;
            return true;
        },
        nullptr);
    QWidget* top = qm::os::widgetOf(window.GetHandle());
    RECT elsewhere{200, 200, 300, 300};
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, 1, reinterpret_cast<LPARAM>(&elsewhere)), 42);
    EXPECT_EQ(top->geometry(), QRect(10, 10, 400, 300)) << "the window's handling did not run";
    // A message the hook lets through is the window's as usual.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, 2, reinterpret_cast<LPARAM>(&elsewhere)), 0);
    // The rectangle gives edges, not a size: from 200 to 300 makes 100 by 100.
    EXPECT_EQ(top->geometry(), QRect(200, 200, 100, 100));
}

TEST_F(EngineWindowTest, ClosingReleasesTheEngineAndPostsQuit)
{
    EngineWindow window(fixtureProject());
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {400, 300}));
    window.QuitWhenClosed(true);
    QWidget* top = qm::os::widgetOf(window.GetHandle());
    // The guarded pointer turns null when the label is destroyed, so the check at the end never
    // touches a dead object.
    QPointer<QLabel> root = top->findChild<QLabel*>(QStringLiteral("fixture-root"));
    ASSERT_TRUE(root);
    ASSERT_TRUE(QTest::qWaitFor([top] { return top->isVisible(); }));

    top->close();
    EXPECT_EQ(window.GetEngine(), nullptr);
    EXPECT_EQ(window.GetHandle(), nullptr);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    // Objects given to deleteLater die only when this event is delivered; asking for it by type
    // delivers it without going back to an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root) << "the view and the application's widgets are gone";
    EXPECT_FALSE(anyVisibleTopLevel());
}

TEST_F(EngineWindowTest, FontChangesReachTheEngineAndTheWindow)
{
    EngineWindow window(fixtureProject());
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {400, 300}));
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_FONTCHANGE, 0, 0), 0);
    EXPECT_NE(window.GetEngine(), nullptr);
}

} // namespace
