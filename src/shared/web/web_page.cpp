#include "shared/web/web_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <stdexcept>

#if defined(Q_OS_UNIX)
#include <dlfcn.h>
#endif

// QtGui's setter of the shared OpenGL context (exported by QtGui, not in its
// public headers): what the application object calls when it makes the
// context itself.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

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

// The web engine draws into OpenGL contexts shared with the application's
// and must find the shared one when it loads. The application object would
// make it at start-up (Qt::AA_ShareOpenGLContexts set before it), which loads
// the GL driver before the first window; it is made here instead, as the
// application object makes it, the first time a page is made.
void shareOpenGLContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    (void)context->create();
    qt_gl_set_global_share_context(context);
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
        if (!module) {
            shareOpenGLContexts();
            module = new QLibrary(path);
        }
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
