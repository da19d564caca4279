// The sign-in page and the session gate as a user drives them: real widgets
// (offscreen) over a root container talking to the demo workspace server.
#include "session_harness.h"

#include "app/session_gate.h"
#include "app/splash_screens.h"
#include "features/auth/auth_screen.h"
#include "features/auth/sign_in_flow.h"
#include "framework/state/provider_scope.h"
#include "shared/connectivity/connectivity_provider.h"
#include "shared/widgets/progress_circle.h"
#include "support/demo_server.h"
#include "support/loopback_http_server.h"
#include "support/temp_root.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace qm;
using namespace qm::test;
using Face = SessionGate::Face;

namespace {

const QString kAna = QStringLiteral("ana@demo.test");

// The window as start-up mounts it: a scope over the current container with
// the gate around the sign-in page; made afresh after every restart.
struct Window {
    explicit Window(state::Container& container)
        : scope(&container), screen(new AuthScreen([this] { ++signedIn; })), gate(new SessionGate(screen))
    {
        scope.setChild(gate);
        scope.resize(480, 720);
        scope.show();
    }

    template <typename T>
    T* find(const char* name) const
    {
        return screen->findChild<T*>(QString::fromLatin1(name));
    }
    bool onCodeStep() const { return screen->findChild<QStackedWidget*>()->currentIndex() == 1; }
    QString text(const char* name) const
    {
        auto* label = find<QLabel>(name);
        return label && label->isVisible() ? label->text() : QString();
    }

    state::ProviderScope scope;
    AuthScreen* screen;
    SessionGate* gate;
    int signedIn = 0;
};

bool waitFace(const Window& w, Face face) { return QTest::qWaitFor([&] { return w.gate->face() == face; }, 20000); }

class SignInScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.output().toStdString();
        probe.setHandler([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Answer::json(204, {}); });
    }

    TempAppRoot root;
    DemoServer server;
    LoopbackHttpServer probe;
};

TEST(SignInValidation, EmailAddresses)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"", QStringLiteral("Email is required")},
        {"   ", QStringLiteral("Email is required")},
        {"ana@demo.test", std::nullopt},
        {"  ana@demo.test  ", std::nullopt},
        {"ana@@demo.test", QStringLiteral("Please enter a valid email address")},
        {"ana@b@demo.test", QStringLiteral("Please enter a valid email address")},
        {"ana@demo", QStringLiteral("Please enter a valid email address")},
        {"ana.demo.test", QStringLiteral("Please enter a valid email address")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(validateEmail(QString::fromLatin1(text)), expected) << text;
}

TEST_F(SignInScreenTest, AUserSignsInWithTheKeyboardAfterAWrongCode)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    Window w(h.container());
    ASSERT_TRUE(waitFace(w, Face::Pages));

    // The page opens ready for typing the address.
    auto* email = w.find<QLineEdit>("emailField");
    EXPECT_TRUE(QTest::qWaitFor([&] { return email->window()->focusWidget() == email; }, 2000))
        << "the e-mail field has the focus";
    // An invalid address never reaches the server.
    QTest::keyClicks(email, QStringLiteral("ana@demo"));
    QTest::keyClick(email, Qt::Key_Return);
    EXPECT_EQ(w.text("emailError"), QStringLiteral("Please enter a valid email address"));
    EXPECT_FALSE(w.onCodeStep());
    EXPECT_TRUE(server.codeFor(kAna, 200).isEmpty());

    // Blanks around the address are dropped; Enter sends; the code field takes the focus.
    email->clear();
    QTest::keyClicks(email, QStringLiteral("  ana@demo.test "));
    QTest::keyClick(email, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.onCodeStep(); }, 10000)) << w.text("emailFailure").toStdString();
    EXPECT_EQ(w.text("sentTo"), QStringLiteral("We sent a 6-digit code to\nana@demo.test"));
    auto* code = w.find<QLineEdit>("codeField");
    EXPECT_TRUE(code->hasFocus());
    EXPECT_EQ(code->cursor().shape(), Qt::IBeamCursor) << "the code boxes take typing with a text cursor";
    EXPECT_FALSE(w.find<QPushButton>("resendButton")->isEnabled());
    const QString printed = server.codeFor(kAna);
    ASSERT_EQ(printed.size(), 6);

    // Letters cannot be typed; a wrong sixth digit verifies at once and fails.
    const QString wrong = printed == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
    QTest::keyClicks(code, QStringLiteral("ab") + wrong.left(3) + QStringLiteral("x") + wrong.mid(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.text("codeFailure").isEmpty(); }, 10000));
    EXPECT_EQ(w.text("codeFailure"), QStringLiteral("Invalid code"));
    EXPECT_TRUE(w.onCodeStep());
    EXPECT_EQ(w.gate->face(), Face::Pages);

    // A page made afresh (as after the router's rebuild) keeps the step and the text.
    {
        AuthScreen again;
        again.setParent(&w.scope);
        QTest::qWait(50);
        EXPECT_EQ(again.findChild<QStackedWidget*>()->currentIndex(), 1);
        EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("codeFailure"))->text(), QStringLiteral("Invalid code"));
    }

    // Pasting the six digits verifies them.
    code->clear();
    QApplication::clipboard()->setText(printed);
    code->setFocus();
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.signedIn == 1; }, 10000));
    EXPECT_EQ(h.value().value()->email, kAna);
}

