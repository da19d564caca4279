// What a signed-out user sees on a real X server, wide and narrow, light and
// dark and after a live switch of look: the sign-in form's e-mail step (the
// typed address shows, a refused one says why readably), its code step
// against the demo server (six boxes with readable outlines that show the
// typed digits and nothing beside them, the resend countdown, the text of a
// wrong code), the session splash while a code is being verified, and the
// start's splash. The screenshots land in <build>/smoke-shots.
#include "smoke.h"

#include "app/session_gate.h"
#include "app/splash_screens.h"
#include "engine/launch_screen.h"
#include "shared/theme/theme.h"
#include "shared/widgets/progress_circle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <cstdlib>

namespace qm::smoke {
namespace {

const QString kUser = QStringLiteral("ana@demo.test");
constexpr int kCodeLength = 6;

Session& signedOut()
{
    return Session::get(Session::Start::signedOut);
}

SessionGate* gateOf(Session& s)
{
    return s.window()->findChild<SessionGate*>();
}

// ---- opening steps ----

// The e-mail step, its field emptied.
bool onEmailStep(Session& s)
{
    if (seen<QLineEdit>(s.window(), QStringLiteral("codeField")) && !clickNamed(s.window(), QStringLiteral("Back")))
        return false;
    QLineEdit* email = nullptr;
    if (!QTest::qWaitFor([&] { return (email = seen<QLineEdit>(s.window(), QStringLiteral("emailField"))); }, 10000))
        return false;
    email->clear();
    return true;
}

// The address typed into the e-mail step and sent with its button.
bool sendAddress(Session& s, const QString& address)
{
    if (!onEmailStep(s))
        return false;
    auto* email = seen<QLineEdit>(s.window(), QStringLiteral("emailField"));
    email->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(email, address);
    return clickNamed(s.window(), QStringLiteral("Send OTP Code"));
}

bool refusedAddress(Session& s)
{
    return sendAddress(s, QStringLiteral("not-an-address"));
}

// The code step of a code just sent, its countdown running.
bool onCodeStep(Session& s)
{
    if (!sendAddress(s, kUser))
        return false;
    return QTest::qWaitFor([&] {
        auto* resend = seen<QPushButton>(s.window(), QStringLiteral("resendButton"));
        return seen<QLineEdit>(s.window(), QStringLiteral("codeField")) && resend &&
               resend->text().startsWith(QStringLiteral("Resend in "));
    }, 10000);
}

// Six digits typed into the code boxes (the field under the user's keys).
bool typeCode(Session& s, const QString& code)
{
    auto* field = seen<QLineEdit>(s.window(), QStringLiteral("codeField"));
    if (!field)
        return false;
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, code);
    return true;
}

bool codeFailureShown(Session& s)
{
    return QTest::qWaitFor([&] { return seen<QLabel>(s.window(), QStringLiteral("codeFailure")) != nullptr; }, 15000);
}

// A wrong code verified: the code step again, with the server's refusal.
bool wrongCode(Session& s)
{
    return onCodeStep(s) && typeCode(s, QStringLiteral("000000")) && codeFailureShown(s);
}

// A wrong code on its way to a server that does not answer yet: the session
// splash covers the window until it does.
bool codeUnderCheck(Session& s)
{
    if (!onCodeStep(s))
        return false;
    s.server().pause();
    if (!typeCode(s, QStringLiteral("000000")))
        return false;
    return QTest::qWaitFor([&] {
        SessionGate* gate = gateOf(s);
        return gate && gate->face() == SessionGate::Face::Splash &&
               isSeen(s.window()->findChild<QWidget*>(QStringLiteral("sessionSplash")));
    }, 10000);
}

bool answerTheCheck(Session& s)
{
    s.server().resume();
    return codeFailureShown(s);
}

// ---- what is judged ----

// The sizes of a splash: the icon, the gap under it, the progress arc.
struct Figures {
    int icon;
    int gap;
    int arc;
};

// What is wrong with a splash on the picture of its window: its page is not
// `page`, the icon is not drawn at its size, centred, the arc does not lie
// `gap` under it at its size and stroke in `arcColour`, readable (3:1) on the
// page, or the column they make is not centred.
QStringList splashFaults(QWidget* splash, const QImage& shot, Figures f, QColor page, QColor arcColour)
{
    if (!splash || !isSeen(splash))
        return {QStringLiteral("the splash is not seen")};
    QStringList out;
    const QRect area = seenRect(splash);
    const QColor shown = commonColour(shot, area);
    if (contrast(shown, page) > 1.05)
        out << QStringLiteral("the page is %1, not %2").arg(shown.name(), page.name());

    auto* icon = splash->findChild<QLabel*>(QStringLiteral("appIcon"));
    auto* arc = splash->findChild<ui::ProgressCircle*>();
    if (!icon || !isSeen(icon) || !arc || !isSeen(arc))
        return out << QStringLiteral("the icon or the arc is not seen");
    const QRect iconRect = seenRect(icon);
    const QRect arcRect = seenRect(arc);
    if (iconRect.size() != QSize(f.icon, f.icon))
        out << QStringLiteral("the icon is %1x%2, not %3x%3").arg(iconRect.width()).arg(iconRect.height()).arg(f.icon);
    if (arcRect.size() != QSize(f.arc, f.arc) || arc->strokeWidth() != 2)
        out << QStringLiteral("the arc is %1x%2 of stroke %3, not %4x%4 of 2")
                   .arg(arcRect.width())
                   .arg(arcRect.height())
                   .arg(arc->strokeWidth())
                   .arg(f.arc);
    if (const int gap = arcRect.top() - iconRect.bottom() - 1; gap != f.gap)
        out << QStringLiteral("the gap under the icon is %1, not %2").arg(gap).arg(f.gap);
    const int centre = area.center().x();
    if (std::abs(iconRect.center().x() - centre) > 1 || std::abs(arcRect.center().x() - centre) > 1)
        out << QStringLiteral("the icon and the arc are not centred across");
    if (std::abs((iconRect.top() - area.top()) - (area.bottom() - arcRect.bottom())) > 1)
        out << QStringLiteral("the icon and the arc are not centred down");

    // The icon is a picture on the page: most of its square differs from it.
    int drawn = 0;
    for (int y = iconRect.top(); y <= iconRect.bottom(); ++y)
        for (int x = iconRect.left(); x <= iconRect.right(); ++x)
            drawn += contrast(QColor::fromRgb(shot.pixel(x, y)), shown) > 1.5 ? 1 : 0;
    if (drawn < iconRect.width() * iconRect.height() / 2)
        out << QStringLiteral("the icon is not drawn (%1 px differ from the page)").arg(drawn);
    // The arc: a stroke of its colour, its strongest mark 3:1 on the page.
    int ofColour = 0;
    double strongest = 1;
    for (int y = arcRect.top(); y <= arcRect.bottom(); ++y)
        for (int x = arcRect.left(); x <= arcRect.right(); ++x) {
            const QColor pixel = QColor::fromRgb(shot.pixel(x, y));
            ofColour += contrast(pixel, arcColour) < 1.25 ? 1 : 0;
            strongest = std::max(strongest, contrast(pixel, shown));
        }
    if (ofColour < f.arc / 2)
        out << QStringLiteral("the arc is not drawn in %1 (%2 px of it)").arg(arcColour.name()).arg(ofColour);
    if (strongest < 3.0)
        out << QStringLiteral("the arc reads %1:1 on the page").arg(strongest, 0, 'f', 2);
    return out;
}

// What is wrong with the code boxes: a box whose outline reads under 3:1 on
// the page, or ink beside the boxes (the invisible field's own caret).
QStringList codeBoxFaults(const QWidget* root, const QImage& shot)
{
    auto* field = seen<QLineEdit>(root, QStringLiteral("codeField"));
    if (!field)
        return {};
    QStringList out;
    const QRect row = seenRect(field->parentWidget());
    const QColor page = commonColour(shot, row);
    QRegion boxes;
    for (int i = 0; i < kCodeLength; ++i) {
        const QRect box(row.x() + i * 52 + 4, row.y(), 44, 56);
        boxes += box;
        // Across the left edge at mid height.
        double outline = 1;
        for (int x = box.left(); x < box.left() + 3; ++x)
            outline = std::max(outline, contrast(QColor::fromRgb(shot.pixel(x, box.center().y())), page));
        if (outline < 3.0)
            out << QStringLiteral("code box %1: outline contrast %2").arg(i + 1).arg(outline, 0, 'f', 2);
    }
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (!boxes.contains(QPoint(x, y)) && contrast(QColor::fromRgb(shot.pixel(x, y)), page) > 1.5) {
                out << QStringLiteral("ink beside the code boxes at (%1,%2)").arg(x - row.left()).arg(y - row.top());
                return out;
            }
    return out;
}

// One face of the signed-out window: how to open it from wherever the form
// is, what it must show, the input to type into and what to type, the
// figures when it is the session splash, and how to leave it.
struct Face {
    const char* name;
    std::function<bool(Session&)> open;
    QStringList shows;
    QString input = {};
    QString typed = {};
    bool splash = false;
    std::function<bool(Session&)> close = {};
};

const std::vector<Face>& faces()
{
    static const std::vector<Face> all = {
        {"sign_in_email", onEmailStep,
         {"Bienvenido a Quelmar", "Sign in with your company email", "Send OTP Code", "build v1.0.2-win-3"}, "emailField", kUser},
        {"sign_in_refused", refusedAddress, {"Please enter a valid email address", "Send OTP Code"}},
        {"sign_in_code", onCodeStep, {"Enter Verification Code", "We sent a 6-digit code to\n" + kUser, "Verify Code", "Resend in "},
         "codeField", "12345"},
        {"sign_in_wrong_code", wrongCode, {"Enter Verification Code", "Invalid code", "Verify Code"}},
        {"session_splash", codeUnderCheck, {}, {}, {}, true, answerTheCheck},
    };
    return all;
}

QString lines(const QStringList& list)
{
    return list.join(QStringLiteral("\n  "));
}

// Every check of the face as it is shown now, its screenshot kept as `shotName`.
void judge(Session& s, const Face& face, const QString& shotName)
{
    QWidget* window = s.window();
    const QImage shot = grabWindow(window);
    const QString file = keepShot(shot, shotName);
    QStringList faults;
    if (face.splash) {
        const theme::ColorScheme& c = theme::currentTheme().colors;
        faults = splashFaults(window->findChild<QWidget*>(QStringLiteral("sessionSplash")), shot, {64, 20, 18}, c.surface,
                              c.primary);
        // Judged on the splash, not on a face that came after it.
        if (!gateOf(s) || gateOf(s)->face() != SessionGate::Face::Splash)
            faults << QStringLiteral("the splash went before it was judged");
    } else {
        faults = clippedTexts(window) + lowContrastTexts(window, shot) + emptyLists(window, shot) +
                 controlOutlineFaults(window) + codeBoxFaults(window, shot);
        if (!face.input.isEmpty())
            if (const QString typed = typedTextShows(window, seen<QLineEdit>(window, face.input), face.typed); !typed.isEmpty())
                faults << typed;
    }
    EXPECT_TRUE(faults.isEmpty()) << lines(faults).toStdString() << "\n(screenshot: " << file.toStdString() << ")";
}

bool openFace(Session& s, const Face& face)
{
    if (!face.open(s)) {
        ADD_FAILURE() << "could not open " << face.name << "; the app is at " << s.location().toStdString();
        return false;
    }
    const bool loaded = QTest::qWaitFor([&] { return missingTexts(s.window(), face.shows).isEmpty(); }, 10000);
    EXPECT_TRUE(loaded) << "missing: " << lines(missingTexts(s.window(), face.shows)).toStdString()
                        << "\nseen: " << lines(seenTexts(s.window())).toStdString();
    return true;
}

void leave(Session& s, const Face& face)
{
    if (face.close) {
        EXPECT_TRUE(face.close(s)) << face.name << " did not end";
    }
}

// A steady caret: what a grab shows of it does not hang on the moment.
class SignedOutOnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QApplication::setCursorFlashTime(0); }
};

