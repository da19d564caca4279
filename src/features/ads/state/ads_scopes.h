#pragma once

// The refresh scopes the pages send (refreshScope): the header's and, on
// detail pages, the one of the page's child list. Ids are the route's own
// (decoded) ids; Google campaign and ad group pages add the customer id of
// their record.

#include <QString>

namespace qm::ads::scopes {

inline QString metaAccounts() { return QStringLiteral("ad_accounts"); }
inline QString metaAccountHeader(const QString& a) { return "insights_daily:account:" + a; }
inline QString metaAccountCampaigns(const QString& a) { return "campaigns:" + a; }
inline QString metaCampaignHeader(const QString& c) { return "insights_daily:campaign:" + c; }
inline QString metaCampaignAdSets(const QString& c) { return "ad_sets:" + c; }
inline QString metaAdSetHeader(const QString& s) { return "insights_daily:adset:" + s; }
inline QString metaAdSetAds(const QString& s) { return "ads:" + s; }
inline QString metaAdHeader(const QString& d) { return "ad_detail:" + d; }

inline QString googleCustomers() { return QStringLiteral("customers"); }
inline QString googleCustomerHeader(const QString& u) { return "customer:" + u; }
inline QString googleCustomerCampaigns(const QString& u) { return "campaigns:" + u; }
inline QString googleCampaignHeader(const QString& u, const QString& c) { return "insights_daily:campaign:" + u + ":" + c; }
inline QString googleCampaignAdGroups(const QString& u, const QString& c) { return "ad_groups:" + u + ":" + c; }
inline QString googleAdGroupHeader(const QString& u, const QString& g) { return "insights_daily:ad_group:" + u + ":" + g; }
inline QString googleAdGroupAds(const QString& u, const QString& g) { return "ads:" + u + ":" + g; }

} // namespace qm::ads::scopes
