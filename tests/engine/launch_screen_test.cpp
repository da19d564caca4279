// The launch screen: the window can appear before the application library is
// loaded, and what it shows meanwhile is the application's own splash.
#include "app/splash_screens.h"
#include "engine/engine_api.h"
#include "engine/launch_picture.h"
#include "engine/launch_screen.h"
#include "shared/theme/theme_controller.h"
#include "support/engine_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace {

const std::wstring kImagePath = QStringLiteral(QM_LAUNCH_IMAGE).toStdWString();

// The program's launch screen (runner/main.cpp gives the same figures).
QmLaunchScreen programLaunchScreen()
{
    namespace launch = qm::engine::launch;
    return QmLaunchScreen{sizeof(QmLaunchScreen), launch::kBackground, kImagePath.c_str(), launch::kImageSize,
                          launch::kGap, launch::kArcDiameter, launch::kArcStroke, launch::kArcColor};
}

QWidget* viewWidget(QmViewControllerRef controller)
{
    return reinterpret_cast<QWidget*>(QmViewGetNativeWindow(QmViewControllerGetView(controller)));
}

QWidget* launchScreenOf(QWidget* view) { return view->findChild<QWidget*>(QStringLiteral("launchScreen")); }

// What the program does on the first frame: shows the window.
void showOnNextFrame(QmEngineRef engine, QWidget* view)
{
    QmEngineSetNextFrameCallback(engine, [](void* w) { static_cast<QWidget*>(w)->show(); }, view);
}

// A file named as the library that is none: the application never starts.
std::wstring notALibrary(const QTemporaryDir& dir)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("app.so"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write("not a library");
    return path.toStdWString();
}

struct Counter {
    int calls = 0;
    bool appWasThere = false;
    QWidget* view = nullptr;
};

TEST(LaunchScreen, TheWindowShowsItFirstAndTheApplicationStartsOnceItIsOnTheScreen)
{
    const QmLaunchScreen launch = programLaunchScreen();
    qm::test::FixtureEngine fixture({}, nullptr, &launch);
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    QWidget* view = viewWidget(fixture.controller());
    ASSERT_NE(launchScreenOf(view), nullptr);
    EXPECT_FALSE(QmEngineApplicationStarted(fixture.engine()));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("fixture-root")), nullptr) << "the library is not loaded yet";

    Counter willStart;
    willStart.view = view;
    QmEngineSetWillStartCallback(
        fixture.engine(),
        [](void* c) {
            auto* counter = static_cast<Counter*>(c);
            ++counter->calls;
            counter->appWasThere = counter->view->findChild<QLabel*>(QStringLiteral("fixture-root")) != nullptr;
        },
        &willStart);
    showOnNextFrame(fixture.engine(), view);
    QmViewControllerForceRedraw(fixture.controller());

    ASSERT_TRUE(QTest::qWaitFor([&] { return QmEngineApplicationStarted(fixture.engine()); }));
    EXPECT_EQ(willStart.calls, 1);
    EXPECT_FALSE(willStart.appWasThere) << "the program's plugins register before the application starts";
    auto* root = view->findChild<QLabel*>(QStringLiteral("fixture-root"));
    ASSERT_NE(root, nullptr);
    // The application's widgets take the launch screen's place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return launchScreenOf(view) == nullptr; }));
    EXPECT_TRUE(root->isVisible());
    view->hide();
}

TEST(LaunchScreen, AWindowLeftHiddenStillStartsTheApplicationAfterTheFirstFrame)
{
    const QmLaunchScreen launch = programLaunchScreen();
    qm::test::FixtureEngine fixture({}, nullptr, &launch);
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    int frames = 0;
    QmEngineSetNextFrameCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &frames);
    QmViewControllerForceRedraw(fixture.controller());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QmEngineApplicationStarted(fixture.engine()); }));
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(viewWidget(fixture.controller())->isVisible());
}

// Only the file's presence is checked up front; the failure to load it comes
// once the launch screen is up, through the failure callback.
TEST(LaunchScreen, ALibraryThatCannotBeLoadedThenIsReportedThroughTheFailureCallback)
{
    QTemporaryDir dir;
    const std::wstring library = notALibrary(dir);
    const QmLaunchScreen launch = programLaunchScreen();
    qm::test::FixtureEngine fixture({}, library.c_str(), &launch);
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    int failures = 0;
    QmEngineSetStartFailureCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &failures);
    testing::internal::CaptureStderr();
    QmViewControllerForceRedraw(fixture.controller());
    const bool failed = QTest::qWaitFor([&] { return failures > 0; });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(QmEngineApplicationStarted(fixture.engine()));
    EXPECT_NE(err.find("cannot load the application library"), std::string::npos) << err;
    EXPECT_NE(std::string(QmEngineLastError()).find("cannot load the application library"), std::string::npos);
    EXPECT_NE(launchScreenOf(viewWidget(fixture.controller())), nullptr) << "nothing took its place";
}

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The window's first frame is drawn once: the repaints Qt queued when it
// showed the window's widgets would draw the same picture again, and make the
// start wait for the window system to take the first one.
TEST(LaunchScreen, IsDrawnOnceWhenTheWindowAppears)
{
    QTemporaryDir dir;
    const std::wstring library = notALibrary(dir);
    const QmLaunchScreen launch = programLaunchScreen();
    qm::test::FixtureEngine fixture({}, library.c_str(), &launch);
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    QWidget* view = viewWidget(fixture.controller());
    ASSERT_NE(launchScreenOf(view), nullptr);
    PaintCount count(launchScreenOf(view));
    int failures = 0;
    QmEngineSetStartFailureCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &failures);
    showOnNextFrame(fixture.engine(), view);
    testing::internal::CaptureStderr();
    QmViewControllerForceRedraw(fixture.controller());
    // The start is tried once the launch screen is on the screen.
    const bool tried = QTest::qWaitFor([&] { return failures > 0; });
    (void)testing::internal::GetCapturedStderr();
    ASSERT_TRUE(tried);
    // Whatever was queued meanwhile has run.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count.paints, 1);
    EXPECT_TRUE(view->isVisible());
}

