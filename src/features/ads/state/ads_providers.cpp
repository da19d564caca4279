/*
 * Defines the shared providers of the ads pages, the path each page loads from and the bookkeeping
 * that settles overlapping loads. A page's build() calls beginLoad, awaits readAdsPage and then
 * calls endLoad, which accepts the outcome of the newest load only. When an index answers with
 * another preset than the one asked for, queuePresetWriteBack passes it to the platform's preset
 * provider, which that platform's pages watch.
 */
#include "features/ads/state/ads_providers.h"

#include "core/api_path.h"

#include <QTimer>

namespace qm::ads {

const state::NotifierProvider<AdsDatePresetNotifier> metaDatePresetProvider{
    QStringLiteral("metaDatePresetProvider")};
const state::NotifierProvider<AdsDatePresetNotifier> googleDatePresetProvider{
    QStringLiteral("googleDatePresetProvider")};
const state::AsyncNotifierProvider<MetaAdAccountsIndexNotifier> metaAdAccountsIndexProvider{
    QStringLiteral("metaAdAccountsIndexProvider")};
const state::AsyncNotifierProvider<GoogleCustomersIndexNotifier> googleCustomersIndexProvider{
    QStringLiteral("googleCustomersIndexProvider")};
const state::AsyncNotifierProviderFamily<MetaAdAccountDetailNotifier, QString> metaAdAccountDetailProvider{
    QStringLiteral("metaAdAccountDetailProvider")};
const state::AsyncNotifierProviderFamily<MetaCampaignDetailNotifier, QString> metaCampaignDetailProvider{
    QStringLiteral("metaCampaignDetailProvider")};
const state::AsyncNotifierProviderFamily<MetaAdSetDetailNotifier, QString> metaAdSetDetailProvider{
    QStringLiteral("metaAdSetDetailProvider")};
const state::AsyncNotifierProviderFamily<MetaAdDetailNotifier, QString> metaAdDetailProvider{
    QStringLiteral("metaAdDetailProvider")};
const state::AsyncNotifierProviderFamily<GoogleCustomerDetailNotifier, QString> googleCustomerDetailProvider{
    QStringLiteral("googleCustomerDetailProvider")};
const state::AsyncNotifierProviderFamily<GoogleCampaignDetailNotifier, QString> googleCampaignDetailProvider{
    QStringLiteral("googleCampaignDetailProvider")};
const state::AsyncNotifierProviderFamily<GoogleAdGroupDetailNotifier, QString> googleAdGroupDetailProvider{
    QStringLiteral("googleAdGroupDetailProvider")};

const state::NotifierProvider<AdsDatePresetNotifier>& adsDatePresetProvider(AdsPlatform platform)
{
    // Both branches name namespace-scope objects, so the returned reference does not dangle.
    // Anything but meta takes the Google provider, which matters if a platform is added.
    return platform == AdsPlatform::meta ? metaDatePresetProvider : googleDatePresetProvider;
}

std::uint64_t AdsPageLoads::beginLoad(const QString& preset)
{
    // The last outcome, its preset and its failure stay untouched here: loadingNewPreset compares
    // against them, and the page can go on showing them during the load.
    running_ = true;
    runningPreset_ = preset;
    return ++loads_;
}

bool AdsPageLoads::endLoad(std::uint64_t load, std::exception_ptr failure)
{
    // If load 2 starts while load 1 is still waiting, load 1 ends with 1 != 2 and changes nothing,
    // so running_ stays true for load 2.
    if (load != loads_)
        return false;
    running_ = false;
    outcome_ = true;
    // No newer load has begun at this point, so runningPreset_ is still the preset of the load
    // that ended.
    outcomePreset_ = runningPreset_;
    // A successful load passes null, which clears the failure of an earlier one.
    lastFailure_ = std::move(failure);
    return true;
}

namespace detail {

// The texts are taken by value because a coroutine keeps its own copies across suspension, where
// references could dangle. The client is a bare pointer and must outlive the request.
QCoro::Task<ApiResponse> readAdsPage(ApiClient* client, QString path, QString preset)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("date_preset"), preset);
    co_return co_await getAdsJson(client, std::move(path), std::move(query));
}

// Setting the preset makes the watching pages load again. If "last_30d" was asked and the index
// answered "last_7d", the next load asks for "last_7d", and the same answer then queues nothing
// more.
void queuePresetWriteBack(const state::Ref& ref, AdsPlatform platform, QString preset)
{
    state::Container* container = ref.container();
    if (!container)
        return;
    // Runs after the load has set its state; the container's context object
    // ends the call with the container.
    const state::Guard guard = ref.guard();
    // Captures copies and not `ref`, a reference that may no longer be valid when the timer fires;
    // the guard is tested at that later moment.
    QTimer::singleShot(0, container->context(), [container, guard, platform, preset] {
        if (guard)
            container->notifier(adsDatePresetProvider(platform)).set(preset);
    });
}

} // namespace detail

QString MetaAdAccountsIndexNotifier::path() const
{
    return QStringLiteral("/ads/meta/ad_accounts.json");
}

QString GoogleCustomersIndexNotifier::path() const
{
    return QStringLiteral("/ads/google/customers.json");
}

QString MetaAdAccountDetailNotifier::path() const
{
    // The id is its own argument, so that it is encoded as one segment; pasted into the prefix, an
    // id with a "/" would change the path. The detail paths below do the same.
    return apiPath("/ads/meta/ad_accounts/", id(), ".json");
}

QString MetaCampaignDetailNotifier::path() const
{
    return apiPath("/ads/meta/campaigns/", id(), ".json");
}

QString MetaAdSetDetailNotifier::path() const
{
    return apiPath("/ads/meta/ad_sets/", id(), ".json");
}

QString MetaAdDetailNotifier::path() const
{
    return apiPath("/ads/meta/ads/", id(), ".json");
}

QString GoogleCustomerDetailNotifier::path() const
{
    return apiPath("/ads/google/customers/", id(), ".json");
}

QString GoogleCampaignDetailNotifier::path() const
{
    return apiPath("/ads/google/campaigns/", id(), ".json");
}

QString GoogleAdGroupDetailNotifier::path() const
{
    // The id is fixed at construction, so a reload after an invalidation or a preset change asks
    // for the same page.
    return apiPath("/ads/google/ad_groups/", id(), ".json");
}

} // namespace qm::ads
