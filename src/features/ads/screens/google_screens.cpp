/*
 * Implements the four Google Ads pages, from the customer list down through customer and campaign
 * to ad group. Each rebuild() watches a provider and passes its state to AdsPage::present(), which
 * calls content() with the record; invalidatePage() names the same provider, so a re-read reaches
 * what is shown. content() assembles parts from the AdsPage helpers, and opening a row pushes the
 * path of the next level with the child's id. The detail pages identify their provider member by
 * id_, taken from the route.
 */
#include "features/ads/screens/google_screens.h"

#include "features/ads/screens/meta_account_screens.h"
#include "features/ads/state/ads_format.h"
#include "features/ads/state/ads_labels.h"
#include "features/ads/state/ads_scopes.h"
#include "features/ads/widgets/ads_budget_history.h"
#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qm::ads {

namespace {

const theme::AppTheme& t()
{
    return theme::currentTheme();
}

// Strict on purpose of display: a missing key, a null, the number 1 or the text "true" all count
// as false; only a JSON true passes.
bool exactlyTrue(const AdsEntity& e, std::string_view key)
{
    const auto* v = e.raw().if_contains(key);
    return v && v->is_bool() && v->get_bool();
}

} // namespace

QWidget* googleCustomerHeader(const AdsEntity& customer, const QString& pageId)
{
    const GoogleCustomerFacts facts = googleCustomerFacts(customer, pageId);
    // With neither facts nor status there is no row at all. The null goes into the page's parts,
    // where detailContent drops it.
    if (facts.line.isEmpty() && !facts.status)
        return nullptr;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("googleCustomerFacts"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 0);
    layout->setSpacing(8);
    // Added even when the line is empty: its stretch of 1 fills the row and keeps the chip at the
    // far end.
    layout->addWidget(ui::plainText(facts.line, t().font(theme::TextRole::bodySmall), t().colors.onSurfaceVariant, row, true), 1);
    if (facts.status)
        layout->addWidget(adsStatusChip(*facts.status, googleStatusColor(*facts.status), row));
    return row;
}

// ---- GoogleCustomersScreen ----

GoogleCustomersScreen::GoogleCustomersScreen(QWidget* parent)
    : AdsPage(AdsPlatform::google, QStringLiteral("Google Ads Customers"), parent)
{
    setObjectName(QStringLiteral("googleCustomersScreen"));
}

void GoogleCustomersScreen::rebuild()
{
    const auto value = watch(googleCustomersIndexProvider);
    // The lambda runs only when the body has a record to show. No title function is passed, so the
    // page keeps the fixed title from its constructor.
    present(value, notifier(googleCustomersIndexProvider), [this](const GoogleCustomersIndex& i) { return content(i); });
}

void GoogleCustomersScreen::invalidatePage(state::Container& container)
{
    container.invalidate(googleCustomersIndexProvider);
}

QWidget* GoogleCustomersScreen::content(const GoogleCustomersIndex& index)
{
    // The index is refreshed without naming a scope, unlike the detail pages. The notifier is
    // fetched from the container at each click, so nothing tied to this build of the content is
    // held.
    AdsHeaderBar* header = makeHeaderBar(index.connection, index.datePreset, fmtRelative(index.lastFetchedAt), [this] {
        return container()->notifier(googleCustomersIndexProvider).refreshScope();
    });
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& customer : index.customers) {
        const auto chip = exactlyTrue(customer, "test_account")
                              ? std::optional<std::pair<QString, QColor>>(std::make_pair(QStringLiteral("Test"), t().colors.outline))
                              : std::nullopt;
        // Values the customer lacks go in as empty strings. The "MCC" part appears only when
        // "manager" is exactly true, while the "Updated" part is present on every row.
        rows.append({ui::Icon::business, customer.name(),
                     joinedParts({customer.text("formatted_id").value_or(QString()),
                                  customer.text("currency_code").value_or(QString()),
                                  exactlyTrue(customer, "manager") ? QStringLiteral("MCC") : QString(),
                                  QStringLiteral("Updated ") + fmtRelative(customer.fetchedAt())}),
                     {},
                     chip});
        // Filled in the same loop as the rows, one id per row and without skipping, so ids[row]
        // belongs to the tile at that position.
        ids << customer.id();
    }
    // The ids are captured by value because the index is only a reference here and the rows are
    // opened after this call has returned.
    return listContent(
        header, rows, [this, ids](int row) { openChild(QStringLiteral("/ads/google/customers/"), ids[row]); },
        ui::Icon::work, QStringLiteral("No customers yet"));
}

