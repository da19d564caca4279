#pragma once

// Hands a native desktop widget what it needs to reach the server on its
// own: the server's address and the session cookie, over the application's
// channel "telmis/platform". It keeps nothing and reports only whether the
// native side took the call; where nothing answers (this desktop), every call
// yields false. The cookie is a secret: it goes into the call and nowhere
// else (no log line carries it).

#include "framework/state/providers.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QNetworkCookieJar;

namespace qm {

inline constexpr auto kWidgetChannel = "telmis/platform";

class WidgetService {
public:
    WidgetService(QNetworkCookieJar* jar, QUrl serverBase) : jar_(jar), base_(std::move(serverBase)) {}

    // Sends {"baseUrl", "cookie"}; false without a session cookie (no call).
    QCoro::Task<bool> refreshCredentials();
    // Sends {"cookie": null}.
    QCoro::Task<bool> clearCredentials();

    // The cookies the jar would send to the server, "a=1; b=2"; none without any.
    std::optional<QString> sessionCookieHeader() const;

private:
    // The one call on the channel; `secrets` never reach the log.
    QCoro::Task<bool> send(QVariantMap args, QStringList secrets);

    QNetworkCookieJar* jar_;
    QUrl base_;
};

std::shared_ptr<WidgetService> buildWidgetService(state::Ref& ref);

extern const state::Provider<std::shared_ptr<WidgetService>> widgetServiceProvider;

} // namespace qm
