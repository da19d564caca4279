#pragma once

// The user's personal API tokens: the list, and the create and revoke
// requests of the tokens page. A token record never holds the secret text:
// that exists only in the answer to a create, handed straight to the page.

#include "framework/state/providers.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

class ApiClient;

struct ApiToken {
    QString id;                            // a number's decimal text when sent as one
    QString name;                          // "" when missing or null
    std::optional<QDateTime> lastUsedAt;   // none when missing, null or unreadable
    std::optional<QDateTime> revokedAt;

    bool revoked() const { return revokedAt.has_value(); }
    static ApiToken fromJson(const boost::json::object& map);
    friend bool operator==(const ApiToken&, const ApiToken&) = default;
};

// Status 200: the answer's "tokens" (none or null: empty); any other status:
// empty. A failed request or a body of another shape is the provider's error.
QCoro::Task<QList<ApiToken>> fetchApiTokens(state::Ref ref);

extern const state::FutureProvider<QList<ApiToken>> apiTokensProvider;

// A secret text that stays out of logs and debug prints: it has no text form
// of its own, only reveal().
class SecretText {
public:
    explicit SecretText(QString text) : text_(std::move(text)) {}
    const QString& reveal() const { return text_; }

private:
    QString text_;
};

// Creates a token named `name`: the token text when the server returned one,
// none when its answer holds none. A refusal (not 2xx) fails with the
// server's reason; so do a body that is not an object and a "token" that is
// not a text.
QCoro::Task<std::optional<SecretText>> createApiToken(ApiClient* api, QString name);
// Revokes the token; a refusal (not 2xx) fails with the server's reason.
QCoro::Task<void> revokeApiToken(ApiClient* api, QString id);

} // namespace qm
