/*
 * Prepares a home folder for a run of the program. programEnvironment() points the process at it
 * and keepSession() stores a cookie jar inside it, so both need the same `home` for the session to
 * be found.
 */
#include "support/program_process.h"

#include "core/cookie_jar.h"

#include <QDir>

namespace qm::test {

QProcessEnvironment programEnvironment(const QString& home, const QString& loggingRules)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    return env;
}

bool keepSession(const QString& home, const QNetworkCookie& session, const QUrl& server, QString* failure)
{
    auto jar = PersistentCookieJar::open(QDir(home).filePath(QStringLiteral("Documents/.cookies")), failure);
    if (!jar)
        return false;
    jar->setCookiesFromUrl({session}, server);
    // Exactly one cookie must be in the jar: none means the session was not taken, and a second
    // one, kept from before, also gives false.
    return jar->cookies().size() == 1;
}

} // namespace qm::test
