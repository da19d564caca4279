/*
 * Turns a board's property definitions and a lead's stored texts into what the attributes panel
 * shows. segmentDriver() finds the property that steers the segment, resolveAttributeSegment()
 * works out the segment from its values, and attributeSections() takes that segment together with
 * the baseline texts to filter and group the properties. Multiselect answers are plain
 * comma-separated text, so splitMultiselect() and joinMultiselect() define their one normal form.
 * Nothing is kept between calls; each function works on its arguments alone, apart from the
 * default date supplied by the header.
 */
#include "features/cards/state/lead_attributes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace qm::cards {

// A namespace-scope const is normally private to its file; the extern declarations in the header
// are what let other files link to these two.
const QDate kAttributeFirstDate{2000, 1, 1};
const QDate kAttributeLastDate{2100, 1, 1};

namespace {

QString trimmedLower(const std::optional<QString>& text)
{
    return text ? text->trimmed().toLower() : QString();
}

} // namespace

QStringList splitMultiselect(const std::optional<QString>& text)
{
    static const QRegularExpression comma(QStringLiteral(R"(\s*,\s*)"));
    QStringList out;
    if (!text)
        return out;
    // " A ,, B" splits into " A", "" and "B"; the trim and the empty check leave A and B. An item
    // can therefore not contain a comma itself.
    for (const QString& piece : text->split(comma)) {
        const QString item = piece.trimmed();
        if (!item.isEmpty())
            out << item;
    }
    return out;
}

QString joinMultiselect(const QStringList& values, const QStringList& options)
{
    QStringList out;
    // Values C, X, A with options A, B, C give "A, C, X": known options first in their own order,
    // then the unknown X, so no stored answer is lost.
    for (const QString& option : options)
        if (values.contains(option) && !out.contains(option))
            out << option;
    for (const QString& value : values)
        if (!options.contains(value) && !out.contains(value))
            out << value;
    return out.join(QStringLiteral(", "));
}

QString baselineValue(const CardProperty& property, const QHash<QString, QString>& stored)
{
    const QString value = stored.value(property.key);
    // Stored "B,A" with options A, B becomes "A, B", so spacing and order alone do not make it
    // differ from a text built by joinMultiselect().
    if (property.kind == QLatin1String("multiselect"))
        return joinMultiselect(splitMultiselect(value), property.options);
    return value;
}

std::optional<QString> resolveAttributeSegment(const std::optional<QString>& effectiveSegmentKey,
                                               const std::optional<QString>& driverBaseline,
                                               const std::optional<QString>& leadSegmentKey,
                                               const std::optional<QString>& driverCurrent)
{
    const QString current = driverCurrent.value_or(QString()).trimmed();
    const QString baseline = driverBaseline.value_or(QString()).trimmed();
    const QString effective = trimmedLower(effectiveSegmentKey);
    // The comparison ignores outer blanks but not case: " Retail " equals "Retail", while "retail"
    // counts as a change. An unchanged field without an effective key goes on to the steps below.
    if (current == baseline && !effective.isEmpty())
        return effective;
    if (const QString typed = current.toLower(); !typed.isEmpty())
        return typed;
    // Reached when the driving field is empty, for instance after the user cleared it.
    if (const QString lead = trimmedLower(leadSegmentKey); !lead.isEmpty())
        return lead;
    return std::nullopt;
}

std::optional<CardProperty> segmentDriver(const QList<CardProperty>& properties)
{
    for (const auto& p : properties)
        if (p.drivesSegment)
            return p;
    return std::nullopt;
}

QList<AttributeSection> attributeSections(const QList<ClientDataGroup>& groups, bool inSaleColumn,
                                          const QList<CardProperty>& properties, bool layoutFlag,
                                          const std::optional<QString>& segment,
                                          const QHash<QString, QString>& baseline)
{
    QList<CardProperty> sorted = properties;
    // A stable sort keeps properties of equal position in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CardProperty& a, const CardProperty& b) { return a.position < b.position; });
    // The pointer returned points into `sorted`, which must not be changed from here on.
    auto find = [&sorted](const QString& key) -> const CardProperty* {
        for (const auto& p : sorted)
            if (p.key == key)
                return &p;
        return nullptr;
    };
    QList<AttributeSection> out;
    QSet<QString> placed;
    if (layoutFlag) {
        for (const auto& group : groups) {
            AttributeSection section{{}, group.name};
            for (const QString& key : group.keys) {
                const CardProperty* p = find(key);
                // Unknown keys are skipped, and a key named by two groups stays with the first.
                if (!p || placed.contains(key))
                    continue;
                placed.insert(key);
                section.properties << *p;
            }
            if (!section.properties.isEmpty())
                out << section;
        }
    }
    // The remaining visible properties by group, in the order groups first occur.
    AttributeSection untitled;
    QList<AttributeSection> grouped;
    for (const auto& p : sorted) {
        // Only properties placed by a client data group are skipped here; with the layout flag off
        // `placed` is empty.
        if (placed.contains(p.key))
            continue;
        const bool hasValue = !baseline.value(p.key).trimmed().isEmpty();
        if (!p.visibleFor(hasValue, inSaleColumn, segment))
            continue;
        std::optional<QString> title = p.group;
        if (!title) {
            if (!layoutFlag) {
                untitled.properties << p;
                continue;
            }
            title = QStringLiteral("Otros datos");
        }
        // Titles are matched within `grouped` only, so a group sharing its name with a client data
        // group still gets its own section.
        auto it = std::find_if(grouped.begin(), grouped.end(), [&](const AttributeSection& s) { return s.title == title; });
        if (it == grouped.end())
            grouped << AttributeSection{{p}, title};
        else
            it->properties << p;
    }
    if (!untitled.properties.isEmpty())
        out << untitled;
    out << grouped;
    return out;
}

Completeness fichaCompleteness(const QList<ClientDataGroup>& groups, const QList<CardProperty>& properties,
                               const QHash<QString, QString>& stored)
{
    Completeness out;
    QSet<QString> counted;
    for (const auto& group : groups)
        for (const QString& key : group.keys) {
            // A key repeated across groups counts once, and a key without a property is not
            // counted at all.
            if (counted.contains(key))
                continue;
            const auto p = std::find_if(properties.begin(), properties.end(),
                                        [&](const CardProperty& x) { return x.key == key; });
            if (p == properties.end())
                continue;
            counted.insert(key);
            ++out.total;
            // With keys a, b, a, x, properties a and b, and only a filled, total is 2, b is
            // missing and filled is 1.
            if (stored.value(key).trimmed().isEmpty())
                out.missingLabels << p->label;
        }
    out.filled = out.total - int(out.missingLabels.size());
    return out;
}

QString missingFieldsText(const QStringList& labels)
{
    if (labels.isEmpty())
        return {};
    QString text = QStringLiteral("Faltan: ") + labels.mid(0, 4).join(QStringLiteral(", "));
    // Five labels list the first four and end in " y 1 más".
    if (labels.size() > 4)
        text += QStringLiteral(" y %1 más").arg(labels.size() - 4);
    return text + QLatin1Char('.');
}

QString attributeDateText(const QDate& day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QDate attributeDatePickerStart(const QString& fieldText, const QDate& today)
{
    QDate day = QDate::fromString(fieldText.trimmed(), Qt::ISODate);
    if (!day.isValid())
        day = today;
    // Today's date is clamped too; a field reading "1987-06-01" opens on 2000-01-01.
    return std::clamp(day, kAttributeFirstDate, kAttributeLastDate);
}

} // namespace qm::cards
