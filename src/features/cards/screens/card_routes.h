#pragma once

#include "features/cards/screens/card_detail_screen.h"
#include "framework/routing/route.h"

#include <QPointer>

#include <memory>
#include <vector>

namespace qm::cards {

// What the card page gets from the application around it, found through the
// root container of `*page` when it is asked: the router's push and back.
CardPageEnvironment appCardPageEnvironment(std::shared_ptr<QPointer<QWidget>> page);

// The routed page of "/cards/:id".
QWidget* cardDetailPage(const routing::RouterState& state);

// The card feature's routes, inside the shell's boards branch.
std::vector<routing::Route> cardRoutes();

} // namespace qm::cards
