// On the real display: the keyboard focus seen at every Tab stop, what the
// composer's recipient field shows while an address is typed, the narrow board
// pager turned by its dots, and the card's chat after its line is switched.
#include "smoke.h"

#include "features/boards/screens/board_detail_screen.h"
#include "features/boards/widgets/board_column.h"

#include "features/cards/widgets/card_conversations.h"
#include "features/cards/widgets/card_whatsapp_actions.h"
#include "features/whatsapp/screens/chat_messages_screen.h"
#include "features/whatsapp/widgets/chat_timeline_model.h"
#include "shared/theme/theme.h"
#include "shared/widgets/focus_ring.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>

namespace qm::smoke {
namespace {

// Whether the window shows the focus of `w`: its own border (a text field),
// or the ring's colour drawn on the pixels round it.
QString focusFault(QWidget* window, QWidget* w)
{
    const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                         (w->accessibleName().isEmpty() ? w->objectName() : w->accessibleName());
    if (qobject_cast<QLineEdit*>(w) || w->inherits("QPlainTextEdit") || w->inherits("QTextEdit"))
        return {};
    // A control that draws its own focus (the navigation's focused tab) shows
    // it inside itself, and no ring goes round the whole of it.
    const bool ownFocus = w->property("qmDrawsOwnFocus").toBool();
    QWidget* ring = ui::shownFocusRing(window);
    if (ownFocus && ring)
        return name + QStringLiteral(": a ring round the whole control beside its own focus mark");
    if (!ring && !ownFocus)
        return name + QStringLiteral(": no focus shown");
    const QImage shot = grabWindow(window);
    const QRgb primary = theme::currentTheme().colors.primary.rgb();
    const QRect band = ownFocus ? QRect(w->mapTo(window, QPoint()), w->size()) : ring->geometry();
    const qreal dpr = shot.devicePixelRatio();
    // A 2-px ring round the band leaves about four pixels per pixel of its
    // width and height; half of that is enough, whatever its corners.
    int hits = 0;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QPoint at(int(x * dpr), int(y * dpr));
            if (!QRect(QPoint(), shot.size()).contains(at))
                continue;
            const QRgb c = shot.pixel(at);
            if (qAbs(qRed(c) - qRed(primary)) < 24 && qAbs(qGreen(c) - qGreen(primary)) < 24 && qAbs(qBlue(c) - qBlue(primary)) < 24)
                ++hits;
        }
    if (ownFocus ? hits < 100 : hits < band.width() + band.height())
        return name + QStringLiteral(": the ring is not drawn whole (%1 px of it)").arg(hits);
    return {};
}

TEST(FocusOnScreen, EveryTabStopShowsTheFocus)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    const Setting narrow = narrowLight();
    struct Stop {
        Setting setting;
        const char* location;
    };
    const std::vector<Stop> stops = {{narrow, "/boards/b1"}, {allSettings().front(), "/email"},
                                     {allSettings().front(), "/email/threads/th-propuesta"}};
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.location);
        s.use(stop.setting);
        ASSERT_TRUE(s.go(QString::fromLatin1(stop.location)));
        QTest::qWait(800);
        QWidget* window = s.window();
        QStringList faults;
        QStringList visited;
        for (int i = 0; i < 14; ++i) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            QTest::qWait(60);
            QWidget* w = QApplication::focusWidget();
            if (!w || !w->isVisible())
                continue;
            visited << (w->accessibleName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->accessibleName());
            const QString fault = focusFault(window, w);
            if (!fault.isEmpty())
                faults << fault;
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
        if (qEnvironmentVariableIsSet("QM_SMOKE_DUMP"))
            std::cout << stop.location << ": " << visited.join(QStringLiteral(" → ")).toStdString() << "\n";
        // The next checks start without the keyboard's ring.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(2, window->height() / 2));
    }
}

