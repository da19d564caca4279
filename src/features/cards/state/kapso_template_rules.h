#pragma once

// The rules of sending an approved template from the card: which templates
// a search lists, which field starts filled, and the variables text sent.
// No widgets here.

#include "core/models/card_page_records.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qm::cards {

// The templates whose name holds the trimmed search text, any case; all of
// them for an empty search; in the server's order.
QList<KapsoTemplate> matchingTemplates(const QList<KapsoTemplate>& templates, const QString& search);
// The text the first variable starts with: the trimmed card title, when the
// first variable's name speaks of a name or a client ("name", "nombre",
// "cliente") and the title is not blank.
std::optional<QString> templatePrefill(const KapsoTemplate& kapsoTemplate, const QString& cardTitle);
// One "name: value" line per variable whose trimmed value is not empty, in
// the template's order, joined with line feeds.
QString templateVariablesText(const QStringList& variables, const QList<QPair<QString, QString>>& values);

} // namespace qm::cards