using Case = InSetting<Face>;

class SignedOutFace : public SignedOutOnScreen, public ::testing::WithParamInterface<Case> {};

TEST_P(SignedOutFace, ShowsWhatItHolds)
{
    const Case& c = GetParam();
    Session& s = signedOut();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(c.setting);
    if (openFace(s, *c.row))
        judge(s, *c.row, QString::fromLatin1(c.row->name) + QLatin1Char('_') + c.setting.name());
    leave(s, *c.row);
}

INSTANTIATE_TEST_SUITE_P(SignedOut, SignedOutFace, ::testing::ValuesIn(inEverySetting(faces())),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.row->name) + "_" + info.param.setting.name().toStdString();
                         });

// Every face opened light, then turned dark and light again while it is shown.
class SwitchedSignedOutFace : public SignedOutOnScreen, public ::testing::WithParamInterface<const Face*> {};

TEST_P(SwitchedSignedOutFace, TakesTheNewLook)
{
    const Face& face = *GetParam();
    Session& s = signedOut();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    Setting setting{1600, 1000, false};
    s.use(setting);
    if (openFace(s, face))
        for (const bool dark : {true, false}) {
            setting.dark = dark;
            s.use(setting);
            judge(s, face, QString::fromLatin1(face.name) + QStringLiteral("_wide_switched_") +
                               (dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    leave(s, face);
}

INSTANTIATE_TEST_SUITE_P(SignedOut, SwitchedSignedOutFace, ::testing::ValuesIn(everyRow(faces())),
                         [](const ::testing::TestParamInfo<const Face*>& info) {
                             return std::string(info.param->name) + "_switched";
                         });

TEST_F(SignedOutOnScreen, TheResendCountdownCountsDownOnScreen)
{
    Session& s = signedOut();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(narrowLight());
    ASSERT_TRUE(onCodeStep(s));
    auto* resend = seen<QPushButton>(s.window(), QStringLiteral("resendButton"));
    ASSERT_TRUE(resend);
    const QRegularExpression count(QStringLiteral("^Resend in (\\d+)s$"));
    const auto left = [&] {
        const QRegularExpressionMatch m = count.match(resend->text());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int first = left();
    ASSERT_GT(first, 0) << resend->text().toStdString();
    EXPECT_FALSE(resend->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { const int now = left(); return now >= 0 && now < first; }, 10000))
        << resend->text().toStdString();
    // The new count is drawn, whole.
    const QImage shot = grabWindow(s.window());
    EXPECT_GT(inkShare(shot, seenRect(resend)), 0.02) << keepShot(shot, QStringLiteral("resend_countdown")).toStdString();
    EXPECT_TRUE(clippedTexts(resend->parentWidget()).isEmpty()) << lines(clippedTexts(resend->parentWidget())).toStdString();
}

// The start's splash, as the program shows it before the root container
// exists: the same white page with its pink arc whatever the look, also
// when the look changes while it is shown.
TEST_F(SignedOutOnScreen, TheStartsSplashIsTheWhitePageInEitherLook)
{
    Session& s = signedOut();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    namespace launch = engine::launch;
    const Figures figures{launch::kImageSize, launch::kGap, launch::kArcDiameter};
    Setting setting{1600, 1000, false};
    for (const bool dark : {false, true}) {
        setting.dark = dark;
        s.use(setting);
        SplashScreen splash;
        splash.resize(900, 700);
        splash.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash, 10000));
        const auto look = [&](const QString& name) {
            const QImage shot = grabWindow(&splash);
            const QString file = keepShot(shot, QStringLiteral("start_splash_") + name);
            const QStringList faults = splashFaults(&splash, shot, figures, Qt::white, QColor::fromRgba(launch::kArcColor));
            EXPECT_TRUE(faults.isEmpty()) << lines(faults).toStdString() << "\n(screenshot: " << file.toStdString() << ")";
        };
        look(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        setting.dark = !dark;
        s.use(setting);
        look(dark ? QStringLiteral("switched_light") : QStringLiteral("switched_dark"));
    }
}

} // namespace
} // namespace qm::smoke
