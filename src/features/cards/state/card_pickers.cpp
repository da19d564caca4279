/*
 * Filters and toggles the entries of the card's pickers and loads the projects offered there.
 * pickerMatches yields indexes plus a full count, from which pickerLimitText tells whether the
 * list was cut.
 */
#include "features/cards/state/card_pickers.h"

#include "core/api_client.h"
#include "features/boards/api/server_answers.h"

#include <algorithm>

namespace qm::cards {

PickerMatches pickerMatches(const QList<QStringList>& texts, const QString& search, std::optional<int> limit)
{
    PickerMatches out;
    const QString needle = search.toLower();
    for (int i = 0; i < texts.size(); ++i) {
        // An empty search matches every entry, even one with no texts; otherwise one text
        // containing the search is enough.
        const bool match = needle.isEmpty() || std::any_of(texts[i].begin(), texts[i].end(), [&](const QString& text) {
                               return text.toLower().contains(needle);
                           });
        if (!match)
            continue;
        // Counting goes on past the limit: five matches with a limit of 3 give three indexes and a
        // total of 5, hence "Showing 3 of 5 results".
        ++out.total;
        if (!limit || out.shown.size() < *limit)
            out.shown << i;
    }
    return out;
}

std::optional<QString> pickerLimitText(const PickerMatches& matches)
{
    if (matches.total <= matches.shown.size())
        return std::nullopt;
    return QStringLiteral("Showing %1 of %2 results").arg(matches.shown.size()).arg(matches.total);
}

void toggleChoice(QStringList& choice, const QString& id)
{
    // Removing drops every copy of the id, so a duplicate can't leave it chosen.
    if (choice.contains(id))
        choice.removeAll(id);
    else
        choice << id;
}

QCoro::Task<QList<VexaProject>> fetchVexaProjects(ApiClient* api)
{
    static const QString failed = QStringLiteral("Failed to load projects");
    const ApiResponse response = co_await api->get(QStringLiteral("/vexa/projects.json"));
    if (response.status != 200)
        boards::refuse(failed);
    co_return boards::parseRecords<VexaProject>(boards::listBody(response, failed), "projects");
}

} // namespace qm::cards
