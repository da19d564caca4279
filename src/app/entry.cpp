/*
 * Converts the C arguments to Qt strings, then connects the host's plugin channels and events
 * before appMain starts the application.
 */
#include "app/entry.h"

#include "app/main.h"
#include "app/plugin_bridge.h"

#include <QStringList>

extern "C" Q_DECL_EXPORT int quelmar_app_main(const QmAppHost* host, int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);
    qm::connectPluginChannels(host);
    qm::connectPluginEvents(host);
    return qm::appMain(args, host);
}
