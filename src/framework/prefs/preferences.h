#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace qm {

// The key-value preferences store: one JSON object in a file, read once and
// written atomically on every change. A damaged file reads as empty (with a
// debug line) and stays on disk untouched until the next successful write.
// Writes report failure through their result; callers decide what to show.
class Preferences {
public:
    explicit Preferences(QString filePath);

    // The store of the current support folder ("preferences.json"); rebuilt
    // when the folder changes (tests point the folders elsewhere).
    static Preferences& instance();

    QString filePath() const { return path_; }

    bool contains(const QString& key) const { return values_.contains(key); }
    QVariant value(const QString& key) const { return values_.value(key); }
    std::optional<QString> getString(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    QStringList keys() const { return values_.keys(); }

    // Each returns false when the file could not be written; the value in
    // memory is then left as it was, so memory and disk never disagree.
    bool setValue(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    bool clear();

    QString lastError() const { return lastError_; }

    // Reads the file again (another store on the same file may have written).
    void reload();

private:
    bool write(const QVariantMap& next);

    QString path_;
    QVariantMap values_;
    QString lastError_;
};

} // namespace qm
