#pragma once

// The application's one card filter. A filter set on one board stays in force
// on every board until a screen replaces or clears it.

#include "features/boards/state/card_filter.h"
#include "framework/state/providers.h"

namespace qm {

class CardFilterNotifier : public state::Notifier<CardFilter> {
public:
    CardFilter build() override { return CardFilter{}; }
    // Screens replace the whole filter; the default filter clears it.
    void set(CardFilter filter) { setState(std::move(filter)); }
    void clear() { setState(CardFilter{}); }
};

extern const state::NotifierProvider<CardFilterNotifier> cardFilterProvider;

} // namespace qm
