#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace qm {

// The address used when no argument, environment variable or preference
// names one.
inline constexpr const char* kDefaultServerUrl = "https://app.quelmar.example";

// Where the server address came from.
enum class ServerUrlSource { Argument, Environment, Preferences, Default };

inline constexpr const char* kServerUrlEnvironmentVariable = "QUELMAR_SERVER_URL";
inline constexpr const char* kServerUrlPreferencesKey = "server_url";

// The outcome of choosing the server address: the address, or a message
// saying why the chosen one was refused. A refused address never falls back
// to the next source: the user named it, so using another would surprise.
struct ServerUrlResolution {
    std::optional<QUrl> url;
    QString error;
    ServerUrlSource source = ServerUrlSource::Default;

    bool ok() const { return url.has_value(); }
};

// True for "localhost" and the loopback addresses (127.0.0.0/8, ::1).
bool isLoopbackHost(const QString& host);

// True when the address may carry the session: https, or any scheme on a
// loopback host.
bool isSecureOrLoopback(const QUrl& url);

// Same scheme, host (without case) and port (the scheme's default when none
// is given): where the session cookies and the tenant header may go.
bool isSameOrigin(const QUrl& url, const QUrl& server);

// Checks one candidate address: absolute, http or https with a host, no user
// name or password, and https unless the host is loopback. Returns the
// address without a trailing "/", or the message that refuses it.
ServerUrlResolution checkServerUrl(const QString& text, ServerUrlSource source);

// Chooses the address: "--server URL" (or "--server=URL") in `args`, else the
// environment value, else the preference, else the built-in default.
ServerUrlResolution resolveServerUrl(const QStringList& args, const std::optional<QString>& environment,
                                     const std::optional<QString>& preference);

// The same, reading the process environment and the preferences store.
ServerUrlResolution resolveServerUrlFromProcess(const QStringList& args);

} // namespace qm
