/*
 * Drives Win32Window and ApplySystemTheme through the Win32 layer, where a window handle stands
 * for a Qt widget, and reads the results back from both sides. The monitor's DPI and the system
 * theme take effect while a window is created, so tests set them first unless they check a later
 * change. These settings and the message queue outlive a window, so they are reset after use to
 * keep the tests independent of their order.
 */
#include "engine/engine_diagnostics.h"
#include "runner/app_icon_frames.h"
#include "runner/os/win32_layer.h"
#include "runner/win32_window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace {

// The program's window icon is made of frames the build decoded: the icon
// Qt makes of the .ico itself, size for size and pixel for pixel.
TEST(AppIconFrames, MakeTheIconQtMakesOfTheIconFile)
{
    const QIcon fromFile(QStringLiteral(QM_SOURCE_DIR "/src/runner/resources/app_icon.ico"));
    QList<QSize> sizes;
    for (const qm::runner::AppIconFrame& f : qm::runner::kAppIconFrames) {
        sizes << QSize(f.width, f.height);
        // The image wraps the frame's pixels without copying them. Rows are four bytes per pixel
        // with no padding, so a frame 16 wide has rows of 64 bytes.
        const QImage frame(reinterpret_cast<const uchar*>(f.pixels), f.width, f.height, f.width * 4,
                           QImage::Format(f.format));
        // Both sides pass through a pixmap, so that a mere difference in image format does not
        // make equal pictures compare unequal.
        EXPECT_EQ(QPixmap::fromImage(frame).toImage(), fromFile.pixmap(sizes.last()).toImage())
            << f.width << "x" << f.height;
    }
    // The lists are compared in order, so the frames must stand in the order in which Qt lists the
    // sizes of the file.
    EXPECT_EQ(sizes, fromFile.availableSizes());
}

using qm::runner::ApplySystemTheme;
using qm::runner::Win32Window;

constexpr const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
// Has to be the name under which Win32Window registers its class, or the checks for a registered
// class look for the wrong one.
constexpr const wchar_t kClassName[] = L"QUELMAR_RUNNER_WINDOW";
// The number of the window attribute that ApplySystemTheme sets; the widget mirrors it in a
// property whose name ends in the same number.
constexpr DWORD kDarkMode = 20;

// The base window with nothing of its own: what Win32Window does by itself.
class PlainWindow : public Win32Window {};

class WindowTest : public testing::Test {
protected:
    void SetUp() override { qm::os::clearMessageQueue(); }
    void TearDown() override
    {
        // Without this, the DPI of one test would scale the windows of the next.
        qm::engine::setMonitorDpiOverride(0);
        qm::os::clearMessageQueue();
    }
};

struct Placement {
    unsigned dpi;
    // Right and bottom hold a width and a height here, not edges, so the test compares them with
    // differences of the real window's edges.
    RECT rect;
};

class WindowPlacement : public testing::TestWithParam<Placement> {
protected:
    void TearDown() override { qm::engine::setMonitorDpiOverride(0); }
};

TEST_P(WindowPlacement, ScalesOriginAndSizeForTheMonitor)
{
    // Must come before the window is created, since position and size are scaled there. At 144 DPI
    // the factor is 1.5, so 10 becomes 15 and 1280 by 720 becomes 1920 by 1080.
    qm::engine::setMonitorDpiOverride(GetParam().dpi);
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {1280, 720}));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(window.GetHandle(), &r));
    const RECT& e = GetParam().rect;
    EXPECT_EQ(r.left, e.left);
    EXPECT_EQ(r.top, e.top);
    EXPECT_EQ(r.right - r.left, e.right);
    EXPECT_EQ(r.bottom - r.top, e.bottom);
    EXPECT_FALSE(IsWindowVisible(window.GetHandle())) << "the window starts hidden";
    EXPECT_EQ(qm::os::widgetOf(window.GetHandle())->windowTitle(), QStringLiteral("Quelmar"));
}