// ---- GoogleCustomerDetailScreen ----

GoogleCustomerDetailScreen::GoogleCustomerDetailScreen(QString customerId, QWidget* parent)
    : AdsPage(AdsPlatform::google, QStringLiteral("Customer"), parent), id_(std::move(customerId))
{
    setObjectName(QStringLiteral("googleCustomerDetailScreen"));
}

void GoogleCustomerDetailScreen::rebuild()
{
    // The member is chosen by id_ here and in invalidatePage(); the two must agree, or a re-read
    // would invalidate a member this page does not watch and the spinner could keep turning.
    const auto& provider = googleCustomerDetailProvider(id_);
    // titleBy replaces the fallback title "Customer" with the customer's name once a record is
    // there.
    present(watch(provider), notifier(provider), [this](const GoogleCustomerDetail& d) { return content(d); },
            titleBy(&GoogleCustomerDetail::customer));
}

void GoogleCustomerDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(googleCustomerDetailProvider(id_));
}

QWidget* GoogleCustomerDetailScreen::content(const GoogleCustomerDetail& detail)
{
    QList<QWidget*> parts;
    // This scope needs only the customer's id, which the route supplies. refreshOf keeps a
    // reference to the provider family, so a family local to this function would dangle by the
    // time the button is clicked.
    parts << makeHeaderBar(detail.connection, detail.datePreset, std::nullopt,
                           refreshOf(this, googleCustomerDetailProvider, id_, scopes::googleCustomerHeader(id_)));
    // This call builds the widget with the facts; the function of the same name in scopes:: above
    // names what the header's button refreshes.
    parts << googleCustomerHeader(detail.customer, id_);
    parts << chartsBlock(detail.customer.name(), detail.dailySeries);
    parts << sectionDivider();
    // This button refreshes the campaigns alone, under a scope of its own, and shows the time they
    // were last fetched.
    parts << sectionHeader(QStringLiteral("Campaigns"), detail.campaigns.size(), detail.campaignsLastFetchedAt,
                           refreshOf(this, googleCustomerDetailProvider, id_, scopes::googleCustomerCampaigns(id_)));
    // Costs in the customer's own currency (its "currency_code").
    const std::optional<QString> currency = detail.customer.currency();
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& campaign : detail.campaigns) {
        // The two figures are the cost and the clicks; 12 clicks read as "12 clicks". Campaigns
        // have neither a leading icon nor a chip, hence the two nullopts.
        rows.append({std::nullopt, campaign.name(),
                     joinedParts({campaign.status().value_or(QString()),
                                  campaign.text("advertising_channel_type").value_or(QString())}),
                     {fmtMoney(googleCostOf(campaign), currency),
                      fmtInt(rawNumber(campaign.insights(), "clicks")) + QStringLiteral(" clicks")},
                     std::nullopt});
        ids << campaign.id();
    }
    // The list is added even when there are no campaigns; the section header then shows "Campaigns
    // (0)".
    parts << childList(rows, [this, ids](int row) { openChild(QStringLiteral("/ads/google/campaigns/"), ids[row]); });
    return detailContent(parts);
}

// ---- GoogleCampaignDetailScreen ----

GoogleCampaignDetailScreen::GoogleCampaignDetailScreen(QString campaignId, QWidget* parent)
    : AdsPage(AdsPlatform::google, QStringLiteral("Campaign"), parent), id_(std::move(campaignId))
{
    setObjectName(QStringLiteral("googleCampaignDetailScreen"));
}

void GoogleCampaignDetailScreen::rebuild()
{
    const auto& provider = googleCampaignDetailProvider(id_);
    present(watch(provider), notifier(provider), [this](const GoogleCampaignDetail& d) { return content(d); },
            titleBy(&GoogleCampaignDetail::campaign));
}

void GoogleCampaignDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(googleCampaignDetailProvider(id_));
}

