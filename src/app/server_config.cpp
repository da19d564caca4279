/*
 * Holds one server address for the whole process and answers with the built-in default while it is
 * empty.
 */
#include "app/server_config.h"

#include "app/server_url.h"

namespace qm {
namespace {

QUrl& configured()
{
    static QUrl url;
    return url;
}

} // namespace

QUrl serverBaseUrl()
{
    return configured().isEmpty() ? QUrl(QString::fromLatin1(kDefaultServerUrl)) : configured();
}

void setServerBaseUrl(QUrl url)
{
    configured() = std::move(url);
}

} // namespace qm
