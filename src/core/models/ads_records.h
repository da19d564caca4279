#pragma once

// The ads dashboards' records: one record per page the server answers (the
// Meta ad accounts list, one account, campaign, ad set or ad; the Google
// customers list, one customer, campaign or ad group), the generic ads object
// inside a page, the daily insight row, the budget change and the connection
// state of a platform; and the English labels of the date presets.
//
// A page is read whole or not at all: a strict key of the wrong type anywhere
// in it (also one that is read only to be checked) fails the page. Keys that
// end in "_fetched_at" are lenient and never fail.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>

namespace qm {

// A JSON object owned by a record, shared between copies of the record:
// either a copy in storage of its own, or an object of an answer the records
// read from it keep (readAdsAnswer), never a view into an answer that may go.
using AdsMap = std::shared_ptr<const boost::json::object>;

// A copy of `source` in storage of its own, less the keys in `skip`.
AdsMap ownedAdsMap(const boost::json::object& source, std::initializer_list<std::string_view> skip = {});

// While one is alive (on this thread), the records read take the objects of
// `answer` as theirs instead of copying them: the answer stays alive as long
// as a record holds one of its objects, and an entity's "insights" and
// "fetched_at" are taken out of its object (order kept) as it is read. Every
// record read meanwhile must be read from `answer`.
class AdsAnswerKept {
public:
    explicit AdsAnswerKept(std::shared_ptr<boost::json::value> answer);
    ~AdsAnswerKept();
    AdsAnswerKept(const AdsAnswerKept&) = delete;
    AdsAnswerKept& operator=(const AdsAnswerKept&) = delete;

private:
    std::shared_ptr<boost::json::value> answer_;
    std::shared_ptr<boost::json::value>* outer_;
};

// A page record read from a whole answer, which it keeps instead of copying
// its objects; reads and fails as Record::fromJson does.
template <typename Record>
Record readAdsAnswer(boost::json::value answer)
{
    // An answer in storage it does not own (an arena of the caller's) is
    // copied once, so that what the records keep cannot go with the arena.
    const bool ownsStorage =
        answer.storage().is_shared() || answer.storage().get() == boost::json::storage_ptr().get();
    auto kept = ownsStorage ? std::make_shared<boost::json::value>(std::move(answer))
                            : std::make_shared<boost::json::value>(answer, boost::json::storage_ptr());
    const AdsAnswerKept sharing(kept);
    return Record::fromJson(kept->as_object());
}

// One ads object of any level: a Meta ad account, campaign, ad set or ad; a
// Google customer, campaign, ad group or ad.
class AdsEntity {
public:
    AdsEntity();

    // Never fails: "insights" counts only when it is a map, "fetched_at" only
    // when it is a text that reads as a date.
    static AdsEntity fromJson(const boost::json::object& map);

    // Every key of the object in its order, less "insights" and "fetched_at".
    const boost::json::object& raw() const { return *raw_; }
    // "insights" when it was a map; null otherwise.
    const boost::json::object* insights() const { return insights_.get(); }
    const std::optional<QDateTime>& fetchedAt() const { return fetchedAt_; }

    // Text forms read from raw(): the id ("" when missing), the name (else
    // the id), the currency ("currency", else "currency_code"), the status
    // ("status", else "configured_status"), the effective status
    // ("effective_status", else "primary_status").
    QString id() const;
    QString name() const;
    std::optional<QString> currency() const;
    std::optional<QString> status() const;
    std::optional<QString> effectiveStatus() const;
    // The text form of any key of raw(); none when missing or null.
    std::optional<QString> text(std::string_view key) const;

private:
    AdsMap raw_;
    AdsMap insights_;
    std::optional<QDateTime> fetchedAt_;
};

// One connection to an ads platform that the user may use.
struct AdsConnectionRef {
    QString id;
    QString label;
    bool isOwner = false;

    static AdsConnectionRef fromJson(const boost::json::object& map);
};

// A platform's connections and the active one.
struct AdsConnectionState {
    std::optional<QString> activeId;
    QList<AdsConnectionRef> accessible;

    // A missing object (null) gives no active id and no connections.
    static AdsConnectionState fromJson(const boost::json::object* map);
    // The first accessible connection whose id is the active id; none
    // without an active id or when none matches.
    std::optional<AdsConnectionRef> active() const;
};

// One day of a page's daily series. `ctr` is as sent: a percentage on Meta
// rows (1.5 is 1.5 %), a ratio on Google rows (0.015 is 1.5 %). Meta rows
// carry the amount spent in `spend`, Google rows in `cost`.
struct AdsInsightDaily {
    QDateTime date;
    QString currency = QStringLiteral("USD");
    qint64 impressions = 0;
    qint64 clicks = 0;
    double ctr = 0.0;
    std::optional<double> spend;
    std::optional<double> cost;
    std::optional<double> cpc;
    std::optional<double> averageCpc;
    std::optional<double> cpm;