// {left, top, width, height}; 10 at 120 DPI is 12, truncated, not 13.
INSTANTIATE_TEST_SUITE_P(Table, WindowPlacement,
                         testing::Values(Placement{96, {10, 10, 1280, 720}}, Placement{120, {12, 12, 1600, 900}},
                                         Placement{144, {15, 15, 1920, 1080}}),
                         [](const auto& info) { return std::to_string(info.param.dpi) + "dpi"; });

TEST_F(WindowTest, TheClassLivesWhileAnyWindowObjectDoes)
{
    // Window objects made elsewhere may be alive, so the counts are checked relative to this one.
    // The count follows the C++ objects: it has risen by two before either native window exists.
    const int before = Win32Window::LiveWindowCount();
    auto first = std::make_unique<PlainWindow>();
    auto second = std::make_unique<PlainWindow>();
    EXPECT_EQ(Win32Window::LiveWindowCount(), before + 2);
    ASSERT_TRUE(first->CreateNativeWindow(L"one", {10, 10}, {200, 100}));
    ASSERT_TRUE(second->CreateNativeWindow(L"two", {10, 10}, {200, 100}));
    EXPECT_TRUE(qm::os::isClassRegistered(kClassName));

    first.reset();
    EXPECT_EQ(Win32Window::LiveWindowCount(), before + 1);
    EXPECT_TRUE(qm::os::isClassRegistered(kClassName)) << "another window object is alive";

    second.reset();
    EXPECT_EQ(Win32Window::LiveWindowCount(), before);
    // This needs the starting count to be zero, because a window object alive elsewhere would keep
    // the class registered.
    EXPECT_FALSE(qm::os::isClassRegistered(kClassName));

    // And it is registered again for the next window.
    PlainWindow third;
    ASSERT_TRUE(third.CreateNativeWindow(L"three", {10, 10}, {200, 100}));
    EXPECT_TRUE(qm::os::isClassRegistered(kClassName));
}

TEST_F(WindowTest, ClosingTheWindowPostsQuitOnlyWhenAsked)
{
    // The pass without quit goes first, on the queue that SetUp emptied; each pass takes out at
    // most the one message it checks.
    for (const bool quit : {false, true}) {
        PlainWindow window;
        ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {200, 100}));
        window.QuitWhenClosed(quit);
        qm::os::widgetOf(window.GetHandle())->close();
        EXPECT_EQ(window.GetHandle(), nullptr) << "the handle is cleared on WM_DESTROY";
        MSG msg{};
        const bool posted = PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
        EXPECT_EQ(posted, quit);
        if (posted) {
            EXPECT_EQ(msg.message, WM_QUIT);
            EXPECT_EQ(msg.wParam, 0u);
        }
    }
}

TEST_F(WindowTest, SizeAndActivateBeforeAChildViewDoNothing)
{
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {300, 200}));
    QWidget* widget = qm::os::widgetOf(window.GetHandle());
    // With no child attached there is nothing to lay out or to give the focus to; both messages
    // must still be answered with 0.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)), 0);
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0), 0);
    EXPECT_TRUE(widget->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(widget->size(), QSize(300, 200));
}

TEST_F(WindowTest, AnAttachedChildFillsTheClientAreaAndFollowsResizes)
{
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {300, 200}));
    // Attaching makes the window's widget the parent, and a Qt parent deletes its children, so the
    // test does not delete the child itself.
    auto* child = new QWidget;
    // A size unlike the client area, so that filling it on attachment is a visible change.
    child->resize(10, 10);
    window.AttachChildView(qm::os::handleOf(child));
    QWidget* top = qm::os::widgetOf(window.GetHandle());
    EXPECT_EQ(child->parentWidget(), top);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 200));
    top->resize(500, 400);
    // Qt holds back the resize event of a hidden widget until it is shown, so the size message is
    // sent by hand.
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 400)), 0);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 500, 400));
}

TEST_F(WindowTest, DpiChangeTakesTheSuggestedRectangle)
{
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {300, 200}));
    // The edges are written as corner plus size, 450 by 300. The window must take them as they
    // are, without scaling them again for the new DPI.
    RECT suggested{40, 50, 40 + 450, 50 + 300};
    EXPECT_EQ(SendMessageW(window.GetHandle(), WM_DPICHANGED, MAKELPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)),
              0);
    EXPECT_EQ(qm::os::widgetOf(window.GetHandle())->geometry(), QRect(40, 50, 450, 300));
}

