#include "shared/web/web_page.h"

#include "framework/modules/app_module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <stdexcept>

// QtGui's setter of the shared OpenGL context (exported by QtGui, not in its
// public headers): what the application object calls when it makes the
// context itself.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace qm::web {

namespace {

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
    return appModulePath(QStringLiteral("webview"));
}

std::unique_ptr<WebPage> createWebPage(QWidget* parent)
{
    // Loaded once and kept: the engine cannot be unloaded while it runs.
    static QmCreateWebPage create = nullptr;
    if (!create) {
        const QString path = webPageModulePath();
        if (!QFileInfo::exists(path))
            throw std::runtime_error("El visor web no está instalado.");
        shareOpenGLContexts();
        QString error;
        QLibrary* module = loadAppModule(path, &error);
        if (!module)
            throw std::runtime_error(("No se pudo cargar el visor web: " + error).toStdString());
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
