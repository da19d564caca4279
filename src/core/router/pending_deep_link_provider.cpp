/*
 * Defines the one provider object that gives access to the pending location.
 */
#include "core/router/pending_deep_link_provider.h"

namespace qm {

const state::NotifierProvider<PendingDeepLinkNotifier> pendingDeepLinkProvider{
    QStringLiteral("pendingDeepLinkProvider")};

} // namespace qm