// "AppsUseLightTheme" -> the dark title bar attribute. Before each case the
// attribute holds a marker, so "untouched" is seen as the marker surviving.
struct ThemeCase {
    const char* name;
    enum { Number, Text, Missing } kind;
    // Used by the Number cases only; a Text case writes the string "0" instead.
    DWORD value;
    BOOL expected; // kUntouched when the attribute must stay as it was
};
// Neither TRUE nor FALSE, so a write of either one replaces it visibly.
constexpr BOOL kUntouched = 7;

class SystemTheme : public testing::TestWithParam<ThemeCase> {
protected:
    void TearDown() override { qm::os::removeRegistryValue(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme"); }
};

TEST_P(SystemTheme, SetsTheDarkTitleBarExactlyWhenAppsAreDark)
{
    const ThemeCase& c = GetParam();
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {200, 100}));
    const BOOL marker = kUntouched;
    // The marker goes in after the window is created, because creation applies the theme itself
    // and could overwrite it.
    ASSERT_EQ(DwmSetWindowAttribute(window.GetHandle(), kDarkMode, &marker, sizeof(marker)), S_OK);
    // The text "0" would mean dark if the value's type were ignored, so a surviving marker shows
    // that only a number counts.
    if (c.kind == ThemeCase::Number)
        qm::os::setRegistryDword(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", c.value);
    else if (c.kind == ThemeCase::Text)
        qm::os::setRegistryText(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", L"0");
    else
        qm::os::removeRegistryValue(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");

    ApplySystemTheme(window.GetHandle());

    // Starts with a value that no case expects, so a read that stores nothing cannot pass.
    BOOL dark = -1;
    ASSERT_EQ(DwmGetWindowAttribute(window.GetHandle(), kDarkMode, &dark, sizeof(dark)), S_OK);
    EXPECT_EQ(dark, c.expected);
}

// Only 0 means dark: 1 and 2 both write FALSE, while a value of another type or none at all writes
// nothing.
INSTANTIATE_TEST_SUITE_P(Table, SystemTheme,
                         testing::Values(ThemeCase{"Dark", ThemeCase::Number, 0, TRUE},
                                         ThemeCase{"Light", ThemeCase::Number, 1, FALSE},
                                         ThemeCase{"OtherNumber", ThemeCase::Number, 2, FALSE},
                                         ThemeCase{"OtherType", ThemeCase::Text, 0, kUntouched},
                                         ThemeCase{"Missing", ThemeCase::Missing, 0, kUntouched}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SwitchingTheSystemThemeUpdatesTheTitleBarOnTheColourMessage)
{
    // Set before the window exists, so that the light theme is what creation applies and the later
    // change to dark can be told from it.
    qm::os::setRegistryDword(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 1);
    PlainWindow window;
    ASSERT_TRUE(window.CreateNativeWindow(L"Quelmar", {10, 10}, {200, 100}));
    BOOL dark = -1;
    ASSERT_EQ(DwmGetWindowAttribute(window.GetHandle(), kDarkMode, &dark, sizeof(dark)), S_OK);
    EXPECT_EQ(dark, FALSE) << "the theme is applied when the window is made";

    qm::os::setRegistryDword(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", 0);
    DwmGetWindowAttribute(window.GetHandle(), kDarkMode, &dark, sizeof(dark));
    EXPECT_EQ(dark, FALSE) << "nothing changes before the message";
    // The new theme is read back straight after this call, with no event loop in between, so the
    // windows must have handled the message by the time it returns.
    qm::os::broadcastColorizationChange();
    DwmGetWindowAttribute(window.GetHandle(), kDarkMode, &dark, sizeof(dark));
    EXPECT_EQ(dark, TRUE);
    EXPECT_TRUE(qm::os::widgetOf(window.GetHandle())->property("qm.dwm.20").toBool());
    qm::os::removeRegistryValue(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
}

} // namespace