// The splash takes the launch screen's place without a visible change: the
// same pixels, at even and odd sizes (the odd pixel of height goes above the
// column in both) and with a single pixel to spare; also once the root view
// has applied the application's theme, light or dark, which it does while the
// splash still covers it.
TEST(LaunchScreen, LooksExactlyLikeTheApplicationsSplash)
{
    // A library that never starts keeps the launch screen up.
    QTemporaryDir dir;
    const std::wstring library = notALibrary(dir);
    const QmLaunchScreen launch = programLaunchScreen();
    qm::test::FixtureEngine fixture({}, library.c_str(), &launch);
    ASSERT_NE(fixture.controller(), nullptr) << QmEngineLastError();
    QmEngineSetStartFailureCallback(fixture.engine(), [](void*) {}, nullptr);
    QWidget* view = viewWidget(fixture.controller());
    QWidget* screen = launchScreenOf(view);
    ASSERT_NE(screen, nullptr);
    struct Case {
        QSize size;
        std::optional<qm::AppThemeMode> theme;
    };
    const Case cases[] = {{QSize(1280, 720), {}},
                          {QSize(801, 601), {}},
                          {QSize(640, 145), {}},
                          {QSize(1280, 720), qm::AppThemeMode::light},
                          {QSize(801, 601), qm::AppThemeMode::dark}};
    qm::theme::ThemeController themes;
    for (const auto& [size, theme] : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(theme ? qm::toString(*theme) : QStringLiteral("no theme"))
                         .toStdString());
        if (theme) {
            themes.setMode(*theme);
            ASSERT_FALSE(qApp->styleSheet().isEmpty());
        }
        view->resize(size);
        int frames = 0;
        QmEngineSetNextFrameCallback(fixture.engine(), [](void* n) { ++*static_cast<int*>(n); }, &frames);
        testing::internal::CaptureStderr();
        QmViewControllerForceRedraw(fixture.controller());
        const bool drawn = QTest::qWaitFor([&] { return frames > 0; });
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(drawn);
        ASSERT_EQ(screen->size(), size) << "the launch screen covers the whole view";
        qm::SplashScreen splash;
        splash.resize(size);
        const QImage expected = splash.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shown = screen->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    // The other tests see the toolkit's own look again.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(QPalette());
}

// The build stores the icon decoded; the start reads those pixels, and they
// are the PNG's, so the launch screen shows what decoding the PNG showed.
TEST(LaunchPicture, IsTheIconsPngDecodedByTheBuild)
{
    QFile stored(QStringLiteral(QM_LAUNCH_IMAGE));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QImage picture = qm::engine::fromStoredPixels(stored.readAll());
    QImageReader png(QStringLiteral(QM_APP_ICON_PNG), "png");
    const QImage decoded = png.read();
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(picture, decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Either file gives the same picture at the launch screen's size.
    const QSize size(qm::engine::launch::kImageSize, qm::engine::launch::kImageSize);
    EXPECT_EQ(qm::engine::launchPictureScaled(qm::engine::readLaunchPicture(QStringLiteral(QM_LAUNCH_IMAGE)), size),
              qm::engine::launchPictureScaled(qm::engine::readLaunchPicture(QStringLiteral(QM_APP_ICON_PNG)), size));
}

TEST(LaunchPicture, BytesThatAreNoStoredPictureGiveNone)
{
    QImage two(2, 3, QImage::Format_ARGB32_Premultiplied);
    two.fill(0x80402010);
    const QByteArray good = qm::engine::storedPixels(two);
    ASSERT_EQ(qm::engine::fromStoredPixels(good), two);
    const auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        QByteArray b = good;
        std::memcpy(b.data() + 8, &w, 4);
        std::memcpy(b.data() + 12, &h, 4);
        return b;
    };
    QByteArray otherSignature = good;
    otherSignature[0] = 'X';
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", {}},
        {"the header alone", good.left(16)},
        {"another signature", otherSignature},
        {"a pixel short", good.chopped(4)},
        {"a byte too many", good + '\0'},
        {"no width", withSize(0, 3)},
        {"a side too long", withSize(5000, 1)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(qm::engine::fromStoredPixels(c.bytes).isNull()) << c.what;
}

} // namespace
