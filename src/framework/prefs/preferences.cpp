/*
 * Keeps settings as a map in memory, backed by one JSON object on disk. Reads use only the map and
 * give no value when the key is absent or its type does not fit. Changes build a complete new map
 * and pass it to write, which replaces the file first and the map only after that succeeds, so a
 * failed write leaves the earlier values in force.
 */
#include "framework/prefs/preferences.h"

#include "framework/numbers/saturating.h"

#include "framework/log/log.h"
#include "framework/paths/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <memory>

namespace qm {

Preferences::Preferences(QString filePath)
    : path_(std::move(filePath))
{
    reload();
}

Preferences& Preferences::instance()
{
    static std::unique_ptr<Preferences> store;
    const QString path = QDir(paths::support()).filePath(QStringLiteral("preferences.json"));
    // The path is worked out on each call, so a changed support folder brings a new store. The old
    // one is destroyed then, and references to it must not be kept across such a change.
    if (!store || store->filePath() != path)
        store = std::make_unique<Preferences>(path);
    return *store;
}

void Preferences::reload()
{
    // Cleared before anything can fail, so a missing, unreadable or damaged file reads as no
    // settings rather than leaving old ones.
    values_.clear();
    QFile f(path_);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        log::debug(QStringLiteral("prefs"), QStringLiteral("cannot read %1: %2").arg(path_, f.errorString()));
        return;
    }
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        log::debug(QStringLiteral("prefs"),
                   QStringLiteral("damaged preferences file %1 read as empty: %2")
                       .arg(path_, err.error != QJsonParseError::NoError ? err.errorString() : QStringLiteral("not an object")));
        return;
    }
    values_ = doc.object().toVariantMap();
}

std::optional<QString> Preferences::getString(const QString& key) const
{
    const auto it = values_.constFind(key);
    // The type is checked because toString would also turn a number or a bool into text.
    if (it == values_.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return it->toString();
}

std::optional<qint64> Preferences::getInt(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return std::nullopt;
    bool ok = false;
    const double d = it->toDouble(&ok);
    if (!ok || it->typeId() == QMetaType::QString || it->typeId() == QMetaType::Bool)
        return std::nullopt;
    // A damaged file may hold any number (1e19, 1e300): held at the range's
    // ends, never cast out of it.
    return truncateToInt64(d);
}

std::optional<double> Preferences::getDouble(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd() || it->typeId() == QMetaType::QString || it->typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double d = it->toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<bool> Preferences::getBool(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

std::optional<QStringList> Preferences::getStringList(const QString& key) const
{
    const auto it = values_.constFind(key);
    // A list read from the file arrives as a QVariantList, while one set during this run may still
    // be a QStringList.
    if (it == values_.constEnd() || (it->typeId() != QMetaType::QVariantList && it->typeId() != QMetaType::QStringList))
        return std::nullopt;
    return it->toStringList();
}

bool Preferences::setValue(const QString& key, const QVariant& value)
{
    QVariantMap next = values_;
    next.insert(key, value);
    return write(next);
}

bool Preferences::remove(const QString& key)
{
    // An absent key counts as removed, and the file is not touched.
    if (!values_.contains(key))
        return true;
    QVariantMap next = values_;
    next.remove(key);
    return write(next);
}

bool Preferences::clear()
{
    return write({});
}

bool Preferences::write(const QVariantMap& next)
{
    const QFileInfo info(path_);
    if (!paths::ensureFolder(info.absolutePath())) {
        lastError_ = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure midway
    // leaves the previous file whole.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) {
        lastError_ = f.errorString();
        return false;
    }
    f.write(QJsonDocument(QJsonObject::fromVariantMap(next)).toJson(QJsonDocument::Compact));
    // commit also fails if the write before it did, which is why that result is not tested
    // separately.
    if (!f.commit()) {
        lastError_ = f.errorString();
        return false;
    }
    values_ = next;
    lastError_.clear();
    return true;
}

} // namespace qm
