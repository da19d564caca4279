/*
 * Picks the server address from four sources in a fixed order and validates it.
 * resolveServerUrlFromProcess gathers the inputs, resolveServerUrl selects the first source that
 * names an address, and checkServerUrl either normalises that address or returns a refusal. The
 * result carries its source in both cases. The host and origin checks are separate helpers for
 * deciding where a request may go.
 */
#include "core/server_url.h"

#include "framework/prefs/preferences.h"

#include <QHostAddress>
#include <QProcessEnvironment>

namespace qm {
namespace {

QString sourceName(ServerUrlSource source)
{
    switch (source) {
    case ServerUrlSource::Argument: return QStringLiteral("--server");
    case ServerUrlSource::Environment: return QString::fromLatin1(kServerUrlEnvironmentVariable);
    case ServerUrlSource::Preferences: return QStringLiteral("the preference \"%1\"").arg(QString::fromLatin1(kServerUrlPreferencesKey));
    case ServerUrlSource::Default: return QStringLiteral("the built-in default");
    }
    return {};
}

// Leaves url unset, which is what makes ok() false.
ServerUrlResolution refused(ServerUrlSource source, const QString& why)
{
    ServerUrlResolution r;
    r.source = source;
    // The two-argument arg fills both places in one pass, so a "%1" or "%2" inside a quoted
    // address stays as it is.
    r.error = QStringLiteral("Server address from %1 refused: %2").arg(sourceName(source), why);
    return r;
}

// Has three outcomes: a value, none with missingValue set (the flag is the last word), or none
// with it clear (no flag at all). The first occurrence of the flag wins.
std::optional<QString> argumentValue(const QStringList& args, bool& missingValue)
{
    missingValue = false;
    const QString flag = QStringLiteral("--server");
    const QString prefixed = flag + QLatin1Char('=');
    for (qsizetype i = 0; i < args.size(); ++i) {
        // "--server=" gives an empty text, not none, so checkServerUrl refuses it and the
        // environment is not consulted.
        if (args[i].startsWith(prefixed))
            return args[i].mid(prefixed.size());
        if (args[i] == flag) {
            // The next word is taken whatever it looks like: in "--server --verbose" the address
            // is "--verbose", later refused as not absolute.
            if (i + 1 < args.size())
                return args[i + 1];
            missingValue = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

bool isLoopbackHost(const QString& host)
{
    // The name needs its own test because QHostAddress parses only numeric addresses and does no
    // lookup.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isSecureOrLoopback(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") || isLoopbackHost(url.host());
}

bool isSameOrigin(const QUrl& url, const QUrl& server)
{
    // Without a usable server address nothing counts as the same origin, not even another empty
    // URL.
    if (!server.isValid() || server.host().isEmpty())
        return false;
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return url.scheme().compare(server.scheme(), Qt::CaseInsensitive) == 0
           && url.host().compare(server.host(), Qt::CaseInsensitive) == 0 && port(url) == port(server);
}

ServerUrlResolution checkServerUrl(const QString& text, ServerUrlSource source)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return refused(source, QStringLiteral("the address is empty"));
    QUrl url(trimmed, QUrl::StrictMode);
    // A bare "example.com" has no scheme, so it parses as a relative address and stops here.
    if (!url.isValid() || url.isRelative())
        return refused(source, QStringLiteral("\"%1\" is not an absolute address").arg(trimmed));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return refused(source, QStringLiteral("\"%1\" must use https").arg(trimmed));
    if (url.host().isEmpty())
        return refused(source, QStringLiteral("\"%1\" has no host").arg(trimmed));
    // This message does not quote the address, which at this point contains the credentials.
    if (!url.userInfo().isEmpty())
        return refused(source, QStringLiteral("the address must not hold a user name or password"));
    if (url.hasQuery() || url.hasFragment())
        return refused(source, QStringLiteral("\"%1\" must not hold a query or fragment").arg(trimmed));
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host()))
        return refused(source,
                       QStringLiteral("\"%1\" uses plain http; only https is allowed, except for loopback hosts "
                                      "(localhost, 127.0.0.0/8, ::1)")
                           .arg(trimmed));
    QString path = url.path();
    // Removes repeated slashes too: "/base//" becomes "/base" and a lone "/" becomes empty, so a
    // path starting with "/" can be appended without doubling it.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setScheme(scheme);
    url.setPath(path);
    ServerUrlResolution r;
    r.url = url;
    r.source = source;
    return r;
}

ServerUrlResolution resolveServerUrl(const QStringList& args, const std::optional<QString>& environment,
                                     const std::optional<QString>& preference)
{
    bool missingValue = false;
    if (const auto arg = argumentValue(args, missingValue))
        return checkServerUrl(*arg, ServerUrlSource::Argument);
    // missingValue is meaningful only after argumentValue has run. A trailing "--server" is
    // refused here even when the environment holds a good address.
    if (missingValue)
        return refused(ServerUrlSource::Argument, QStringLiteral("--server needs an address after it"));
    // A blank variable or preference counts as not set and passes the choice on, whereas a blank
    // argument is an error.
    if (environment && !environment->trimmed().isEmpty())
        return checkServerUrl(*environment, ServerUrlSource::Environment);
    if (preference && !preference->trimmed().isEmpty())
        return checkServerUrl(*preference, ServerUrlSource::Preferences);
    // The built-in address goes through the same check as the others.
    return checkServerUrl(QString::fromLatin1(kDefaultServerUrl), ServerUrlSource::Default);
}

ServerUrlResolution resolveServerUrlFromProcess(const QStringList& args)
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString envName = QString::fromLatin1(kServerUrlEnvironmentVariable);
    // Stays none when the variable is not defined; resolveServerUrl treats that the same as a
    // blank one.
    std::optional<QString> environment;
    if (env.contains(envName))
        environment = env.value(envName);
    const auto preference = Preferences::instance().getString(QString::fromLatin1(kServerUrlPreferencesKey));
    return resolveServerUrl(args, environment, preference);
}

} // namespace qm
