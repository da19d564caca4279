#include "shared/web/web_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

namespace qm::web {

namespace {

// The folder of the app library itself (the program's data folder), so that
// the module is never looked for where the program happens to be started.
QString appLibraryFolder()
{
#if defined(Q_OS_UNIX)
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&webPageModulePath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data"));
}

} // namespace

QString webPageModulePath()
{
    const QString custom = qEnvironmentVariable("QM_WEBVIEW_MODULE");
    if (!custom.isEmpty())
        return custom;
#if defined(Q_OS_WIN)
    return QDir(appLibraryFolder()).filePath(QStringLiteral("webview.dll"));
#else
    return QDir(appLibraryFolder()).filePath(QStringLiteral("webview.so"));
#endif
}

std::unique_ptr<WebPage> createWebPage(QWidget* parent)
{
    // Loaded once and kept: the engine cannot be unloaded while it runs.
    static QLibrary* module = nullptr;
    static QmCreateWebPage create = nullptr;
    if (!create) {
        const QString path = webPageModulePath();
        if (!QFileInfo::exists(path))
            throw std::runtime_error("El visor web no está instalado.");
        if (!module)
            module = new QLibrary(path);
        if (!module->load())
            throw std::runtime_error(("No se pudo cargar el visor web: " + module->errorString()).toStdString());
        create = reinterpret_cast<QmCreateWebPage>(module->resolve("qm_create_web_page"));
        if (!create)
            throw std::runtime_error("El visor web no está instalado.");
    }
    WebPage* page = create(parent);
    if (!page)
        throw std::runtime_error("El visor web no pudo arrancar.");
    return std::unique_ptr<WebPage>(page);
}

} // namespace qm::web
