#pragma once

// The rules of a lead's attributes: which of the board's properties the card
// page shows and in which sections, the text form of multi-valued answers,
// the segment that decides the visible properties, and how complete the
// lead's record is. No widgets here.

#include "core/models/board_records.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::cards {

// A section of the attributes panel: its properties in display order, and
// its title (none for the untitled first section).
struct AttributeSection {
    QList<CardProperty> properties;
    std::optional<QString> title;
};

struct Completeness {
    int filled = 0;
    QStringList missingLabels;
    int total = 0;
};

// The items of a stored multiselect text: split at commas (with the blanks
// around them), each trimmed, empty ones dropped.
QStringList splitMultiselect(const std::optional<QString>& text);
// The options among `values` in the options' order, then the other values in
// their own order, each once, joined with ", ".
QString joinMultiselect(const QStringList& values, const QStringList& options);

// The stored value of a property as the panel starts from it (a multiselect
// normalised through split and join); the empty text when none is stored.
QString baselineValue(const CardProperty& property, const QHash<QString, QString>& stored);

// The segment the visible properties follow: the server's effective key
// until the driving field differs from its baseline, then the field's value,
// else the lead segment key; each trimmed and lower-cased.
std::optional<QString> resolveAttributeSegment(const std::optional<QString>& effectiveSegmentKey,
                                               const std::optional<QString>& driverBaseline,
                                               const std::optional<QString>& leadSegmentKey,
                                               const std::optional<QString>& driverCurrent);

// The first property whose value drives the segment; none when no property does.
std::optional<CardProperty> segmentDriver(const QList<CardProperty>& properties);

// The sections shown. With the layout flag the client data groups come first
// (their properties shown whatever the visibility rule says), then the other
// visible properties by group, ungrouped ones under "Otros datos"; without it
// the ungrouped ones form an untitled first section.
QList<AttributeSection> attributeSections(const QList<ClientDataGroup>& groups, bool inSaleColumn,
                                          const QList<CardProperty>& properties, bool layoutFlag,
                                          const std::optional<QString>& segment,
                                          const QHash<QString, QString>& baseline);

// How many of the keys named by the client data groups have a stored value.
Completeness fichaCompleteness(const QList<ClientDataGroup>& groups, const QList<CardProperty>& properties,
                               const QHash<QString, QString>& stored);

// "Faltan: A, B, C, D y 2 más."; the empty text for no labels.
QString missingFieldsText(const QStringList& labels);

// "2024-03-05"; the date field's text for a picked day.
QString attributeDateText(const QDate& day);
// The day a date attribute's picker opens on: the field's date when it reads
// as one (held within 1 January 2000 to 1 January 2100), else today.
QDate attributeDatePickerStart(const QString& fieldText, const QDate& today = QDate::currentDate());
extern const QDate kAttributeFirstDate;
extern const QDate kAttributeLastDate;

} // namespace qm::cards
