#pragma once

// The lower levels of the Meta drill-down: a campaign with its ad sets; an
// ad set with its facts, targeting, delivery issues, lead forms and ads; and
// one ad with its creative, previews and tracking.

#include "features/ads/screens/ads_page.h"

namespace qm::ads {

class MetaCampaignDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit MetaCampaignDetailScreen(QString campaignId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const MetaCampaignDetail& detail);
    QString id_;
};

class MetaAdSetDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit MetaAdSetDetailScreen(QString adSetId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const MetaAdSetDetail& detail);
    QString id_;
};

class MetaAdDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit MetaAdDetailScreen(QString adId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const MetaAdDetail& detail);
    QString id_;
};

// The row of an ad set in a campaign's list: status and optimisation goal,
// spend in the ad set's own currency (its insights' "account_currency", else
// `fallbackCurrency`) and clicks.
AdsTileRow metaAdSetRow(const AdsEntity& adSet, const std::optional<QString>& fallbackCurrency);

} // namespace qm::ads
