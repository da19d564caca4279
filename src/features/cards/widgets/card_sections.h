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
