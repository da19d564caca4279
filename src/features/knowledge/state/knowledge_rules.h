#pragma once

// What the knowledge pages show and send: the tags typed in one field, file
// sizes, an entry's indexing line, and which attachment addresses may open.

#include "core/models/knowledge_records.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qm::knowledge {

// The pieces between commas, trimmed, without the empty ones; order, case
// and repeats kept.
QStringList parseTags(const QString& text);

// "1023 B", "2 KB" (whole kilobytes, a half rounding up), "1.5 MB".
QString formatSize(qint64 bytes);

// The date of a time as the server wrote it (its own zone, not the local
// one): "2024-03-07".
QString formatIndexDate(const QDateTime& time);

// "3 fragmentos · indexado 2024-03-07", with "—" for an entry never indexed.
QString indexLine(const KnowledgeEntry& entry);

// The address an attachment opens at, when it is an http or https address
// with a host; none for anything else (a file path, a script address).
std::optional<QUrl> openableAssetUrl(const std::optional<QString>& publicUrl);

} // namespace qm::knowledge
