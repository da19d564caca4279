#pragma once

// The ads dashboards' data: one date preset per platform for the whole
// application, the index page of each platform and any number of detail
// pages, the refresh of part of the server's cache and the switch of a
// platform's active connection. Every provider lives as long as the root
// container and watches its platform's preset, so a new preset loads every
// page of that platform in use again.
//
// A page notifier also remembers what its last finished load gave, so that
// the page can keep its previous outcome (the record or the failure) on screen
// while it loads again after an invalidation, and show loading only when the
// preset changed (see AdsLoadView).

#include "core/api_providers.h"
#include "core/models/ads_records.h"
#include "features/ads/api/ads_api.h"
#include "features/ads/state/ads_platform.h"
#include "framework/state/providers.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace qm::ads {

// A platform's date preset; "last_30d" until a screen or an index answer
// sets another.
class AdsDatePresetNotifier : public state::Notifier<QString> {
public:
    QString build() override { return QString::fromLatin1(kDefaultAdsDatePreset); }
    void set(const QString& code) { setState(code); }
};

extern const state::NotifierProvider<AdsDatePresetNotifier> metaDatePresetProvider;
extern const state::NotifierProvider<AdsDatePresetNotifier> googleDatePresetProvider;

const state::NotifierProvider<AdsDatePresetNotifier>& adsDatePresetProvider(AdsPlatform platform);

// What a page shows for its provider's state (see adsLoadView).
struct AdsLoadView {
    enum class Kind { loading, failure, record };
    Kind kind = Kind::loading;
    std::exception_ptr failure;  // for Kind::failure
};

// The bookkeeping of a page notifier's loads; the notifiers below derive from it.
class AdsPageLoads {
public:
    explicit AdsPageLoads(AdsPlatform platform) : platform_(platform) {}
    virtual ~AdsPageLoads() = default;

    AdsPlatform platform() const { return platform_; }
    // A load runs for another preset than the last outcome's.
    bool loadingNewPreset() const { return running_ && outcome_ && runningPreset_ != outcomePreset_; }
    // The failure of the last finished load; null when it gave a record.
    std::exception_ptr lastFailure() const { return lastFailure_; }

protected:
    // A load for `preset` starts; its number.
    std::uint64_t beginLoad(const QString& preset);
    // The load numbered `load` ended; false when a newer one started since
    // (its outcome is dropped).
    bool endLoad(std::uint64_t load, std::exception_ptr failure);

private:
    AdsPlatform platform_;
    std::uint64_t loads_ = 0;
    bool running_ = false;
    bool outcome_ = false;
    QString runningPreset_;
    QString outcomePreset_;
    std::exception_ptr lastFailure_;
};

// Loading: the first load, or a load after a preset change. An invalidation's
// load keeps the previous record or failure. A failure beats an older record.
template <typename T>
AdsLoadView adsLoadView(const state::AsyncValue<T>& value, const AdsPageLoads& loads)
{
    using Kind = AdsLoadView::Kind;
    if (value.hasError())
        return {Kind::failure, value.error()};
    if (value.isLoading() && loads.loadingNewPreset())
        return {Kind::loading, nullptr};
    if (value.hasValue())
        return {Kind::record, nullptr};
    if (loads.lastFailure())
        return {Kind::failure, loads.lastFailure()};
    return {Kind::loading, nullptr};
}

namespace detail {
// Reads one page: the preset's query, the answer checked and parsed.
QCoro::Task<ApiResponse> readAdsPage(ApiClient* client, QString path, QString preset);
// After the current task: the platform's preset becomes `preset`.
void queuePresetWriteBack(const state::Ref& ref, AdsPlatform platform, QString preset);
} // namespace detail

// The common part of every page notifier: build() loads `path()` with the
// platform's preset and parses it as Record; refreshScope asks the server to
// refresh a scope and on success loads this page again.
template <typename Record>
class AdsPageNotifier : public state::AsyncNotifier<Record>, public AdsPageLoads {
public:
    explicit AdsPageNotifier(AdsPlatform platform) : AdsPageLoads(platform) {}

    QCoro::Task<Record> build() override
    {
        const QString preset = this->ref().watch(adsDatePresetProvider(platform()));
        ApiClient* client = this->ref().read(apiClientProvider);
        const std::uint64_t load = beginLoad(preset);
        std::optional<Record> record;
        std::exception_ptr failure;
        try {
            ApiResponse response = co_await detail::readAdsPage(client, path(), preset);
            (void)adsPageObject(response, platform());  // fails on an error status or a body that is no map
            record.emplace(readAdsAnswer<Record>(std::move(response.json)));
        } catch (...) {
            failure = std::current_exception();
        }
        const bool newest = endLoad(load, failure);
        if (failure)
            std::rethrow_exception(failure);
        if (newest && writesBackPreset() && record->datePreset != preset)
            detail::queuePresetWriteBack(this->ref(), platform(), record->datePreset);
        co_return std::move(*record);
    }

