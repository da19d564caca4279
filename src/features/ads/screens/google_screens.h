#pragma once

// The Google side of the ads dashboards: customers, one customer with its
// campaigns, one campaign with its ad groups, one ad group with its ads.
// Unlike the Meta pages they show no KPI row.

#include "features/ads/screens/ads_page.h"

namespace qm::ads {

class GoogleCustomersScreen : public AdsPage {
    Q_OBJECT
public:
    explicit GoogleCustomersScreen(QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;
    bool isIndexPage() const override { return true; }

private:
    QWidget* content(const GoogleCustomersIndex& index);
};

class GoogleCustomerDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit GoogleCustomerDetailScreen(QString customerId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const GoogleCustomerDetail& detail);
    QString id_;
};

class GoogleCampaignDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit GoogleCampaignDetailScreen(QString campaignId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const GoogleCampaignDetail& detail);
    QString id_;
};

class GoogleAdGroupDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit GoogleAdGroupDetailScreen(QString adGroupId, QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const GoogleAdGroupDetail& detail);
    QString id_;
};

// The customer page's facts line with its status chip; null when there is
// nothing to show.
QWidget* googleCustomerHeader(const AdsEntity& customer, const QString& pageId);

} // namespace qm::ads
