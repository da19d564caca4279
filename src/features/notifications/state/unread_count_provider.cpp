/*
 * Ties the unread count to countUnreadNotifications, which runs when the provider is evaluated.
 */
#include "features/notifications/state/unread_count_provider.h"

namespace qm {

const state::Provider<int> unreadCountProvider{QStringLiteral("unreadCountProvider"),
                                                &countUnreadNotifications};

} // namespace qm
