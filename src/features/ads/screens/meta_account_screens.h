#pragma once

// The entry into the Meta side of the ads dashboards: the list of the
// workspace's Meta ad accounts and one account's page with its KPIs, daily
// charts and campaigns.

#include "features/ads/screens/ads_page.h"

namespace qm::ads {

class MetaAdAccountsScreen : public AdsPage {
    Q_OBJECT
public:
    explicit MetaAdAccountsScreen(QWidget* parent = nullptr);

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;
    bool isIndexPage() const override { return true; }

private:
    QWidget* content(const MetaAdAccountsIndex& index);
};

class MetaAdAccountDetailScreen : public AdsPage {
    Q_OBJECT
public:
    explicit MetaAdAccountDetailScreen(QString accountId, QWidget* parent = nullptr);
    const QString& accountId() const { return id_; }

protected:
    void rebuild() override;
    void invalidatePage(state::Container& container) override;

private:
    QWidget* content(const MetaAdAccountDetail& detail);

    QString id_;
};

// A status chip: the label in the colour at size 11 on the colour at 12 %
// opacity, bordered at 30 % (the Meta account rows paint the same look).
QWidget* adsStatusChip(const QString& label, const QColor& color, QWidget* parent = nullptr);

// A Meta campaign's row: its status and objective under the name, and its
// spend, clicks and impressions at the right.
QString metaCampaignSubtitle(const AdsEntity& campaign);
QStringList metaCampaignFigures(const AdsEntity& campaign);

} // namespace qm::ads
