#pragma once

// The agenda of a board's sales team: four counters and the open cards due
// today or already late, each with a button that marks its follow-up done.

#include "features/boards/screens/sales_screen.h"

#include <QFrame>
#include <QSet>

class QPushButton;

namespace qm::boards {

class AgendaScreen : public SalesScreen {
    Q_OBJECT

public:
    AgendaScreen(QString boardId, SalesNavigation navigation, QWidget* parent = nullptr);

    // The watched query: the board with the agent and label filters.
    SalesQuery query() const;
    bool doneInFlight(const QString& cardId) const { return inFlight_.contains(cardId); }

    // The done flow of one row: asks, then marks it done and refreshes every agenda.
    void markDone(const SalesCard& card);

protected:
    void rebuild() override;
    void invalidateWatched(state::Container& container) override;

private:
    friend struct AgendaDoneFlow;
    QList<QWidget*> items(const AgendaData& data);

    QSet<QString> inFlight_;
};

// One agenda item: its pill, title and next step, the assignees and, when the
// user may edit, "Hecho" (a progress ring while its request runs). Clicking
// it (or Enter) opens the card.
class AgendaRow : public QFrame {
    Q_OBJECT

public:
    AgendaRow(const SalesCard& card, bool canEdit, bool busy, std::function<void()> open,
              std::function<void()> done, QWidget* parent = nullptr);

    QString pillText() const { return pillText_; }
    QString detailText() const { return detailText_; }
    QPushButton* doneButton() const { return done_; }  // none without the action

    static QString pillTextFor(const SalesCard& card);
    static QString detailTextFor(const SalesCard& card);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString pillText_;
    QString detailText_;
    QPushButton* done_ = nullptr;
    std::function<void()> open_;
};

} // namespace qm::boards