    // POST the refresh of `scope`; on success this page (only this family
    // member) loads again, without waiting for that load. Failures reach the
    // caller and change nothing.
    QCoro::Task<void> refreshScope(QString scope)
    {
        const auto guard = this->guard();
        ApiClient* client = this->ref().read(apiClientProvider);
        const QString preset = this->ref().read(adsDatePresetProvider(platform()));
        co_await postAdsRefresh(client, platform(), std::move(scope), preset);
        if (!guard)
            co_return;
        this->ref().invalidateSelf();
    }

protected:
    virtual QString path() const = 0;
    // Index pages take the server's preset when it answers another one.
    virtual bool writesBackPreset() const { return false; }
};

// The platform's index page, with the two operations of the platform.
template <typename Record>
class AdsIndexNotifier : public AdsPageNotifier<Record> {
public:
    using AdsPageNotifier<Record>::AdsPageNotifier;
    using AdsPageNotifier<Record>::refreshScope;

    // Refreshes the index's own scope: "ad_accounts" or "customers".
    QCoro::Task<void> refreshScope()
    {
        return refreshScope(this->platform() == AdsPlatform::meta ? QStringLiteral("ad_accounts")
                                                                  : QStringLiteral("customers"));
    }

    // Makes the connection `connectionId` the platform's active one; on
    // success the index (and nothing else) loads again.
    QCoro::Task<void> switchConnection(QString connectionId)
    {
        const auto guard = this->guard();
        ApiClient* client = this->ref().read(apiClientProvider);
        co_await postAdsActiveConnection(client, this->platform(), std::move(connectionId));
        if (!guard)
            co_return;
        this->ref().invalidateSelf();
    }

protected:
    bool writesBackPreset() const override { return true; }
};

class MetaAdAccountsIndexNotifier : public AdsIndexNotifier<MetaAdAccountsIndex> {
public:
    MetaAdAccountsIndexNotifier() : AdsIndexNotifier(AdsPlatform::meta) {}

protected:
    QString path() const override;
};

class GoogleCustomersIndexNotifier : public AdsIndexNotifier<GoogleCustomersIndex> {
public:
    GoogleCustomersIndexNotifier() : AdsIndexNotifier(AdsPlatform::google) {}

protected:
    QString path() const override;
};

// A detail page keyed by the id of its route (put into the path as one
// encoded segment).
template <typename Record>
class AdsDetailNotifier : public AdsPageNotifier<Record> {
public:
    AdsDetailNotifier(AdsPlatform platform, QString id) : AdsPageNotifier<Record>(platform), id_(std::move(id)) {}
    const QString& id() const { return id_; }

private:
    QString id_;
};

#define QM_ADS_DETAIL_NOTIFIER(Name, Record, Platform)                                 \
    class Name : public AdsDetailNotifier<Record> {                                     \
    public:                                                                             \
        explicit Name(const QString& id) : AdsDetailNotifier(AdsPlatform::Platform, id) \
        {                                                                               \
        }                                                                               \
                                                                                        \
    protected:                                                                          \
        QString path() const override;                                                  \
    };

QM_ADS_DETAIL_NOTIFIER(MetaAdAccountDetailNotifier, MetaAdAccountDetail, meta)
QM_ADS_DETAIL_NOTIFIER(MetaCampaignDetailNotifier, MetaCampaignDetail, meta)
QM_ADS_DETAIL_NOTIFIER(MetaAdSetDetailNotifier, MetaAdSetDetail, meta)
QM_ADS_DETAIL_NOTIFIER(MetaAdDetailNotifier, MetaAdDetail, meta)
QM_ADS_DETAIL_NOTIFIER(GoogleCustomerDetailNotifier, GoogleCustomerDetail, google)
QM_ADS_DETAIL_NOTIFIER(GoogleCampaignDetailNotifier, GoogleCampaignDetail, google)
QM_ADS_DETAIL_NOTIFIER(GoogleAdGroupDetailNotifier, GoogleAdGroupDetail, google)

#undef QM_ADS_DETAIL_NOTIFIER

extern const state::AsyncNotifierProvider<MetaAdAccountsIndexNotifier> metaAdAccountsIndexProvider;
extern const state::AsyncNotifierProvider<GoogleCustomersIndexNotifier> googleCustomersIndexProvider;

extern const state::AsyncNotifierProviderFamily<MetaAdAccountDetailNotifier, QString> metaAdAccountDetailProvider;
extern const state::AsyncNotifierProviderFamily<MetaCampaignDetailNotifier, QString> metaCampaignDetailProvider;
extern const state::AsyncNotifierProviderFamily<MetaAdSetDetailNotifier, QString> metaAdSetDetailProvider;
extern const state::AsyncNotifierProviderFamily<MetaAdDetailNotifier, QString> metaAdDetailProvider;
extern const state::AsyncNotifierProviderFamily<GoogleCustomerDetailNotifier, QString> googleCustomerDetailProvider;
extern const state::AsyncNotifierProviderFamily<GoogleCampaignDetailNotifier, QString> googleCampaignDetailProvider;
extern const state::AsyncNotifierProviderFamily<GoogleAdGroupDetailNotifier, QString> googleAdGroupDetailProvider;

} // namespace qm::ads
