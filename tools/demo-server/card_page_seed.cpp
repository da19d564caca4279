/*
 * Merges a JSON resource into the state: descriptions, page objects and past stays go onto cards
 * found by id, and chat lists are appended. The cards must therefore be in the state before this
 * runs. If the resource can't be read, nothing changes; each run appends stays and lists anew.
 */
#include "card_page_seed.h"

#include "json_util.h"

#include <QFile>

namespace qm::demo {

void applyCardPageSeed(State& s)
{
    const auto seed = readSeedResource(QStringLiteral(":/demo-server/card_page_seed.json"));
    if (!seed)
        return;
    const json::object& root = *seed;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const auto* cards = root.if_contains("cards"); cards && cards->is_object()) {
        for (const auto& [key, value] : cards->get_object()) {
            CardRec* card = s.card(QString::fromUtf8(key.data(), qsizetype(key.size())));
            if (!card || !value.is_object())
                continue;
            const json::object& o = value.get_object();
            if (const auto description = seedOptString(o, "description"))
                card->description = description;
            // Replaces the whole page object, so keys set on it before are dropped.
            if (const auto* page = o.if_contains("page"); page && page->is_object())
                card->page = page->get_object();
            // Earlier stays, newest first in the seed; the stay in the present
            // column starts where the newest one ended.
            std::vector<StayRec> earlier;
            for (const auto& item : seedArray(o, "history")) {
                if (!item.is_object())
                    continue;
                const json::object& h = item.get_object();
                // Inserting at the front turns the seed's order into oldest first. An
                // entered_hours_ago of 48 becomes now minus 172800 seconds.
                earlier.insert(earlier.begin(),
                               StayRec{s.newId(QStringLiteral("s")), seedString(h, "column"), seedString(h, "by"),
                                       now.addSecs(-3600 * seedInt(h, "entered_hours_ago")),
                                       now.addSecs(-3600 * seedInt(h, "exited_hours_ago"))});
            }
            if (!earlier.empty() && !card->stays.empty()) {
                // exitedAt was filled for each earlier stay above, so it can be dereferenced.
                card->stays.back().enteredAt = *earlier.back().exitedAt;
                card->stays.insert(card->stays.begin(), earlier.begin(), earlier.end());
            }
        }
    }
    for (const auto& item : seedArray(root, "chat_lists")) {
        if (!item.is_object())
            continue;
        const json::object& o = item.get_object();
        // The fallback id is drawn even when the seed names one, as arguments are evaluated before
        // the call.
        s.chatLists.push_back(ChatListRec{seedString(o, "id", s.newId(QStringLiteral("cl"))), seedString(o, "workspace_id"),
                                          seedString(o, "name"), seedString(o, "kind", QStringLiteral("static")),
                                          seedStringList(o, "cards"), seedInt(o, "runs_count"), std::nullopt, {}, {}});
    }
}

} // namespace qm::demo
