/*
 * Defines the one provider object through which the filter is shared.
 */
#include "features/boards/state/card_filter_provider.h"

namespace qm {

const state::NotifierProvider<CardFilterNotifier> cardFilterProvider{QStringLiteral("cardFilterProvider")};

} // namespace qm
