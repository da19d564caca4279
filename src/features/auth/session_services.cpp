#include "features/auth/session_services.h"

namespace qm {

namespace {
QCoro::Task<> nothingToAwait() { co_return; }
} // namespace

SessionServices defaultSessionServices()
{
    SessionServices services;
    services.primeMediaHeaders = &nothingToAwait;
    services.resetMediaHeaders = [] {};
    services.clearMediaHeadersSnapshot = [] {};
    services.refreshWidgetCredentials = [] {};
    services.clearWidgetCredentials = &nothingToAwait;
    services.unregisterPush = &nothingToAwait;
    return services;
}

SessionCheckSettings defaultSessionCheckSettings()
{
    SessionCheckSettings settings;
    const QString fromEnvironment = qEnvironmentVariable(kInternetProbeUrlEnvironmentVariable).trimmed();
    const QUrl candidate(fromEnvironment);
    settings.internetProbeUrl = !fromEnvironment.isEmpty() && candidate.isValid()
                                        && (candidate.scheme() == QLatin1String("https")
                                            || candidate.scheme() == QLatin1String("http"))
                                    ? candidate
                                    : QUrl(QString::fromLatin1(kDefaultInternetProbeUrl));
    return settings;
}

} // namespace qm
