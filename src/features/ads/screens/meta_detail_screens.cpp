/*
 * Builds the three Meta pages below an account, each from one provider keyed by the page's id.
 * rebuild watches that provider and gives present a callback to content and a title function.
 * content collects the header, figures, charts, cards and child rows in a list, and detailContent
 * receives them in that order. The header and each child list refresh under separate scopes of the
 * same provider. On the campaign page the currency is settled first, because the KPI row and the
 * ad set rows both use it.
 */
#include "features/ads/screens/meta_detail_screens.h"

#include "core/models/json_reader.h"
#include "features/ads/state/ads_format.h"
#include "features/ads/state/ads_labels.h"
#include "features/ads/state/ads_raw_readers.h"
#include "features/ads/state/ads_scopes.h"
#include "features/ads/widgets/ads_budget_history.h"
#include "features/ads/widgets/ads_info_cards.h"
#include "features/ads/widgets/ads_widgets.h"

namespace qm::ads {

namespace {

// Follows the same preference as metaCampaignSubtitle: effective status, then plain status, then
// an empty string.
QString statusText(const AdsEntity& e)
{
    return e.effectiveStatus().value_or(e.status().value_or(QString()));
}

// Empty both when there is no account and when the account names no currency, so callers need a
// single check before they fall back.
std::optional<QString> accountCurrency(const std::optional<AdsEntity>& account)
{
    return account ? account->currency() : std::nullopt;
}

// A time a raw map holds as text ("fetched_at" of a page's insights).
std::optional<QDateTime> rawTime(const boost::json::object* map, std::string_view key)
{
    const auto text = rawText(map, key);
    if (!text)
        return std::nullopt;
    // The view passed to parseIsoDate only points into these bytes, so they are held in a local
    // that lives until the parse is done.
    const QByteArray bytes = text->toUtf8();
    return parseIsoDate(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

AdsTileRow metaAdSetRow(const AdsEntity& adSet, const std::optional<QString>& fallbackCurrency)
{
    const boost::json::object* insights = adSet.insights();
    const auto goal = adSet.text("optimization_goal");
    // The ad set's own currency goes before the page's: with EUR in its insights and a fallback of
    // USD the spend is formatted as EUR. USD is used only when the insights hold no such text.
    const auto currency = rawText(insights, "account_currency");
    return {std::nullopt,
            adSet.name(),
            joinedParts({statusText(adSet), goal.value_or(QString())}),
            {fmtMoney(rawNumber(insights, "spend"), currency ? currency : fallbackCurrency),
             fmtInt(rawNumber(insights, "clicks")) + QStringLiteral(" clicks")},
            std::nullopt};
}

// ---- MetaCampaignDetailScreen ----

MetaCampaignDetailScreen::MetaCampaignDetailScreen(QString campaignId, QWidget* parent)
    : AdsPage(AdsPlatform::meta, QStringLiteral("Campaign"), parent), id_(std::move(campaignId))
{
    setObjectName(QStringLiteral("metaCampaignDetailScreen"));
}

void MetaCampaignDetailScreen::rebuild()
{
    const auto& provider = metaCampaignDetailProvider(id_);
    present(watch(provider), notifier(provider), [this](const MetaCampaignDetail& d) { return content(d); },
            titleBy(&MetaCampaignDetail::campaign));
}

void MetaCampaignDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(metaCampaignDetailProvider(id_));
}

QWidget* MetaCampaignDetailScreen::content(const MetaCampaignDetail& detail)
{
    const auto accountMoney = accountCurrency(detail.account);
    // The account's currency comes first and the campaign's own second. If both are missing, the
    // empty optional goes on to the KPI row and to metaAdSetRow, which may still find a currency
    // in the ad set's insights.
    const auto currency = accountMoney ? accountMoney : detail.campaign.currency();
    QList<QWidget*> parts;
    parts << makeHeaderBar(detail.connection, detail.datePreset, fmtRelative(detail.campaignInsightFetchedAt),
                           refreshOf(this, metaCampaignDetailProvider, id_, scopes::metaCampaignHeader(id_)));
    if (detail.accountName)
        parts << contextLine(QStringLiteral("In ") + *detail.accountName);
    parts << new KpiRow(detail.campaignInsights.get(), currency);
    parts << chartsBlock(detail.campaign.name(), detail.dailySeries);
    parts << budgetHistoryCard(detail.budgetChanges);
    parts << sectionDivider();
    parts << sectionHeader(QStringLiteral("Ad Sets"), detail.adSets.size(), detail.adSetsLastFetchedAt,
                           refreshOf(this, metaCampaignDetailProvider, id_, scopes::metaCampaignAdSets(id_)));
    QList<AdsTileRow> rows;
    QStringList ids;
    // Each pass adds one row and one id, which keeps ids[row] on the ad set shown in that row. The
    // callback below takes its own copy of ids because it can run after this function has
    // returned.
    for (const AdsEntity& set : detail.adSets) {
        rows.append(metaAdSetRow(set, currency));
        ids << set.id();
    }
    parts << childList(rows, [this, ids](int row) { openChild(QStringLiteral("/ads/meta/ad_sets/"), ids[row]); });
    return detailContent(parts);
}

// ---- MetaAdSetDetailScreen ----

MetaAdSetDetailScreen::MetaAdSetDetailScreen(QString adSetId, QWidget* parent)
    : AdsPage(AdsPlatform::meta, QStringLiteral("Ad Set"), parent), id_(std::move(adSetId))
{
    setObjectName(QStringLiteral("metaAdSetDetailScreen"));
}

void MetaAdSetDetailScreen::rebuild()
{
    const auto& provider = metaAdSetDetailProvider(id_);
    present(watch(provider), notifier(provider), [this](const MetaAdSetDetail& d) { return content(d); },
            titleBy(&MetaAdSetDetail::adSet));
}

void MetaAdSetDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(metaAdSetDetailProvider(id_));
}

QWidget* MetaAdSetDetailScreen::content(const MetaAdSetDetail& detail)
{
    // Borrowed from detail, which keeps ownership; read below for the currency, the header's time
    // and the KPI row.
    const boost::json::object* insights = detail.adSetInsights.get();
    const auto accountMoney = accountCurrency(detail.account);
    // Without an account currency the insights are asked, where the campaign page asks the
    // campaign itself.
    const auto currency = accountMoney ? accountMoney : rawText(insights, "account_currency");
    QList<QWidget*> parts;
    // The header's time is read from the text inside the insights, so a missing text reaches
    // fmtRelative as an empty optional.
    parts << makeHeaderBar(detail.connection, detail.datePreset, fmtRelative(rawTime(insights, "fetched_at")),
                           refreshOf(this, metaAdSetDetailProvider, id_, scopes::metaAdSetHeader(id_)));
    if (detail.accountName || detail.campaignName)
        parts << contextLine(breadcrumb({detail.accountName, detail.campaignName}));
    parts << new KpiRow(insights, currency);
    parts << infoCard(QString(), adSetFacts(detail.adSet), QStringLiteral("adsAdSetFacts"));
    parts << infoCard(QStringLiteral("Segmentación"), adSetTargeting(detail.adSet), QStringLiteral("adsTargeting"));
    parts << deliveryIssuesCard(adSetDeliveryIssues(detail.adSet));
    parts << leadFormsCard(detail.leadFormIds);
    parts << chartsBlock(detail.adSet.name(), detail.dailySeries);
    parts << budgetHistoryCard(detail.budgetChanges);
    parts << sectionDivider();
    parts << sectionHeader(QStringLiteral("Ads"), detail.ads.size(), detail.adsLastFetchedAt,
                           refreshOf(this, metaAdSetDetailProvider, id_, scopes::metaAdSetAds(id_)));
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& ad : detail.ads) {
        // The empty braces leave the figures blank: ad rows carry only status and update time,
        // unlike the ad set rows with spend and clicks.
        rows.append({std::nullopt, ad.name(), joinedParts({statusText(ad), QStringLiteral("Updated ") + fmtRelative(ad.fetchedAt())}),
                     {}, std::nullopt});
        ids << ad.id();
    }
    parts << childList(rows, [this, ids](int row) { openChild(QStringLiteral("/ads/meta/ads/"), ids[row]); });
    return detailContent(parts);
}

// ---- MetaAdDetailScreen ----

MetaAdDetailScreen::MetaAdDetailScreen(QString adId, QWidget* parent)
    : AdsPage(AdsPlatform::meta, QStringLiteral("Ad"), parent), id_(std::move(adId))
{
    setObjectName(QStringLiteral("metaAdDetailScreen"));
}

void MetaAdDetailScreen::rebuild()
{
    const auto& provider = metaAdDetailProvider(id_);
    present(watch(provider), notifier(provider), [this](const MetaAdDetail& d) { return content(d); },
            titleBy(&MetaAdDetail::ad));
}

void MetaAdDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(metaAdDetailProvider(id_));
}

QWidget* MetaAdDetailScreen::content(const MetaAdDetail& detail)
{
    const boost::json::object* insights = detail.insights.get();
    QList<QWidget*> parts;
    // No fetch time is passed here, where the campaign and ad set pages format one.
    parts << makeHeaderBar(detail.connection, detail.datePreset, std::nullopt,
                           refreshOf(this, metaAdDetailProvider, id_, scopes::metaAdHeader(id_)));
    if (detail.accountName)
        parts << contextLine(breadcrumb({detail.accountName, detail.campaignName, detail.adSetName}));
    // Money in the ad's own currency where its insights name one.
    parts << new KpiRow(insights, rawText(insights, "account_currency"));
    parts << chartsBlock(detail.ad.name(), detail.dailySeries);
    // The drill-down ends at the ad, so cards about the ad itself take the place of a child list,
    // and the header holds the only refresh callback built here.
    parts << creativeCard(creativeSummary(detail.creative()));
    parts << previewsCard(previewLinks(detail.previews.get()));
    parts << trackingCard(trackingGroups(detail.ad.raw()));
    return detailContent(parts);
}

} // namespace qm::ads
