#pragma once

#include "framework/routing/route.h"

namespace qm::boards {

// Adds the sales views under the board's route ("/boards/:id"): "agenda",
// "informe" (with the query value "periodo"), "tiempos" and "recorrido".
void addSalesRoutes(routing::Route& boardRoute);

} // namespace qm::boards
