/*
 * Finds the app library's folder, builds module file paths in it and loads modules from a given
 * path, keeping one QLibrary per path.
 */
#include "framework/modules/app_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace qm {

QString appLibraryFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    // The address of a function in this library makes dladdr report the file that holds it, not
    // the program's.
    if (dladdr(reinterpret_cast<const void*>(&appModulePath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

QString appModulePath(const QString& name)
{
#if defined(Q_OS_WIN)
    return QDir(appLibraryFolder()).filePath(name + QStringLiteral(".dll"));
#else
    return QDir(appLibraryFolder()).filePath(name + QStringLiteral(".so"));
#endif
}

QLibrary* loadAppModule(const QString& path, QString* error)
{
    // Never unloaded: what a module made may outlive any caller.
    static auto* loaded = new QHash<QString, QLibrary*>;
    // A reference into the table, so a new QLibrary is stored at once. After a failed load it
    // stays there, and the next call tries it again.
    QLibrary*& module = (*loaded)[path];
    if (!module)
        module = new QLibrary(path);
    if (module->load())
        return module;
    if (error)
        *error = module->errorString();
    return nullptr;
}

} // namespace qm