QWidget* GoogleCampaignDetailScreen::content(const GoogleCampaignDetail& detail)
{
    // The route gives only the campaign's id, while both refresh scopes also need the customer's,
    // which comes from the record. When it is absent the scope is nullopt, refreshOf returns an
    // empty function, and both the header and the section go without a refresh button.
    const auto& u = detail.customerId;
    QList<QWidget*> parts;
    parts << makeHeaderBar(detail.connection, detail.datePreset, std::nullopt,
                           refreshOf(this, googleCampaignDetailProvider, id_,
                                     u ? std::optional<QString>(scopes::googleCampaignHeader(*u, id_)) : std::nullopt));
    // The line needs the customer's name, which can be missing independently of the id tested
    // above.
    if (detail.customerName)
        parts << contextLine(QStringLiteral("In ") + *detail.customerName);
    parts << chartsBlock(detail.campaign.name(), detail.dailySeries);
    parts << budgetHistoryCard(detail.budgetChanges);
    parts << sectionDivider();
    parts << sectionHeader(QStringLiteral("Ad Groups"), detail.adGroups.size(), detail.adGroupsLastFetchedAt,
                           refreshOf(this, googleCampaignDetailProvider, id_,
                                     u ? std::optional<QString>(scopes::googleCampaignAdGroups(*u, id_)) : std::nullopt));
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& group : detail.adGroups) {
        // No figures here, unlike the campaign rows of the customer page: the braces leave that
        // field empty.
        rows.append({std::nullopt, group.name(),
                     joinedParts({group.status().value_or(QString()), group.text("type").value_or(QString())}),
                     {},
                     std::nullopt});
        ids << group.id();
    }
    // As on the other pages, position in `ids` equals position in `rows`; sorting or filtering one
    // without the other would open the wrong ad group.
    parts << childList(rows, [this, ids](int row) { openChild(QStringLiteral("/ads/google/ad_groups/"), ids[row]); });
    return detailContent(parts);
}

// ---- GoogleAdGroupDetailScreen ----

GoogleAdGroupDetailScreen::GoogleAdGroupDetailScreen(QString adGroupId, QWidget* parent)
    : AdsPage(AdsPlatform::google, QStringLiteral("Ad Group"), parent), id_(std::move(adGroupId))
{
    setObjectName(QStringLiteral("googleAdGroupDetailScreen"));
}

void GoogleAdGroupDetailScreen::rebuild()
{
    const auto& provider = googleAdGroupDetailProvider(id_);
    // The title follows the ad group, the page's main entity, not the customer or campaign above
    // it.
    present(watch(provider), notifier(provider), [this](const GoogleAdGroupDetail& d) { return content(d); },
            titleBy(&GoogleAdGroupDetail::adGroup));
}

void GoogleAdGroupDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(googleAdGroupDetailProvider(id_));
}

QWidget* GoogleAdGroupDetailScreen::content(const GoogleAdGroupDetail& detail)
{
    // The same rule as on the campaign page: without a customer id in the record neither scope can
    // be named, so the page is shown without refresh buttons.
    const auto& u = detail.customerId;
    QList<QWidget*> parts;
    parts << makeHeaderBar(detail.connection, detail.datePreset, std::nullopt,
                           refreshOf(this, googleAdGroupDetailProvider, id_,
                                     u ? std::optional<QString>(scopes::googleAdGroupHeader(*u, id_)) : std::nullopt));
    // One name is enough for the line; it is left out only when both are missing. breadcrumb()
    // therefore receives the optionals themselves, either of which may be empty.
    if (detail.customerName || detail.campaignName)
        parts << contextLine(breadcrumb({detail.customerName, detail.campaignName}));
    parts << chartsBlock(detail.adGroup.name(), detail.dailySeries);
    parts << budgetHistoryCard(detail.budgetChanges);
    parts << sectionDivider();
    parts << sectionHeader(QStringLiteral("Ads"), detail.ads.size(), detail.adsLastFetchedAt,
                           refreshOf(this, googleAdGroupDetailProvider, id_,
                                     u ? std::optional<QString>(scopes::googleAdGroupAds(*u, id_)) : std::nullopt));
    // No ids are collected beside these rows, since no child page is opened from them.
    QList<AdsTileRow> rows;
    for (const AdsEntity& ad : detail.ads)
        rows.append({std::nullopt, ad.name(),
                     joinedParts({ad.status().value_or(QString()), QStringLiteral("Updated ") + fmtRelative(ad.fetchedAt())}),
                     {},
                     std::nullopt});
    // Google ads lead nowhere: the rows do nothing when opened.
    parts << childList(rows, nullptr);
    // The parts appear from top to bottom in the order they were added above.
    return detailContent(parts);
}

} // namespace qm::ads
