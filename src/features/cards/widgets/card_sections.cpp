#include "features/cards/widgets/card_sections.h"

#include <QHash>

namespace qm::cards {

namespace {

QHash<int, CardSectionBuilder>& builders()
{
    static QHash<int, CardSectionBuilder> table;
    return table;
}

QHash<int, CardSectionAction>& actions()
{
    static QHash<int, CardSectionAction> table;
    return table;
}

} // namespace

CardSectionAction cardSectionAction(CardBlock block)
{
    return actions().value(int(block));
}

void setCardSectionAction(CardBlock block, CardSectionAction action)
{
    if (action)
        actions().insert(int(block), std::move(action));
    else
        actions().remove(int(block));
}

CardSectionBuilder cardSectionBuilder(CardBlock block)
{
    return builders().value(int(block));
}

void setCardSectionBuilder(CardBlock block, CardSectionBuilder builder)
{
    if (builder)
        builders().insert(int(block), std::move(builder));
    else
        builders().remove(int(block));
}

} // namespace qm::cards
