/*
 * Pure helpers that turn typed text, sizes, dates and addresses into what the knowledge pages
 * show, send or open. They share no state and can be called in any order.
 */
#include "features/knowledge/state/knowledge_rules.h"

#include <cmath>

namespace qm::knowledge {

QStringList parseTags(const QString& text)
{
    // " a, ,B,a" gives "a", "B", "a"; a blank field gives an empty list.
    QStringList tags;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString tag = piece.trimmed();
        if (!tag.isEmpty())
            tags << tag;
    }
    return tags;
}

QString formatSize(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    // 1535 bytes is just under 1.5 and gives "1 KB", 1536 is exactly 1.5 and gives "2 KB".
    if (bytes < 1024 * 1024)
        return QString::number(qint64(std::round(double(bytes) / 1024.0))) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

QString formatIndexDate(const QDateTime& time)
{
    const QDate d = time.date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

QString indexLine(const KnowledgeEntry& entry)
{
    return QString::number(entry.chunkCount) + QStringLiteral(" fragmentos · indexado ")
           + (entry.indexedAt ? formatIndexDate(*entry.indexedAt) : QStringLiteral("—"));
}

std::optional<QUrl> openableAssetUrl(const std::optional<QString>& publicUrl)
{
    if (!publicUrl)
        return std::nullopt;
    // Trimmed first, because strict parsing refuses stray blanks; it also rejects a malformed
    // address instead of repairing it.
    const QUrl url(publicUrl->trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace qm::knowledge
