/*
 * Drives settleCardMove through four endings of a card move and checks the message shown, whether
 * the board is fetched again and how often the move was tried. Each row of the table names a
 * behaviour, which attemptThat acts out as a coroutine while counting its calls. Where the user
 * has to give up, cancelNextDialog is armed before the move starts. Only the ending without an
 * answer asks for a refetch.
 */
#include "features/boards/state/move_card_with_rules.h"

#include "core/api_error.h"
#include "shared/move_requirement_dialog.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

using namespace qm;

namespace {

enum class Behaviour { Succeed, RefuseWithText, RefuseWithRequirement, Transport };

QCoro::Task<void> attemptThat(Behaviour behaviour, int* calls, std::optional<boost::json::object> answer)
{
    // Counted before anything can throw, so a refused attempt counts too.
    ++*calls;
    switch (behaviour) {
    case Behaviour::Succeed:
        co_return;
    case Behaviour::RefuseWithText:
        throw MoveRefused(QStringLiteral("Columna cerrada"), std::nullopt);
    case Behaviour::RefuseWithRequirement:
        // An answered requirement would let a further attempt pass. The table only cancels the
        // dialog, so the count stays at 1.
        if (answer)
            co_return;
        throw MoveRefused(QStringLiteral("Falta el monto"),
                          MoveRequirement::fromJson(boost::json::object{{"label", "Monto"}, {"column_name", "Ganados"}}));
    case Behaviour::Transport:
        throw ApiFailure(ApiFailure::Kind::ConnectionError, QStringLiteral("offline"));
    }
}

// Cancels the requirement dialog as soon as it shows.
void cancelNextDialog()
{
    // The dialog opens later, inside the move, so a zero timer looks for it and sets itself again
    // until it is visible. It has no limit, so arm it only when a dialog is sure to come.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MoveRequirementDialog*>(w); d && d->isVisible())
                return d->reject();
        cancelNextDialog();
    });
}

} // namespace

TEST(MoveCardWithRules, OutcomesByTable)
{
    const struct {
        const char* what;
        Behaviour behaviour;
        bool cancel;
        QString snack;
        bool refetched;
    } cases[] = {
        {"moved", Behaviour::Succeed, false, QString(), false},
        {"refused without requirement", Behaviour::RefuseWithText, false, "Columna cerrada", false},
        {"user gave up", Behaviour::RefuseWithRequirement, true, kCardNotMovedText, false},
        {"no answer", Behaviour::Transport, false, kCardMoveFailedText, true},
    };
    for (const auto& c : cases) {
        QWidget page;
        page.resize(400, 300);
        page.show();
        SnackBar::hideCurrent(&page);
        int calls = 0;
        bool refetched = false;
        if (c.cancel)
            cancelNextDialog();
        const Behaviour behaviour = c.behaviour;
        // waitFor runs the event loop until the move is settled, which lets the timer above fire
        // and keeps the locals captured by reference alive long enough. The lambda passes its
        // values on as parameters, which the coroutine keeps for itself.
        QCoro::waitFor(settleCardMove(
            &page, [behaviour, &calls](std::optional<boost::json::object> a) { return attemptThat(behaviour, &calls, std::move(a)); },
            [&refetched] { refetched = true; }));
        EXPECT_EQ(SnackBar::currentText(&page), c.snack) << c.what;
        EXPECT_EQ(refetched, c.refetched) << c.what;
        EXPECT_EQ(calls, 1) << c.what;
    }
}
