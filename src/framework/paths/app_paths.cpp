/*
 * Answers where the app's folders are, from one shared override root or, when that is empty, from
 * the platform.
 */
#include "framework/paths/app_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace qm::paths {
namespace {

QString& overrideRoot()
{
    static QString root;
    return root;
}

QString standard(QStandardPaths::StandardLocation loc, const char* sub)
{
    // The root is read on each call, so a change applies from the next call; paths handed out
    // earlier keep the old place.
    if (!overrideRoot().isEmpty())
        return QDir(overrideRoot()).filePath(QString::fromLatin1(sub));
    return QStandardPaths::writableLocation(loc);
}

} // namespace

QString documents() { return standard(QStandardPaths::DocumentsLocation, "documents"); }
QString support() { return standard(QStandardPaths::AppDataLocation, "support"); }
QString temporary() { return standard(QStandardPaths::TempLocation, "tmp"); }

void setOverrideRoot(const QString& root) { overrideRoot() = root; }

bool ensureFolder(const QString& path)
{
    // mkpath also succeeds when the folder already exists.
    return !path.isEmpty() && QDir().mkpath(path);
}

} // namespace qm::paths
