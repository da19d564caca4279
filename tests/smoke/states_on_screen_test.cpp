// On the real display: the empty and failure states of a page are laid out
// whole, at the widths a user meets, with their texts on as few lines as
// they need and nothing of them cut.
#include "smoke.h"

#include "features/calendar/screens/calendar_screen.h"
#include "framework/ui/cross_fade.h"
#include "shared/widgets/push_button.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace qm::smoke {
namespace {

using calendar::CalendarScreen;

// A text shown in a column narrower than the text while the page has room
// for it on one line, or a button lower than it draws itself.
QStringList squeezed(QWidget* page, const QList<QWidget*>& shown)
{
    QStringList out = clippedTexts(page);
    for (QWidget* w : shown) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const int oneLine = label->fontMetrics().horizontalAdvance(label->text());
            if (oneLine < page->width() - 96 && label->width() < oneLine)
                out << QStringLiteral("\"%1\" is %2 px wide for %3 px of text").arg(label->text()).arg(label->width()).arg(oneLine);
        } else if (w && w->height() < w->sizeHint().height()) {
            out << QStringLiteral("%1 is %2 px tall of %3").arg(w->objectName()).arg(w->height()).arg(w->sizeHint().height());
        }
    }
    return out;
}

TEST(StatesOnScreen, TheCalendarsEmptyAndFailureTextsShowWhole)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    int weeksAhead = 200;
    for (const Setting& setting : allSettings()) {
        if (setting.dark)
            continue;
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/calendar")));
        CalendarScreen* calendar = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (calendar = seen<CalendarScreen>(s.window())); }, 10000));
        // Far ahead no demo is booked (a week of its own each time: the last
        // one is left failed).
        calendar->step(weeksAhead++);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return calendar->showsCurrentQuery() && calendar->shown() == CalendarScreen::Shown::empty;
        }, 10000));
        QTest::qWait(200);
        auto* empty = calendar->findChild<QLabel*>(QStringLiteral("calendarEmpty"));
        ASSERT_TRUE(empty && isSeen(empty));
        QStringList faults = squeezed(calendar, {empty});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        keepShot(grabWindow(s.window()), QStringLiteral("calendar_empty_") + setting.name());

        ASSERT_TRUE(s.server().forceAnswer("GET", QStringLiteral("/calendar.json"), 500, 1));
        calendar->refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return calendar->shown() == CalendarScreen::Shown::error; }, 10000));
        QTest::qWait(200);
        auto* message = calendar->findChild<QLabel*>(QStringLiteral("calendarError"));
        ASSERT_TRUE(message && calendar->retryButton());
        calendar->retryButton()->setObjectName(QStringLiteral("Reintentar"));
        faults = squeezed(calendar, {message, calendar->retryButton()});
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        keepShot(grabWindow(s.window()), QStringLiteral("calendar_error_") + setting.name());
        calendar->today();
    }
    // The next checks start from the wide window and the boards, as a
    // session starts.
    s.use(allSettings().front());
    EXPECT_TRUE(s.go(QStringLiteral("/boards")));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (const QWidget* fade : s.window()->findChildren<ui::CrossFade*>())
            if (fade->isVisible())
                return false;
        return true;
    }, 5000)) << "the calendar still fades out";
}

} // namespace
} // namespace qm::smoke
