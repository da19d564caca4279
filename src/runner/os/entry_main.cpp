// The program's main() on this desktop: makes the Qt application, hands the
// command line to the layer and runs the runner's wWinMain.
#include "runner/os/win32_layer.h"
#include "runner/resource.h"

#include <QApplication>
#include <QEvent>

int main(int argc, char** argv)
{
    qm::os::setCommandLineFromArguments(argc, argv);
    int exitCode = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Quelmar"));
        QApplication::setOrganizationName(QStringLiteral("Quelmar"));
        QApplication::setQuitOnLastWindowClosed(false);
        // The program's resources, as the resource script gives them on Windows.
        qm::os::registerIconResource(IDI_APP_ICON, QStringLiteral(":/runner/resources/app_icon.ico"));
        exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
        // Widgets released at the end of the run are deleted before Qt ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return exitCode;
}
