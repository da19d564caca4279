/*
 * Extends the seeded state with board attribute layouts, projects, card page details and calendar
 * links from a JSON resource. Boards and cards are found by id and unknown ones are skipped, so
 * their records must exist first. Projects from the resource go in before generated ones fill up
 * the first workspace, and page keys are merged before relative demo starts become timestamps. If
 * the resource can't be read, nothing is added, not even the generated projects.
 */
#include "card_sections_seed.h"

#include "json_util.h"

#include <QFile>

#include <algorithm>

namespace qm::demo {

namespace {

// The position passed in counts only when the seed gives none, and a missing label falls back to
// the key.
CardPropertyRec propertyFrom(const json::object& p, qint64 position)
{
    CardPropertyRec prop;
    prop.key = seedString(p, "key");
    prop.label = seedString(p, "label", prop.key);
    prop.kind = seedString(p, "kind", QStringLiteral("text"));
    prop.options = seedStringList(p, "options");
    prop.position = seedInt(p, "position", position);
    prop.group = seedOptString(p, "group");
    prop.mandatory = seedBool(p, "mandatory");
    prop.segmentKeys = seedStringList(p, "segment_keys");
    prop.onlyInSale = seedBool(p, "only_in_sale");
    prop.drivesSegment = seedBool(p, "drives_segment");
    return prop;
}

// Adds to what the board holds: lists are appended, and the two switches keep their value unless
// the seed names them.
void applyBoard(BoardRec& board, const json::object& o)
{
    if (o.contains("enable_vexa_projects"))
        board.enableVexaProjects = seedBool(o, "enable_vexa_projects");
    board.cardRedesign = seedBool(o, "card_redesign", board.cardRedesign);
    // The seed's properties follow the board's own ones.
    auto position = qint64(board.cardProperties.size());
    // With three properties on the board the first seeded one gets position 3, the next 4. One
    // with a position of its own still uses up a number.
    for (const auto& item : seedArray(o, "card_properties"))
        if (item.is_object())
            board.cardProperties.push_back(propertyFrom(item.get_object(), position++));
    for (const auto& item : seedArray(o, "client_data_groups"))
        if (item.is_object())
            board.clientDataGroups.emplace_back(seedString(item.get_object(), "name"),
                                                seedStringList(item.get_object(), "keys"));
    board.readOnlyKeys += seedStringList(o, "read_only_keys");
}

// A seeded demo's start is given relative to today ("start_in_days" and the
// local "start_time"), so the calendar always has demos around the current week.
void placeDemos(json::object& page, const QDateTime& now)
{
    auto* demos = page.if_contains("demos");
    if (!demos || !demos->is_array())
        return;
    for (auto& item : demos->get_array()) {
        json::object* d = item.if_object();
        // A demo with a fixed start is left alone. Erasing the relative keys below also makes a
        // second pass skip a demo already placed.
        if (!d || !d->contains("start_in_days"))
            continue;
        // Days are counted from the local date, which can differ from the UTC date around
        // midnight.
        const QDate day = now.toLocalTime().date().addDays(seedInt(*d, "start_in_days"));
        const QTime time = QTime::fromString(seedString(*d, "start_time", QStringLiteral("10:00")), QStringLiteral("HH:mm"));
        const QDateTime start(day, time.isValid() ? time : QTime(10, 0));
        (*d)["start_at"] = js(isoTime(start.toUTC()));
        d->erase("start_in_days");
        d->erase("start_time");
    }
}

} // namespace

void applyCardSectionsSeed(State& s)
{
    const auto seed = readSeedResource(QStringLiteral(":/demo-server/card_sections_seed.json"));
    if (!seed)
        return;
    const json::object& root = *seed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const auto* boards = root.if_contains("boards"); boards && boards->is_object())
        for (const auto& [key, value] : boards->get_object())
            if (BoardRec* board = s.board(QString::fromUtf8(key.data(), qsizetype(key.size()))); board && value.is_object())
                applyBoard(*board, value.get_object());
    for (const auto& item : seedArray(root, "projects"))
        if (item.is_object()) {
            const json::object& o = item.get_object();
            s.projects.push_back(ProjectRec{seedString(o, "id", s.newId(QStringLiteral("p"))), seedString(o, "workspace_id"),
                                            seedString(o, "name"), seedOptString(o, "city"), std::nullopt, {}});
        }
    // Enough projects in the first workspace for the projects list to page.
    static const char* const cities[] = {"Bogotá", "Medellín", "Cali", "Barranquilla"};
    // The count is taken afresh before each round, so the loop ends at 60 whatever the seed
    // brought: after 4 seeded ones, n runs from 1 to 56.
    for (int n = 1; std::count_if(s.projects.begin(), s.projects.end(), [](const ProjectRec& p) {
                        return p.workspaceId == QLatin1String("w1");
                    }) < 60;
         ++n) {
        ProjectRec p{QStringLiteral("pv%1").arg(n), QStringLiteral("w1"),
                     QStringLiteral("Proyecto %1").arg(n, 2, 10, QLatin1Char('0')), std::nullopt, std::nullopt, {}};
        // Every third project has no city and every odd one no nit: n = 4 gets the first city and
        // 900100004-4, n = 3 gets neither.
        if (n % 3 != 0)
            p.city = QString::fromUtf8(cities[n % 4]);
        if (n % 2 == 0)
            p.nit = QStringLiteral("900%1-%2").arg(100000 + n).arg(n % 10);
        s.projects.push_back(std::move(p));
    }
    if (const auto* cards = root.if_contains("cards"); cards && cards->is_object())
        for (const auto& [key, value] : cards->get_object()) {
            CardRec* card = s.card(QString::fromUtf8(key.data(), qsizetype(key.size())));
            if (!card || !value.is_object())
                continue;
            const json::object& o = value.get_object();
            card->projectIds += seedStringList(o, "projects");
            // Merged key by key, so page keys the seed doesn't name stay.
            if (const auto* page = o.if_contains("page"); page && page->is_object())
                for (const auto& [field, v] : page->get_object())
                    card->page[field] = v;
            // Runs on the merged page, so demos that were already on the card are placed as well.
            placeDemos(card->page, now);
        }
    // A link already held under the same key is replaced.
    if (const auto* links = root.if_contains("calendar_links"); links && links->is_object())
        for (const auto& [key, value] : links->get_object())
            if (value.is_object())
                s.calendarLinks[QString::fromUtf8(key.data(), qsizetype(key.size()))] = CalendarLinkRec{
                    seedString(value.get_object(), "google_email"),
                    now.addDays(-seedInt(value.get_object(), "connected_days_ago"))};
}

} // namespace qm::demo
