#pragma once

// The seam between the card page and its larger sections. The page decides
// which blocks it shows and in which order; a section whose content lives in
// its own module (subtasks, comments, conversations, attributes, ...) is made
// by the builder that module registers for its block. A block without a
// builder shows nothing, so the page never offers a control that does nothing.

#include "core/models/board.h"
#include "core/models/card.h"
#include "features/cards/state/card_page_rules.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace qm::state {
class Container;
}

namespace qm::cards {

// What a section is given each time the page builds it.
struct CardSectionContext {
    Card card;
    std::optional<Board> board;     // the last board known, none before it loads
    const CardPageFacts* facts = nullptr;
    state::Container* container = nullptr;
    QWidget* page = nullptr;        // the card page (for dialogs and messages)
    // Opens a location on top of the card page.
    std::function<void(const QString& location)> push;
};

using CardSectionBuilder = std::function<QWidget*(const CardSectionContext& context)>;

// A section that takes a new card value in place, so that a refresh keeps
// what the user is doing in it (the focus, the text being typed, its rows).
// A section widget without it is built again only when the card or its board
// changed.
class CardSectionView {
public:
    virtual ~CardSectionView() = default;
    // Shows the new value; false when the section must be built again.
    virtual bool updateSection(const CardSectionContext& context) = 0;
};

// Builds a long list of rows a few per turn of the event loop, so that a
// section of hundreds of rows does not hold up the frame it first shows in.
// `build(i)` makes and places row i; the first `now` rows are built at once.
class StagedRows : public QObject {
public:
    StagedRows(QObject* owner, int count, int now, std::function<void(int index)> build);
    // Builds the rows still waiting, now.
    void finish();
    bool done() const { return next_ >= count_; }

private:
    void step(int rows);

    int count_;
    int next_ = 0;
    std::function<void(int)> build_;
    QTimer* timer_;
};

// The builder of a block, or an empty function when none is registered.
CardSectionBuilder cardSectionBuilder(CardBlock block);
// Registers (or, with an empty function, removes) the builder of a block.
void setCardSectionBuilder(CardBlock block, CardSectionBuilder builder);

// Registers a builder from a module's own file at start-up:
//   static const CardSectionRegistration subtasks{CardBlock::subtasks, &buildSubtasks};
struct CardSectionRegistration {
    CardSectionRegistration(CardBlock block, CardSectionBuilder builder) { setCardSectionBuilder(block, std::move(builder)); }
};

// The "Edit" action of a section header the page draws itself (labels,
// assignees, projects, description): offered to editors only, and only once
// the module that edits the section has registered it.
using CardSectionAction = std::function<void(const CardSectionContext& context)>;
CardSectionAction cardSectionAction(CardBlock block);
void setCardSectionAction(CardBlock block, CardSectionAction action);

struct CardSectionActionRegistration {
    CardSectionActionRegistration(CardBlock block, CardSectionAction action) { setCardSectionAction(block, std::move(action)); }
};

} // namespace qm::cards
