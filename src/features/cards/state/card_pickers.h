#pragma once

// What the label, assignee and project pickers of the card page show: the
// rows that match a search, the line under a cut list, and the workspace's
// client projects. No widgets here.

#include "core/models/project_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {
class ApiClient;
}

namespace qm::cards {

// The most project rows a picker lists; the others are reached by searching.
inline constexpr int kProjectRowLimit = 20;

struct PickerMatches {
    QList<int> shown;   // indexes of the rows listed, in candidate order
    int total = 0;      // every match, listed or not
};

// The candidates whose texts (any of them, lower-cased) contain the search
// text as typed, lower-cased; the first `limit` of them when one is given.
PickerMatches pickerMatches(const QList<QStringList>& texts, const QString& search, std::optional<int> limit = {});
// "Showing 20 of 35 results" when more matched than were listed.
std::optional<QString> pickerLimitText(const PickerMatches& matches);
// Adds `id` to the choice, or takes it out when it is there.
void toggleChoice(QStringList& choice, const QString& id);

// GET "/vexa/projects.json": the projects in the server's order; any status
// but 200 fails with "Failed to load projects".
QCoro::Task<QList<VexaProject>> fetchVexaProjects(ApiClient* api);

} // namespace qm::cards
