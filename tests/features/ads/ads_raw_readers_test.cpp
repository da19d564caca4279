/*
 * Feeds small JSON texts to the functions that turn raw ads data into display rows, issues,
 * preview links and tracking groups, and compares what they return. Cases build an AdsEntity or a
 * plain JSON object, call one reader and check labels, values and order, so the label texts are
 * part of what is fixed here. Missing, empty or wrongly typed data is expected to drop a row
 * rather than to fail. An empty result then makes the matching card builder return a null pointer.
 * The address test differs: it swaps in its own URL launcher and records what gets opened.
 */
#include "features/ads/state/ads_raw_readers.h"
#include "features/ads/widgets/ads_info_cards.h"
#include "shared/media/html_links.h"

#include <QTest>

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace json = boost::json;
using namespace qm;
using namespace qm::ads;

namespace {

// The parsed value is a temporary that dies with the return statement, so the entity has to hold
// its own data. Malformed text or a top level that is no object throws, and the test using it
// fails.
AdsEntity entity(const char* text)
{
    return AdsEntity::fromJson(json::parse(text).as_object());
}

// The value of the row labelled `label`; none without that row.
std::optional<QString> rowValue(const QList<InfoRow>& rows, const QString& label)
{
    // The first match wins, and an absent row stays distinct from a row with empty text.
    for (const auto& row : rows)
        if (row.first == label)
            return row.second;
    return std::nullopt;
}

// `targeting` is pasted in unquoted and must itself be valid JSON: `{"age_min":18}` becomes
// `{"id":"s","targeting":{"age_min":18}}`. The label is read as UTF-8 because some labels carry
// accents.
std::optional<QString> targetingRow(const char* targeting, const char* label)
{
    return rowValue(adSetTargeting(entity((std::string(R"({"id":"s","targeting":)") + targeting + "}").c_str())),
                    QString::fromUtf8(label));
}

TEST(AdsRawReaders, TargetingRows)
{
    struct Case {
        const char* targeting;
        const char* label;
        // nullopt demands that the row is absent; a row with an empty value would fail the case.
        std::optional<QString> value;
    };
    const Case cases[] = {
        {R"({"age_min":18})", "Edad", "18-?"},
        {R"({"age_min":"25","age_max":40.9})", "Edad", "25-40"},
        {R"({"age_min":"x"})", "Edad", std::nullopt},
        {R"({"genders":[1]})", "Géneros", "Hombres"},
        {R"({"genders":[2]})", "Géneros", "Mujeres"},
        {R"({"genders":["2"]})", "Géneros", "Mujeres"},
        {R"({"genders":[1,2]})", "Géneros", "Todos"},
        {R"({"genders":[0]})", "Géneros", "Todos"},
        {R"({"genders":[]})", "Géneros", std::nullopt},
        {R"({"genders":"1"})", "Géneros", std::nullopt},
        {R"({"geo_locations":{"countries":["CO"],"regions":[{"name":""},{"key":"1"}]}})", "Ubicaciones", "CO"},
        {R"({"geo_locations":{"countries":["CO",null,""],"country_groups":["latam"],"regions":[{"name":"Antioquia"}],"cities":[{"name":"Medellín"}]}})",
         "Ubicaciones", "CO, latam, Antioquia, Medellín"},
        {R"({"geo_locations":[]})", "Ubicaciones", std::nullopt},
        {R"({"flexible_spec":[{"interests":[{"name":"A"},{"name":"B"}]},"x"],"interests":[{"name":"B"},{"name":"C"}]})", "Intereses",
         "A, B, C"},
        {R"({"publisher_platforms":["facebook",1],"device_platforms":"mobile"})", "Plataformas", "facebook, 1"},
        {R"({"device_platforms":"mobile"})", "Dispositivos", std::nullopt},
        {R"({"facebook_positions":["feed","story"]})", "Posiciones", "feed, story"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(targetingRow(c.targeting, c.label), c.value) << c.targeting;

    // Twelve interests: ten shown and the rest counted.
    json::array many;
    // Names run from i1 to i12, so the cut after ten leaves 12 - 10 = 2 for the "+2 más" suffix.
    for (int i = 1; i <= 12; ++i)
        many.push_back(json::object{{"name", "i" + std::to_string(i)}});
    const std::string twelve = json::serialize(json::object{{"interests", many}});
    EXPECT_EQ(targetingRow(twelve.c_str(), "Intereses"), "i1, i2, i3, i4, i5, i6, i7, i8, i9, i10 +2 más");

    // Rows come in their fixed order; nothing to show gives no rows at all.
    const auto rows = adSetTargeting(entity(R"({"targeting":{"facebook_positions":["feed"],"age_max":30,"genders":[1]}})"));
    // Fatal, because the indexing below needs three rows. The input lists positions first and age
    // last, so its own order cannot produce the expected one.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].first, "Edad");
    EXPECT_EQ(rows[2].first, "Posiciones");
    EXPECT_TRUE(adSetTargeting(entity(R"({"targeting":{"genders":[],"publisher_platforms":[]}})")).isEmpty());
    EXPECT_TRUE(adSetTargeting(entity(R"({"targeting":"all"})")).isEmpty());
    // An entity without a targeting key gives an empty list, and a titled card over no rows is not
    // built at all.
    EXPECT_EQ(infoCard("Segmentación", adSetTargeting(entity(R"({"id":"s"})"))), nullptr);
}

TEST(AdsRawReaders, FactsIssuesAndReaders)
{
    // The empty text and the null are dropped, so two of the four keys become rows. The budget is
    // shown as the raw number, without currency or separators.
    const auto facts = adSetFacts(entity(R"({"bid_strategy":"","daily_budget":5000,"billing_event":"IMPRESSIONS","lifetime_budget":null})"));
    ASSERT_EQ(facts.size(), 2);
    EXPECT_EQ(facts[0], InfoRow("Daily budget", "5000"));
    EXPECT_EQ(facts[1], InfoRow("Billing", "IMPRESSIONS"));

    const auto issues = adSetDeliveryIssues(entity(
        R"({"issues_info":[{"level":"ERROR","error_summary":" Pago rechazado "},"x",{"level":"WARNING","error_summary":" ","error_message":"Poca audiencia"},{"error_summary":"","error_message":" "}]})"));
    // Of four elements only the text "x" is skipped. The second issue has a blank summary and
    // falls back to its message; the third has both blank and gets the general wording.
    ASSERT_EQ(issues.size(), 3);
    EXPECT_TRUE(issues[0].error);
    EXPECT_EQ(issues[0].summary, "Pago rechazado");
    EXPECT_FALSE(issues[1].error);
    EXPECT_EQ(issues[1].summary, "Poca audiencia");
    EXPECT_EQ(issues[2].summary, "Problema de entrega");
    EXPECT_EQ(issues[2].level, std::nullopt);
    EXPECT_TRUE(adSetDeliveryIssues(entity(R"({"issues_info":{"level":"ERROR"}})")).isEmpty());

    const json::value values = json::parse(R"([7, 7.9, -7.9, "12", "1.5", true, null, 1e30])");
    const auto& v = values.as_array();
    EXPECT_EQ(rawInt(&v[0]), 7);
    EXPECT_EQ(rawInt(&v[1]), 7);
    // Fractions are cut toward zero; rounding down would give -8 here.
    EXPECT_EQ(rawInt(&v[2]), -7);
    // Text counts only when it is a whole integer: "12" passes, "1.5" does not.
    EXPECT_EQ(rawInt(&v[3]), 12);
    EXPECT_EQ(rawInt(&v[4]), std::nullopt);
    EXPECT_EQ(rawInt(&v[5]), std::nullopt);
    EXPECT_EQ(rawInt(&v[6]), std::nullopt);
    EXPECT_EQ(rawInt(&v[7]), std::nullopt);  // beyond 64 bits
    EXPECT_EQ(rawInt(nullptr), std::nullopt);
}

TEST(AdsRawReaders, CreativeRowsAndTheirFallbacks)
{
    const auto creative = [](const char* text) { return creativeSummary(json::parse(text).as_object()); };
    // The blank title gives way to the trimmed link name, and the empty image address to the
    // thumbnail. The caption wins over the call-to-action link, which serves only when nothing
    // earlier is present.
    const CreativeSummary full = creative(R"({"title":"  ","body":"Hola",
        "object_story_spec":{"link_data":{"name":" Casa en Chía ","caption":"quelmar.example","description":"Visítanos",
                             "call_to_action":{"type":"LEARN_MORE","value":{"link":"https://x.example"}}}},
        "image_url":"", "thumbnail_url":"https://cdn.example/t.png"})");
    ASSERT_EQ(full.rows.size(), 5);
    EXPECT_EQ(full.rows[0], InfoRow("Título", "Casa en Chía"));
    EXPECT_EQ(full.rows[1], InfoRow("Texto", "Hola"));
    EXPECT_EQ(full.rows[2], InfoRow("Enlace", "quelmar.example"));  // no link: the caption comes next
    EXPECT_EQ(full.rows[3], InfoRow("CTA", "LEARN_MORE"));
    EXPECT_EQ(full.rows[4], InfoRow("Descripción", "Visítanos"));
    EXPECT_EQ(full.imageUrl, "https://cdn.example/t.png");

    const CreativeSummary picture = creative(R"({"thumbnail_url":"https://cdn.example/t.png","object_story_spec":"x"})");
    EXPECT_TRUE(picture.rows.isEmpty());
    // A picture alone makes a summary non-empty even though it has no rows.
    EXPECT_FALSE(picture.isEmpty());
    EXPECT_EQ(creative(R"({"object_story_spec":{"link_data":{"call_to_action":{"value":{"link":"https://y.example"}}}}})").rows,
              QList<InfoRow>{InfoRow("Enlace", "https://y.example")});
    EXPECT_TRUE(creative(R"({"id":"c1"})").isEmpty());
    EXPECT_EQ(creativeCard(creative(R"({"id":"c1"})")), nullptr);

    // A creative that is not an object is no creative.
    MetaAdDetail detail;
    detail.ad = entity(R"({"id":"a","creative":"c1"})");
    EXPECT_TRUE(detail.creative().empty());
}

TEST(AdsRawReaders, PreviewsInTheAnswersOrderWithDecodedAddresses)
{
    // Both an object with a body and a bare text are accepted as a preview. Entries with a null
    // body, a number, no iframe or an empty src give no link.
    const json::object previews = json::parse(R"({
        "MOBILE":{"body":"<iframe src=\"https://p.example/m?a=1&amp;b=2\" width=\"540\"></iframe>"},
        "NONE":{"body":"<div>no address</div>"},
        "NULL":{"body":null},
        "DESKTOP":"<iframe src=\"https://p.example/d\"></iframe>",
        "NUMBER":5,
        "EMPTY":{"body":"<iframe src=\"\"></iframe>"}})").as_object();
    const auto links = previewLinks(&previews);
    ASSERT_EQ(links.size(), 2);
    // The src is HTML-escaped; without decoding, the second parameter would be named "amp;b"
    // instead of "b".
    EXPECT_EQ(links[0], qMakePair(QString("MOBILE"), QString("https://p.example/m?a=1&b=2")));
    EXPECT_EQ(links[1], qMakePair(QString("DESKTOP"), QString("https://p.example/d")));
    EXPECT_TRUE(previewLinks(nullptr).isEmpty());
    EXPECT_EQ(previewsCard({}), nullptr);
}

TEST(AdsRawReaders, OnlyWebPreviewAddressesAreOpened)
{
    QList<QUrl> opened;
    setHtmlUrlLauncher([&](const QUrl& url) {
        opened << url;
        return true;
    });
    // The scheme is matched in any case and must be http or https, and a host is required.
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://p.example/m?a=1&b=2", true},
        {"HTTP://p.example/", true},
        {"javascript:alert(document.cookie)", false},
        {"file:///etc/passwd", false},
        {"mailto:ana@demo.test", false},
        {"https:///no-host", false},
        {"//p.example/relative", false},
        {"https://p.example/a b\x01", false},  // does not parse
    };
    for (const auto& c : cases)
        EXPECT_EQ(openPreviewAddress(QString::fromLatin1(c.address)), c.opens) << c.address;
    // Runs the event loop for a moment, so a launch that is posted rather than made at once is
    // also counted.
    QTest::qWait(50);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), "https://p.example/m?a=1&b=2");
    // Drops the launcher, which refers to the local list `opened`.
    setHtmlUrlLauncher(nullptr);
}

TEST(AdsRawReaders, TrackingGroupsAndLines)
{
    const auto groups = trackingGroups(json::parse(R"({
        "tracking_specs":[{"action.type":["offsite_conversion"],"fb_pixel":["889900", 12]}, "x", {"fb_pixel":["77"]}, {"other":1}]})")
                                           .as_object());
    ASSERT_EQ(groups.size(), 1);  // no "conversion_specs" key: no group
    EXPECT_EQ(groups[0].title, "Tracking specs");
    EXPECT_EQ(groups[0].count, 4);  // every element counts, also those without a line
    // Values under one key are joined with commas, numbers included, and the keys with a middle
    // dot. The text "x" and the object with only an unknown key give no line.
    EXPECT_EQ(groups[0].lines, QStringList({"acción: offsite_conversion · pixel: 889900, 12", "pixel: 77"}));
    EXPECT_TRUE(trackingGroups(json::parse(R"({"tracking_specs":[],"conversion_specs":{"a":1}})").as_object()).isEmpty());
    EXPECT_EQ(trackingCard({}), nullptr);
}

} // namespace
