#pragma once

#include "features/boards/screens/board_detail_screen.h"
#include "framework/routing/route.h"

#include <QPointer>

#include <memory>

namespace qm {

// What the board page gets from the application around it, found through the
// root container of `*page` (set once the page exists) when it is asked: the
// router of that container for navigation and the signed-in user's e-mail.
BoardPageEnvironment appBoardPageEnvironment(std::shared_ptr<QPointer<QWidget>> page);

// The routed page of "/boards/:id": the board id and, when the location
// carries a non-empty query "column", the column to open first.
QWidget* boardDetailPage(const routing::RouterState& state);

} // namespace qm
