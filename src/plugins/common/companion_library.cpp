#include "plugins/common/companion_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace qm::plugins {

namespace {

// This file is compiled into every plugin's library: the address of this
// function lies in the calling plugin's own library.
QString pluginFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&pluginFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

} // namespace

void* companionEntry(const QString& baseName, const char* entry, QString* error)
{
#if defined(Q_OS_WIN)
    const QString file = QStringLiteral("quelmar_%1.dll").arg(baseName);
#else
    const QString file = QStringLiteral("libquelmar_%1.so").arg(baseName);
#endif
    // Loaded once and kept: what it made may live as long as the program.
    static auto* loaded = new QHash<QString, QLibrary*>;
    QLibrary*& library = (*loaded)[baseName];
    if (!library)
        library = new QLibrary(QDir(pluginFolder()).filePath(file));
    if (!library->load()) {
        if (error)
            *error = library->errorString();
        return nullptr;
    }
    void* found = reinterpret_cast<void*>(library->resolve(entry));
    if (!found && error)
        *error = QStringLiteral("%1 has no entry %2").arg(file, QString::fromLatin1(entry));
    return found;
}

} // namespace qm::plugins