    static AdsInsightDaily fromJson(const boost::json::object& map);
};

// One change of a campaign's or ad set's budget.
struct BudgetChange {
    enum class Direction { increase, decrease, none };

    std::optional<QDateTime> eventTime;
    std::optional<QString> eventType;
    std::optional<QString> budgetKind;
    std::optional<QString> currency;
    std::optional<double> oldValue;
    std::optional<double> newValue;
    std::optional<QString> actorName;

    static BudgetChange fromJson(const boost::json::object& map);
    // By the event type's wording first ("incre", then "up", then "decre",
    // then "down", in that order), else by the two values.
    Direction isIncrease() const;
};

struct MetaAdAccountsIndex {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    std::optional<QDateTime> lastFetchedAt;
    QList<AdsEntity> accounts;

    static MetaAdAccountsIndex fromJson(const boost::json::object& map);
};

struct GoogleCustomersIndex {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    std::optional<QDateTime> lastFetchedAt;
    QList<AdsEntity> customers;

    static GoogleCustomersIndex fromJson(const boost::json::object& map);
};

struct MetaAdAccountDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity account;  // missing: an object whose only key is "id" = ""
    AdsMap accountInsights;
    std::optional<QDateTime> accountInsightFetchedAt;
    QList<AdsInsightDaily> dailySeries;
    QList<AdsEntity> campaigns;
    std::optional<QDateTime> campaignsLastFetchedAt;

    static MetaAdAccountDetail fromJson(const boost::json::object& map);
};

struct MetaCampaignDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity campaign;
    std::optional<AdsEntity> account;  // only from a non-empty map; never fails
    std::optional<QString> accountName;
    AdsMap campaignInsights;
    std::optional<QDateTime> campaignInsightFetchedAt;
    QList<AdsInsightDaily> dailySeries;
    QList<BudgetChange> budgetChanges;
    QList<AdsEntity> adSets;
    std::optional<QDateTime> adSetsLastFetchedAt;

    static MetaCampaignDetail fromJson(const boost::json::object& map);
};

struct MetaAdSetDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity adSet;
    std::optional<AdsEntity> account;
    std::optional<QString> accountName;
    std::optional<QString> campaignName;
    AdsMap adSetInsights;
    QList<AdsInsightDaily> dailySeries;
    QList<BudgetChange> budgetChanges;
    QList<AdsEntity> ads;
    std::optional<QDateTime> adsLastFetchedAt;
    QStringList leadFormIds;

    static MetaAdSetDetail fromJson(const boost::json::object& map);
};

struct MetaAdDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity ad;
    std::optional<QString> accountName;
    std::optional<QString> campaignName;
    std::optional<QString> adSetName;
    AdsMap insights;
    AdsMap previews;
    QList<AdsInsightDaily> dailySeries;

    static MetaAdDetail fromJson(const boost::json::object& map);
    // The ad's "creative" as a map of its own; empty when it is not a map.
    boost::json::object creative() const;
};

struct GoogleCustomerDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity customer;
    QList<AdsInsightDaily> dailySeries;
    QList<AdsEntity> campaigns;
    std::optional<QDateTime> campaignsLastFetchedAt;

    static GoogleCustomerDetail fromJson(const boost::json::object& map);
};

struct GoogleCampaignDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity campaign;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    QList<AdsInsightDaily> dailySeries;
    QList<BudgetChange> budgetChanges;
    QList<AdsEntity> adGroups;
    std::optional<QDateTime> adGroupsLastFetchedAt;

    static GoogleCampaignDetail fromJson(const boost::json::object& map);
};

struct GoogleAdGroupDetail {
    AdsConnectionState connection;
    QString datePreset = QStringLiteral("last_30d");
    AdsEntity adGroup;
    std::optional<QString> customerId;
    std::optional<QString> customerName;
    std::optional<QString> campaignName;
    QList<AdsInsightDaily> dailySeries;
    QList<BudgetChange> budgetChanges;
    QList<AdsEntity> ads;
    std::optional<QDateTime> adsLastFetchedAt;

    static GoogleAdGroupDetail fromJson(const boost::json::object& map);
};

// The date presets the dashboards offer, in order, and the default.
inline constexpr const char* kDefaultAdsDatePreset = "last_30d";
const QStringList& adsDatePresets();
// "Last 7 days" for "last_7d"; any other text is its own label.
QString adsDatePresetLabel(const QString& code);

} // namespace qm