TEST_F(SignInScreenTest, TheResendCountdownCountsDownByOneAndBackClearsTheCode)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    Window w(h.container());
    ASSERT_TRUE(waitFace(w, Face::Pages));
    auto& flow = h.container().notifier(signInFlowProvider);
    flow.setTickInterval(std::chrono::milliseconds(15));
    std::vector<int> seen;
    auto subscription = h.container().listen(signInFlowProvider, [&](const auto& previous, const SignInFlow& next) {
        if (!previous || previous->secondsLeft != next.secondsLeft)
            seen.push_back(next.secondsLeft);
    });

    QTest::keyClicks(w.find<QLineEdit>("emailField"), kAna);
    QTest::mouseClick(w.find<QPushButton>("sendButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.onCodeStep(); }, 10000));
    QTest::keyClicks(w.find<QLineEdit>("codeField"), QStringLiteral("12"));

    // Back to the e-mail step: the typed code goes, the countdown runs on.
    QTest::mouseClick(w.find<QToolButton>("backButton"), Qt::LeftButton);
    EXPECT_FALSE(w.onCodeStep());
    EXPECT_TRUE(w.find<QLineEdit>("codeField")->text().isEmpty());

    auto* resend = w.find<QPushButton>("resendButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return resend->text() == QStringLiteral("Resend Code"); }, 10000));
    EXPECT_TRUE(resend->isEnabled());
    std::vector<int> expected;
    for (int s = 30; s >= 0; --s)
        expected.push_back(s);
    EXPECT_EQ(seen, expected);

    // Sending again starts the countdown again.
    flow.setTickInterval(std::chrono::hours(1));
    QTest::keyClick(w.find<QLineEdit>("emailField"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.onCodeStep(); }, 10000));
    EXPECT_EQ(resend->text(), QStringLiteral("Resend in 30s"));
    EXPECT_FALSE(resend->isEnabled());
}

TEST_F(SignInScreenTest, AServerStoppedAtStartShowsNoSePudoConectarAndRetrySignsInWithTheKeptCookies)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    {
        ASSERT_FALSE(h.settled().hasError());
        waitSettled(h.auth().requestOtp(kAna));
        waitDone(h.auth().verifyOtp(kAna, server.codeFor(kAna)));
        ASSERT_TRUE(h.settled().value().has_value());
    }
    server.pause();
    AppContainer::restart();  // as a new start of the program
    Window w(h.container());
    ASSERT_TRUE(waitFace(w, Face::Unreachable));
    auto* unreachable = w.gate->findChild<SessionUnreachable*>();
    const auto label = [&](const char* name) { return unreachable->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_EQ(label("message"), QStringLiteral("No se llega al servidor de Quelmar."));
    EXPECT_TRUE(label("detail").startsWith(QStringLiteral("timeout 1s · net OK · v4=1 v6=0 · v4 OK ")))
        << label("detail").toStdString();

    server.resume();
    QTest::mouseClick(unreachable->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(h.value().isLoading()) << "the splash covers the check";
    ASSERT_TRUE(waitFace(w, Face::Pages));
    ASSERT_TRUE(h.value().hasValue() && h.value().value().has_value());
    EXPECT_EQ(h.value().value()->email, kAna);
}

TEST_F(SignInScreenTest, WhileTheFirstCheckRunsTheSignInFormShowsUnlessASessionCookieIsKept)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "a session cookie is kept" : "no cookie");
        SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
        if (kept) {
            ASSERT_FALSE(h.settled().hasError());
            waitSettled(h.auth().requestOtp(kAna));
            waitDone(h.auth().verifyOtp(kAna, server.codeFor(kAna)));
            ASSERT_TRUE(h.settled().value().has_value());
        }
        server.pause();  // the check waits for the server
        AppContainer::restart();
        Window w(h.container());
        QTest::qWait(50);
        ASSERT_TRUE(h.value().isLoading());
        EXPECT_EQ(w.gate->face(), kept ? Face::Splash : Face::SignIn);
        auto* form = w.gate->findChild<AuthScreen*>(QStringLiteral("firstSignInForm"));
        EXPECT_EQ(form && form->isVisible(), !kept);
        // The splash face shows its icon; behind the form it has none made.
        auto* icon = w.gate->findChild<QLabel*>(QStringLiteral("appIcon"));
        EXPECT_EQ(icon && icon->isVisible(), kept);
        EXPECT_EQ(bool(icon), kept);
        server.resume();
        ASSERT_TRUE(waitFace(w, Face::Pages));
        EXPECT_EQ(h.value().value().has_value(), kept);
    }
}