TEST(ComposerOnScreen, TheRecipientFieldShowsTheWholeAddressAcrossItsRow)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    for (const Setting& setting : allSettings()) {
        if (setting.dark)
            continue;
        SCOPED_TRACE(setting.name().toStdString());
        s.use(setting);
        ASSERT_TRUE(s.go(QStringLiteral("/email/compose")));
        QLineEdit* to = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (to = seen<QLineEdit>(s.window(), QStringLiteral("compose-to"))); }, 10000));
        to->setFocus();
        QTest::keyClicks(to, QStringLiteral("bruno@demo.test"));
        QTest::qWait(100);
        // The text starts at the field's left: nothing of it scrolled away.
        const int textWidth = to->fontMetrics().horizontalAdvance(to->text());
        const QRect cursor = to->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_GE(cursor.right(), textWidth) << "the field scrolled its text";
        EXPECT_LE(cursor.right(), to->width());
        EXPECT_GE(to->width(), to->parentWidget()->width() * 3 / 4) << "the field takes its row: " << to->width();
        // Erased as a user does, so that leaving keeps no draft.
        to->selectAll();
        QTest::keyClick(to, Qt::Key_Backspace);
        // The next check opens its own composer.
        ASSERT_TRUE(s.go(QStringLiteral("/email")));
    }
}

TEST(BoardOnScreen, APageDotClickedThroughTheWindowSystemTurnsTheNarrowPager)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    const Setting narrow = narrowLight();
    s.use(narrow);
    ASSERT_TRUE(s.go(QStringLiteral("/boards/b1")));
    BoardDetailView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        view = seen<BoardDetailView>(s.window());
        return view && !view->wideLayout() && view->shownColumns().size() >= 2;
    }, 10000));
    // From the first page, wherever an earlier check left the board.
    view->goToPage(0);
    QTest::qWait(500);
    boards::BoardColumnWidget* first = view->column(view->shownColumns().first()->id);
    ASSERT_TRUE(first && isSeen(first));
    QWidget* window = s.window();
    const QPoint dot = first->mapTo(window, first->dotRect(1).center().toPoint());
    // A message of an earlier screen would take the click.
    SnackBar::hideCurrent(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->childAt(dot) == first; }, 3000));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, dot);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->currentPage() == 1; }, 3000));
    boards::BoardColumnWidget* second = view->column(view->shownColumns().at(1)->id);
    // The neighbours' edges show beside the page.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return isSeen(second) && seenRect(second).width() > view->width() / 2 && seenRect(first).width() < view->width() / 4;
    }, 3000)) << "the second column shows";
}

TEST(CardOnScreen, SwitchingTheLineShowsTheNewLinesChat)
{
    Session& s = Session::get();
    ASSERT_TRUE(s.ok()) << s.failure().toStdString();
    s.use(allSettings().front());
    ASSERT_TRUE(s.go(QStringLiteral("/cards/k3")));
    // The line of the chat thread seen in the conversation block.
    const auto shown = [&]() -> std::pair<QString, int> {
        auto* single = seen<cards::SingleConversationBlock>(s.window());
        ChatMessagesScreen* thread = single ? single->chat()->thread() : nullptr;
        if (!thread || !thread->threadKey() || !isSeen(thread))
            return {};
        const bool empty = thread->emptyView() && isSeen(thread->emptyView());
        return {thread->threadKey()->sessionId, empty ? 0 : thread->timelineModel()->rowCount()};
    };

    QWidget* button = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (button = s.window()->findChild<QWidget*>(QStringLiteral("switchSessionButton"))); }, 10000));
    for (QWidget* p = button->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(button, 0, 200);
            break;
        }
    ASSERT_TRUE(QTest::qWaitFor([&] { return isSeen(button); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown().first.isEmpty(); }, 10000));
    const QString before = shown().first;
    ASSERT_TRUE(clickNamed(s.window(), QStringLiteral("Cambiar sesión")));
    QListWidget* list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* sheet = seen<cards::SwitchSessionSheet>(s.window());
        return sheet && (list = sheet->list());
    }, 5000));
    int row = 0;
    while (row < list->count() && list->item(row)->text().startsWith(before))
        ++row;
    ASSERT_LT(row, list->count());
    emit list->itemClicked(list->item(row));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown().first.isEmpty() && shown().first != before; }, 5000))
        << "still " << shown().first.toStdString();
    // "Sesión cambiada" would lie over the next screen's checks: it may come
    // a moment after the chat, so it is waited for before it is put away.
    (void)QTest::qWaitFor([&] { return SnackBar::currentText(s.window()) == QStringLiteral("Sesión cambiada"); }, 5000);
    SnackBar::hideCurrent(s.window());
}

} // namespace
} // namespace qm::smoke
