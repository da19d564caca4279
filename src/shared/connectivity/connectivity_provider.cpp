#include "shared/connectivity/connectivity_provider.h"

namespace qm {

void ConnectivityNotifier::report(const QStringList& kinds)
{
    bool online = false;
    for (const QString& kind : kinds)
        online = online || kind != QLatin1String("none");
    setState(online);
}

} // namespace qm
