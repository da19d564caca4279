#pragma once

// Under the board page's filter bar while the card filter is active: the
// board's archived cards that match the same filter, as the server finds
// them, in a strip that folds away; a tap on one opens its card.

#include "core/models/card_page_records.h"
#include "framework/state/consumer_widget.h"

#include <QColor>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qm::ui {
class ProgressCircle;
}

namespace qm::boards {

class ArchivedMatchesSection : public state::ConsumerWidget {
    Q_OBJECT

public:
    // `openCard` opens a card's page; without it the matches are not tappable.
    ArchivedMatchesSection(QString boardId, std::function<void(const QString& cardId)> openCard,
                           QWidget* parent = nullptr);

    void setColors(QColor background, QColor foreground);
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    // "loading", "failed", "empty" or "matches".
    QString phase() const { return phase_; }
    QString headerText() const;
    QStringList matchTitles() const;
    // Opens match `index` as a tap does.
    void openMatch(int index);

protected:
    void rebuild() override;

private:
    void show(const ArchivedMatchResult& result);

    QString boardId_;
    std::function<void(const QString&)> openCard_;
    QColor background_;
    QColor foreground_;
    bool expanded_ = true;
    QString phase_;
    ArchivedMatchResult result_;
    QToolButton* header_ = nullptr;
    QLabel* status_ = nullptr;
    ui::ProgressCircle* spinner_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* rows_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

} // namespace qm::boards
