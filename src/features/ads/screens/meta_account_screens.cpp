/*
 * Turns loaded Meta account data into the account list and the single account page, and offers the
 * chip and campaign row helpers. On both pages rebuild watches a provider and gives present the
 * value, the notifier and a callback to content, which builds the widgets. invalidatePage has to
 * name the same provider that rebuild watches, or the page would keep its old data. Rows and
 * entity ids are collected in one loop, and a row's index picks the id that openChild receives.
 */
#include "features/ads/screens/meta_account_screens.h"

#include "features/ads/state/ads_format.h"
#include "features/ads/state/ads_labels.h"
#include "features/ads/state/ads_raw_readers.h"
#include "features/ads/state/ads_scopes.h"
#include "features/ads/widgets/ads_widgets.h"
#include "shared/theme/theme.h"
#include "shared/widgets/view_helpers.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qm::ads {

namespace {

// Paints its own rounded background and leaves the text to QLabel. One colour drives the whole
// chip: fill and border use it at different opacities, and chipInk derives the text colour from
// it.
class StatusChip : public QLabel {
public:
    StatusChip(const QString& label, const QColor& color, QWidget* parent) : QLabel(label, parent), color_(color)
    {
        setObjectName(QStringLiteral("adsStatusChip"));
        // Without this QLabel guesses the format, and a label that looks like markup would be
        // shown as rich text.
        setTextFormat(Qt::PlainText);
        QFont f = font();
        f.setPixelSize(11);
        setFont(f);
        setContentsMargins(8, 2, 8, 2);
        ui::setTextColor(this, chipInk(color));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::withAlpha(color_, 0.3), 1));
        p.setBrush(theme::withAlpha(color_, 0.12));
        // Half a pixel comes off each side so that the 1 px border stays inside the widget: a 60
        // by 20 chip is outlined from 0.5 to 59.5 across and 0.5 to 19.5 down.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // This painter must end before the base class opens its own on the same widget. The base
        // call comes last so that the text lands on top of the fill.
        p.end();
        QLabel::paintEvent(event);
    }

private:
    QColor color_;
};

} // namespace

QWidget* adsStatusChip(const QString& label, const QColor& color, QWidget* parent)
{
    return new StatusChip(label, color, parent);
}

QString metaCampaignSubtitle(const AdsEntity& campaign)
{
    // The effective status wins, the plain status stands in when it is absent, and an empty string
    // when both are.
    const QString status = campaign.effectiveStatus().value_or(campaign.status().value_or(QString()));
    const auto objective = campaign.text("objective");
    return joinedParts({status, objective ? metaObjectiveLabel(*objective) : QString()});
}

QStringList metaCampaignFigures(const AdsEntity& campaign)
{
    const boost::json::object* insights = campaign.insights();
    return {fmtMoney(rawNumber(insights, "spend"), rawText(insights, "account_currency")),
            fmtInt(rawNumber(insights, "clicks")) + QStringLiteral(" clicks"),
            fmtInt(rawNumber(insights, "impressions")) + QStringLiteral(" impr.")};
}

// ---- MetaAdAccountsScreen ----

MetaAdAccountsScreen::MetaAdAccountsScreen(QWidget* parent)
    : AdsPage(AdsPlatform::meta, QStringLiteral("Meta Ad Accounts"), parent)
{
    setObjectName(QStringLiteral("metaAdAccountsScreen"));
}

void MetaAdAccountsScreen::rebuild()
{
    const auto value = watch(metaAdAccountsIndexProvider);
    present(value, notifier(metaAdAccountsIndexProvider),
            [this](const MetaAdAccountsIndex& index) { return content(index); });
}

void MetaAdAccountsScreen::invalidatePage(state::Container& container)
{
    container.invalidate(metaAdAccountsIndexProvider);
}

QWidget* MetaAdAccountsScreen::content(const MetaAdAccountsIndex& index)
{
    // The callback looks the notifier up when it runs instead of keeping the one from build time.
    // It passes no scope, unlike the account page, which names one per section.
    AdsHeaderBar* header = makeHeaderBar(index.connection, index.datePreset, fmtRelative(index.lastFetchedAt), [this] {
        return container()->notifier(metaAdAccountsIndexProvider).refreshScope();
    });
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& account : index.accounts) {
        const auto business = account.text("business_name");
        const StatusLook status = metaAccountStatus(account);
        rows.append({ui::Icon::campaign, account.name(),
                     joinedParts({business.value_or(QString()), account.currency().value_or(QString()),
                                  QStringLiteral("Updated ") + fmtRelative(account.fetchedAt())}),
                     {},
                     std::make_pair(status.label, status.color)});
        // One id per row, in the same order: ids[row] below is how an opened row finds its
        // account.
        ids << account.id();
    }
    return listContent(
        header, rows, [this, ids](int row) { openChild(QStringLiteral("/ads/meta/accounts/"), ids[row]); },
        ui::Icon::accountBalance, QStringLiteral("No ad accounts yet"));
}

// ---- MetaAdAccountDetailScreen ----

MetaAdAccountDetailScreen::MetaAdAccountDetailScreen(QString accountId, QWidget* parent)
    : AdsPage(AdsPlatform::meta, QStringLiteral("Ad Account"), parent), id_(std::move(accountId))
{
    setObjectName(QStringLiteral("metaAdAccountDetailScreen"));
}

void MetaAdAccountDetailScreen::rebuild()
{
    const auto& provider = metaAdAccountDetailProvider(id_);
    const auto value = watch(provider);
    present(value, notifier(provider), [this](const MetaAdAccountDetail& d) { return content(d); },
            std::function<QString(const MetaAdAccountDetail&)>([](const MetaAdAccountDetail& d) { return d.account.name(); }));
}

void MetaAdAccountDetailScreen::invalidatePage(state::Container& container)
{
    container.invalidate(metaAdAccountDetailProvider(id_));
}

QWidget* MetaAdAccountDetailScreen::content(const MetaAdAccountDetail& detail)
{
    const QString id = id_;
    QList<QWidget*> parts;
    parts << makeHeaderBar(detail.connection, detail.datePreset, fmtRelative(detail.accountInsightFetchedAt), [this, id] {
        return container()->notifier(metaAdAccountDetailProvider(id)).refreshScope(scopes::metaAccountHeader(id));
    });
    const auto business = detail.account.text("business_name");
    if (business && !business->trimmed().isEmpty())
        parts << contextLine(*business);
    parts << new KpiRow(detail.accountInsights.get(), detail.account.currency());
    parts << chartsBlock(detail.account.name(), detail.dailySeries);
    parts << sectionDivider();
    // Campaigns refresh under their own scope and show their own fetch time, apart from the
    // header, which covers the account's insights.
    parts << sectionHeader(QStringLiteral("Campaigns"), detail.campaigns.size(), detail.campaignsLastFetchedAt, [this, id] {
        return container()->notifier(metaAdAccountDetailProvider(id)).refreshScope(scopes::metaAccountCampaigns(id));
    });
    QList<AdsTileRow> rows;
    QStringList ids;
    for (const AdsEntity& campaign : detail.campaigns) {
        rows.append({std::nullopt, campaign.name(), metaCampaignSubtitle(campaign), metaCampaignFigures(campaign), {}});
        ids << campaign.id();
    }
    parts << childList(rows, [this, ids](int row) { openChild(QStringLiteral("/ads/meta/campaigns/"), ids[row]); });
    return detailContent(parts);
}

} // namespace qm::ads
