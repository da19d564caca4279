/*
 * Turns loosely shaped JSON from an ads object into the label and value rows, text lists and
 * preview addresses that the ad set and ad cards show. The small readers at the top take a
 * possibly null pointer and answer null, none or an empty list, so the card builders below can
 * nest them down a path and test only the end result. Each builder emits its rows in the order its
 * code visits the keys, and a part without usable text gets no row. Nothing is kept between calls
 * except constant tables and one compiled pattern.
 */
#include "features/ads/state/ads_raw_readers.h"

#include "core/models/json_reader.h"
#include "engine/launchable_url.h"
#include "framework/html/html_fragment.h"

#include <QRegularExpression>

#include <cmath>
#include <set>

namespace qm::ads {

namespace json = boost::json;

const json::object* rawMap(const json::value* value)
{
    return value ? value->if_object() : nullptr;
}

const json::value* rawAt(const json::object* map, std::string_view key)
{
    // A null map is passed on as a null value, which is what lets calls be nested: a key missing
    // halfway down a path ends as null at the far end, without a check at each level.
    return map ? map->if_contains(key) : nullptr;
}

std::optional<QString> rawText(const json::object* map, std::string_view key)
{
    const json::value* v = rawAt(map, key);
    return v && v->is_string() ? std::optional<QString>(toQString(v->get_string())) : std::nullopt;
}

std::optional<qint64> rawInt(const json::value* value)
{
    if (!value)
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    // Boost.JSON's parser uses uint64 only for whole numbers above the int64 range, but a value
    // built in code can hold a small one. The range is therefore tested before the cast, which
    // would otherwise turn a large number negative.
    if (value->is_uint64())
        return value->get_uint64() <= quint64(std::numeric_limits<qint64>::max()) ? std::optional<qint64>(qint64(value->get_uint64()))
                                                                                  : std::nullopt;
    if (value->is_double()) {
        // 12.9 gives 12 and -2.7 gives -2. NaN and infinity pass through trunc unchanged and are
        // caught by isfinite. The bound lies a little below 2^63 (about 9.223e18), because
        // converting a double outside the range of qint64 is undefined behaviour; the few whole
        // numbers between the two limits count as absent as well.
        const double d = std::trunc(value->get_double());
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    if (value->is_string())
        return decimalInteger(std::string_view(value->get_string()));
    return std::nullopt;
}

QStringList rawStrings(const json::value* value)
{
    QStringList out;
    if (!value || !value->is_array())
        return out;
    // Elements of every type but null go through jsonTextForm, so a list need not hold strings.
    // The text is not trimmed here, so one made only of spaces stays in the list, unlike in
    // firstNonEmpty.
    for (const auto& item : value->get_array())
        if (!item.is_null())
            if (const QString text = jsonTextForm(item); !text.isEmpty())
                out << text;
    return out;
}

QStringList rawNames(const json::value* value)
{
    QStringList out;
    if (!value || !value->is_array())
        return out;
    // An element that is not an object makes if_object return null, which rawAt passes on, so it
    // is skipped like an object without the key.
    for (const auto& item : value->get_array())
        if (const auto* name = rawAt(item.if_object(), "name"); name && !name->is_null())
            if (const QString text = jsonTextForm(*name); !text.isEmpty())
                out << text;
    return out;
}

std::optional<QString> firstNonEmpty(std::initializer_list<const json::value*> candidates)
{
    // Order is priority: a blank candidate does not stop the search. With "  " first and "Sale"
    // second the result is "Sale". Null pointers are allowed, so callers can list lookups that may
    // have found nothing.
    for (const json::value* v : candidates)
        if (v && !v->is_null())
            if (QString text = jsonTextForm(*v).trimmed(); !text.isEmpty())
                return text;
    return std::nullopt;
}

// ---- ad set cards ----

QList<InfoRow> adSetFacts(const AdsEntity& adSet)
{
    // The order of this table is the order of the rows. The labels are read with fromLatin1, so
    // they must stay plain ASCII or Latin-1; the accented labels further down go through fromUtf8
    // instead.
    static const std::pair<const char*, const char*> facts[] = {
        {"daily_budget", "Daily budget"}, {"lifetime_budget", "Lifetime budget"}, {"budget_remaining", "Remaining"},
        {"billing_event", "Billing"},     {"bid_strategy", "Bid strategy"},       {"destination_type", "Destination"}};
    QList<InfoRow> rows;
    for (const auto& [key, label] : facts)
        if (const auto text = adSet.text(key); text && !text->isEmpty())
            rows.append({QString::fromLatin1(label), *text});
    return rows;
}

namespace {

QString gendersText(const json::value* genders)
{
    if (!genders || !genders->is_array())
        return {};
    std::set<qint64> set;
    for (const auto& item : genders->get_array())
        if (const auto v = rawInt(&item))
            set.insert(*v);
    if (set.empty())
        return {};
    const bool men = set.count(1) > 0;
    const bool women = set.count(2) > 0;
    if (men && !women)
        return QStringLiteral("Hombres");
    if (women && !men)
        return QStringLiteral("Mujeres");
    return QStringLiteral("Todos");
}

// Merges the interests of each "flexible_spec" group with those directly under the targeting,
// groups first. A name found in both places keeps its first position, and the comparison is
// case-sensitive.
QString interestsText(const json::object& targeting)
{
    QStringList interests;  // in the order first met, without repeats
    const auto keep = [&](const QString& name) {
        if (!name.isEmpty() && !interests.contains(name))
            interests << name;
    };
    if (const auto* flexible = targeting.if_contains("flexible_spec"); flexible && flexible->is_array())
        for (const auto& group : flexible->get_array())
            for (const QString& name : rawNames(rawAt(group.if_object(), "interests")))
                keep(name);
    for (const QString& name : rawNames(targeting.if_contains("interests")))
        keep(name);
    if (interests.isEmpty())
        return {};
    // The count covers distinct names: with 13 of them the text is the first ten followed by " +3
    // más", and with exactly ten nothing is appended.
    QString text = interests.mid(0, 10).join(QStringLiteral(", "));
    if (interests.size() > 10)
        text += QStringLiteral(" +%1 más").arg(interests.size() - 10);
    return text;
}

} // namespace

QList<InfoRow> adSetTargeting(const AdsEntity& adSet)
{
    QList<InfoRow> rows;
    const json::object* t = rawMap(adSet.raw().if_contains("targeting"));
    if (!t)
        return rows;
    // Empty text is dropped here, so the calls below can pass the result of a missing or mistyped
    // key straight in.
    const auto add = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            rows.append({QString::fromUtf8(label), value});
    };
    const auto min = rawInt(t->if_contains("age_min"));
    const auto max = rawInt(t->if_contains("age_max"));
    // One bound is enough for a row, with "?" in place of the other: a minimum of 18 alone reads
    // "18-?".
    if (min || max)
        add("Edad", (min ? QString::number(*min) : QStringLiteral("?")) + QLatin1Char('-')
                        + (max ? QString::number(*max) : QStringLiteral("?")));
    add("Géneros", gendersText(t->if_contains("genders")));
    if (const json::object* geo = rawMap(t->if_contains("geo_locations"))) {
        QStringList places = rawStrings(geo->if_contains("countries"));
        // Countries and country groups are read as lists of plain values, regions and cities as
        // lists of objects with a "name". Using the wrong reader would give the wrong text or
        // none.
        places << rawStrings(geo->if_contains("country_groups")) << rawNames(geo->if_contains("regions"))
               << rawNames(geo->if_contains("cities"));
        add("Ubicaciones", places.join(QStringLiteral(", ")));
    }
    add("Intereses", interestsText(*t));
    add("Plataformas", rawStrings(t->if_contains("publisher_platforms")).join(QStringLiteral(", ")));
    add("Dispositivos", rawStrings(t->if_contains("device_platforms")).join(QStringLiteral(", ")));
    add("Posiciones", rawStrings(t->if_contains("facebook_positions")).join(QStringLiteral(", ")));
    return rows;
}

QList<DeliveryIssue> adSetDeliveryIssues(const AdsEntity& adSet)
{
    QList<DeliveryIssue> out;
    const auto* list = adSet.raw().if_contains("issues_info");
    if (!list || !list->is_array())
        return out;
    for (const auto& item : list->get_array()) {
        const json::object* issue = rawMap(&item);
        if (!issue)
            continue;
        DeliveryIssue d;
        // The fixed text at the end keeps an issue visible even when both server texts are absent
        // or blank.
        d.summary = firstNonEmpty({issue->if_contains("error_summary"), issue->if_contains("error_message")})
                        .value_or(QStringLiteral("Problema de entrega"));
        // A level that is blank after trimming is stored as an empty text, not as none, so having
        // a value does not mean there is something to show.
        if (const auto* level = issue->if_contains("level"); level && !level->is_null())
            d.level = jsonTextForm(*level).trimmed();
        // A case-insensitive substring test: "HARD_ERROR" counts as an error, "WARNING" does not,
        // and neither does an issue without a level.
        d.error = d.level && d.level->toLower().contains(QLatin1String("error"));
        out.append(d);
    }
    return out;
}

// ---- ad cards ----

CreativeSummary creativeSummary(const json::object& creative)
{
    CreativeSummary out;
    if (creative.empty())
        return out;
    // Three steps down one path: object_story_spec, link_data, call_to_action and then its value.
    // A gap at one level makes the later pointers null, and the rows below then fall back on the
    // creative's own fields.
    const json::object* linkData = rawMap(rawAt(rawMap(creative.if_contains("object_story_spec")), "link_data"));
    const json::object* callToAction = rawMap(rawAt(linkData, "call_to_action"));
    const json::object* callValue = rawMap(rawAt(callToAction, "value"));
    const auto add = [&](const char* label, std::optional<QString> value) {
        if (value)
            out.rows.append({QString::fromUtf8(label), *value});
    };
    // The creative's own field wins over the one in the link data, here and for the text below.
    add("Título", firstNonEmpty({creative.if_contains("title"), rawAt(linkData, "name")}));
    add("Texto", firstNonEmpty({creative.if_contains("body"), rawAt(linkData, "message")}));
    // The caption comes before the button's link, so this row can hold display text and not an
    // address.
    add("Enlace", firstNonEmpty({rawAt(linkData, "link"), rawAt(linkData, "caption"), rawAt(callValue, "link")}));
    add("CTA", firstNonEmpty({rawAt(callToAction, "type")}));
    add("Descripción", firstNonEmpty({rawAt(linkData, "description")}));
    out.imageUrl = firstNonEmpty({creative.if_contains("image_url"), creative.if_contains("thumbnail_url")});
    return out;
}

namespace {

// The text of an attribute value as HTML reads it ("&amp;" is "&"). The
// captured value holds no quote, so it stays one attribute.
QString decodedAttribute(const QString& value)
{
    // The parser does the decoding: "a=1&amp;b=2" goes in as a title and comes back as "a=1&b=2".
    // If no span with a title comes out, the value is returned undecoded.
    html::Fragment fragment = html::Fragment::parse(QStringLiteral("<span title=\"") + value + QStringLiteral("\"></span>"));
    for (const auto& child : fragment.root().children)
        if (const std::string* title = child->isElement("span") ? child->attr("title") : nullptr)
            return QString::fromStdString(*title);
    return value;
}

} // namespace

std::optional<QString> previewAddress(const json::value& preview)
{
    // A preview is either the markup itself or an object with the markup under "body". An object
    // without that key leaves a null pointer, which ends in none.
    const json::value* value = &preview;
    if (const json::object* o = preview.if_object())
        value = o->if_contains("body");
    if (!value || value->is_null())
        return std::nullopt;
    const QString text = jsonTextForm(*value);
    if (text.isEmpty())
        return std::nullopt;
    // Compiled once and shared by later calls. Only a double-quoted, non-empty value matches, and
    // the first match in the text is the one used.
    static const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
    const QRegularExpressionMatch match = src.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return decodedAttribute(match.captured(1));
}

QList<QPair<QString, QString>> previewLinks(const json::object* previews)
{
    QList<QPair<QString, QString>> out;
    if (!previews)
        return out;
    // StrictMode leaves a malformed address invalid, where QUrl's default mode would try to repair
    // it. The check therefore concerns the very text that goes into the row.
    for (const auto& entry : *previews)
        if (const auto address = previewAddress(entry.value()); address && engine::isWebUrl(QUrl(*address, QUrl::StrictMode)))
            out.append({toQString(entry.key()), *address});
    return out;
}

QStringList trackingLines(const json::value* rules)
{
    QStringList lines;
    if (!rules || !rules->is_array())
        return lines;
    for (const auto& item : rules->get_array()) {
        const json::object* rule = item.if_object();
        if (!rule)
            continue;
        QStringList parts;
        // "action.type" is a single key with a dot in its name, not a path into an "action"
        // object. A rule with the type "purchase" and the pixel "12" gives "acción: purchase ·
        // pixel: 12".
        if (const QStringList actions = rawStrings(rule->if_contains("action.type")); !actions.isEmpty())
            parts << QStringLiteral("acción: ") + actions.join(QStringLiteral(", "));
        if (const QStringList pixels = rawStrings(rule->if_contains("fb_pixel")); !pixels.isEmpty())
            parts << QStringLiteral("pixel: ") + pixels.join(QStringLiteral(", "));
        if (!parts.isEmpty())
            lines << parts.join(QStringLiteral(" · "));
    }
    return lines;
}

QList<TrackingGroup> trackingGroups(const json::object& raw)
{
    QList<TrackingGroup> groups;
    // The server's keys, and the headings the page shows for them.
    static constexpr std::pair<const char*, const char*> kinds[] = {
        {"tracking_specs", "Tracking specs"},
        {"conversion_specs", "Conversion specs"},
    };
    for (const auto& [key, heading] : kinds) {
        const json::value* rules = raw.if_contains(key);
        // The count takes in rules that yield no line: three rules of which one names a pixel give
        // a count of 3 and a single line. A group can thus have a count and no lines at all.
        const qsizetype count = rules && rules->is_array() ? qsizetype(rules->get_array().size()) : 0;
        if (count > 0)
            groups.append({QString::fromLatin1(heading), count, trackingLines(rules)});
    }
    return groups;
}

} // namespace qm::ads
