/*
 * Stateless text rules for listing templates, prefilling the first variable and building the text
 * from the filled fields.
 */
#include "features/cards/state/kapso_template_rules.h"

#include <QStringList>

namespace qm::cards {

QList<KapsoTemplate> matchingTemplates(const QList<KapsoTemplate>& templates, const QString& search)
{
    const QString needle = search.trimmed().toLower();
    QList<KapsoTemplate> out;
    for (const auto& t : templates)
        if (needle.isEmpty() || t.name.toLower().contains(needle))
            out << t;
    return out;
}

std::optional<QString> templatePrefill(const KapsoTemplate& kapsoTemplate, const QString& cardTitle)
{
    const QString title = cardTitle.trimmed();
    if (kapsoTemplate.variables.isEmpty() || title.isEmpty())
        return std::nullopt;
    const QString first = kapsoTemplate.variables.first().toLower();
    // A substring is enough, so "nombre_cliente" and "username" both match.
    if (first.contains(QLatin1String("name")) || first.contains(QLatin1String("nombre"))
        || first.contains(QLatin1String("cliente")))
        return title;
    return std::nullopt;
}

QString templateVariablesText(const QStringList& variables, const QList<QPair<QString, QString>>& values)
{
    QStringList lines;
    for (const QString& name : variables) {
        QString value;
        // The first pair with this name decides, even when its text is blank; a later duplicate is
        // not tried.
        for (const auto& [key, text] : values)
            if (key == name) {
                value = text.trimmed();
                break;
            }
        // Variables nombre, fecha with values fecha=" 5 mayo ", nombre="" give the single line
        // "fecha: 5 mayo".
        if (!value.isEmpty())
            lines << name + QStringLiteral(": ") + value;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace qm::cards