// At start the window draws what the gate takes the place of (the start's
// splash) before the gate has chosen its first face; connectivity, whose
// platform backends take a while to load, is followed only once a frame has
// shown that face.
TEST_F(SignInScreenTest, ConnectivityIsFollowedOnlyOnceAFrameHasShownTheFirstFace)
{
    SessionHarness h(server.baseUrl(), quickSettings(probe.url()));
    server.pause();  // the check waits for the server
    AppContainer::restart();
    Window w(h.container());
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(w.scope.window(), &frame);
    // Everything queued but the next frame.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    ASSERT_EQ(w.gate->face(), Face::SignIn);
    EXPECT_EQ(h.monitorsMade, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return h.monitorsMade == 1; }, 20000)) << "followed after the next frame";
    server.resume();
    ASSERT_TRUE(waitFace(w, Face::Pages));
}

TEST_F(SignInScreenTest, ConnectivityComingBackChecksAFailedSessionAgainAndNothingElse)
{
    SessionHarness h(QUrl(QStringLiteral("http://127.0.0.1:1")), quickSettings(probe.url()));
    Window w(h.container());
    ASSERT_TRUE(waitFace(w, Face::Unreachable));
    (void)h.container().read(connectivityProvider);
    ConnectivityMonitor& connectivity = *h.container().read(connectivityMonitorProvider);
    connectivity.report({QStringLiteral("none")});
    EXPECT_EQ(w.gate->face(), Face::Unreachable);
    connectivity.report({QStringLiteral("none"), QStringLiteral("wifi")});
    QTest::qWait(0);
    EXPECT_TRUE(h.value().isLoading()) << "the check runs again without a tap";
    ASSERT_TRUE(waitFace(w, Face::Unreachable));

    // Online to online, or while no error is shown: nothing.
    connectivity.report({QStringLiteral("ethernet")});
    EXPECT_FALSE(h.value().isLoading());
}

} // namespace

// In a desktop-wide window the form keeps its width and stands in the middle;
// in a narrow one it takes what there is.
TEST(SignInLayout, TheFormKeepsADesktopWidthCentred)
{
    AuthScreen screen;
    for (const int width : {1280, 360}) {
        screen.resize(width, 720);
        screen.show();
        QCoreApplication::processEvents();
        auto* email = screen.findChild<QLineEdit*>("emailField");
        ASSERT_TRUE(email);
        const QRect field(email->mapTo(&screen, QPoint()), email->size());
        if (width == 1280) {
            EXPECT_LE(field.width(), 420);
            EXPECT_GE(field.width(), 300);
            EXPECT_NEAR(field.left(), width - field.right() - 1, 2) << "centred";
        } else {
            EXPECT_GE(field.width(), width - 2 * 24 - 30);
        }
        auto* send = screen.findChild<QPushButton*>("sendButton");
        EXPECT_EQ(send->width(), email->width());
        // A form drawn and idle on its e-mail step holds no code step.
        (void)screen.grab();
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(screen.findChild<QLineEdit*>("codeField")) << "built only when the flow reaches it";
        EXPECT_EQ(screen.findChild<QStackedWidget*>()->currentIndex(), 0) << "still on the e-mail step";
    }
}

// A busy button turns an arc in the middle of its face in place of its label.
TEST(SignInLayout, ABusyButtonTurnsAnArcInPlaceOfItsLabel)
{
    QWidget page;
    auto* button = new BusyButton(QStringLiteral("Send OTP Code"), &page);
    button->resize(300, 40);
    page.show();
    EXPECT_FALSE(button->findChild<ui::ProgressCircle*>()) << "no arc made before it is busy";
    button->setBusy(true);
    auto* arc = button->findChild<ui::ProgressCircle*>();
    ASSERT_TRUE(arc);
    EXPECT_TRUE(arc->isVisible());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(arc->geometry().center(), button->rect().center());
    button->resize(200, 48);
    EXPECT_EQ(arc->geometry().center(), button->rect().center());
    button->setBusy(false);
    EXPECT_FALSE(arc->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Send OTP Code"));
    EXPECT_TRUE(button->isEnabled());
}
