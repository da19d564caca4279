#pragma once

// The label, assignee and project pickers behind the "Edit" actions of the
// card page's "Labels", "Assigned Users" and "Projects" headers. Each loads
// its candidates, opens a sheet with the card's present choice ticked and,
// on "Done", writes the whole choice to the card; a refused save is shown
// and the card is fetched again, so the page shows what the server holds.

#include "core/models/card.h"
#include "features/cards/state/card_pickers.h"
#include "features/cards/widgets/card_sections.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace qm::ui {
class PushButton;
}

namespace qm::cards {

struct PickerCandidate {
    QString id;
    QStringList searchTexts;
    // The row's content for a chosen or unchosen candidate.
    std::function<QWidget*(bool chosen)> row;
};

class CardPickerSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString hint;
        std::optional<int> limit;
    };
    CardPickerSheet(Options options, QList<PickerCandidate> candidates, QStringList initial, QWidget* parent = nullptr);

    const QStringList& selected() const { return selected_; }
    QLineEdit* searchField() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* limitLabel() const { return limit_; }
    ui::PushButton* doneButton() const { return done_; }
    QString title() const { return options_.title; }
    // The ids of the rows listed now, in order.
    QStringList shownIds() const;
    // Toggles the candidate of a listed row (what a click does).
    void toggleRow(int row);

signals:
    void done(const QStringList& ids);

private:
    void fill();

    Options options_;
    QList<PickerCandidate> candidates_;
    QStringList selected_;
    QList<int> shown_;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* limit_;
    ui::PushButton* done_;
};

// The three flows, as the page's header actions run them.
QCoro::Task<void> showLabelPicker(CardSectionContext context);
QCoro::Task<void> showUserPicker(CardSectionContext context);
QCoro::Task<void> showProjectPicker(CardSectionContext context);

} // namespace qm::cards
