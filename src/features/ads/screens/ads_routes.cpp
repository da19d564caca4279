/*
 * Builds the table that maps ads paths to screens. The two list pages have fixed paths and carry
 * their detail page as a child route; the other detail pages are entries of their own with full
 * paths. Detail routes come from one template, whose builder makes a new screen from the path's
 * id.
 */
#include "features/ads/screens/ads_routes.h"

#include "features/ads/screens/google_screens.h"
#include "features/ads/screens/meta_account_screens.h"
#include "features/ads/screens/meta_detail_screens.h"

namespace qm::ads {

namespace {

// A route whose page is made from the decoded ":id" of its path.
template <class Screen>
routing::Route idRoute(QString path)
{
    routing::Route route;
    route.path = std::move(path);
    route.builder = [](const routing::RouterState& state) -> QWidget* {
        // The key must match the ":id" written in the paths below; Screen needs a constructor
        // taking that text.
        return new Screen(state.pathParam(QStringLiteral("id")));
    };
    return route;
}

} // namespace

std::vector<routing::Route> adsRoutes()
{
    routing::Route metaAccounts;
    metaAccounts.path = QStringLiteral("/ads/meta/accounts");
    metaAccounts.builder = [](const routing::RouterState&) -> QWidget* { return new MetaAdAccountsScreen; };
    // The child's path is relative to its parent, giving "/ads/meta/accounts/:id". It must be
    // added before metaAccounts is copied into the returned vector.
    metaAccounts.routes.push_back(idRoute<MetaAdAccountDetailScreen>(QStringLiteral(":id")));
    routing::Route googleCustomers;
    googleCustomers.path = QStringLiteral("/ads/google/customers");
    googleCustomers.builder = [](const routing::RouterState&) -> QWidget* { return new GoogleCustomersScreen; };
    googleCustomers.routes.push_back(idRoute<GoogleCustomerDetailScreen>(QStringLiteral(":id")));
    return {metaAccounts,
            idRoute<MetaCampaignDetailScreen>(QStringLiteral("/ads/meta/campaigns/:id")),
            idRoute<MetaAdSetDetailScreen>(QStringLiteral("/ads/meta/ad_sets/:id")),
            idRoute<MetaAdDetailScreen>(QStringLiteral("/ads/meta/ads/:id")),
            googleCustomers,
            idRoute<GoogleCampaignDetailScreen>(QStringLiteral("/ads/google/campaigns/:id")),
            idRoute<GoogleAdGroupDetailScreen>(QStringLiteral("/ads/google/ad_groups/:id"))};
}

} // namespace qm::ads
