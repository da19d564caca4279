#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace qm::demo {

// One-time sign-in codes and the sessions they open. Codes and session ids come
// from the system's random source; a session id is the value of an HttpOnly cookie.
class Auth {
public:
    static constexpr const char* kCookieName = "_quelmar_session";
    static constexpr int kMaxAttempts = 5;

    using Clock = std::function<QDateTime()>;
    explicit Auth(int codeLifetimeSeconds = 600, Clock clock = {});

    // A fresh six-digit code for the (known) e-mail address; it replaces any earlier one.
    QString issueCode(const QString& email);

    enum class Verdict { Accepted, Wrong, Expired, NoCode };
    // Checks a code. A wrong code uses up one attempt; the fifth wrong attempt ends
    // the code, as does its expiry, and an accepted code can't be used again.
    Verdict verify(const QString& email, const QString& code);

    QString openSession(const QString& userId);
    std::optional<QString> sessionUser(const QString& sessionId) const; // the user id
    void closeSession(const QString& sessionId);

private:
    struct PendingCode {
        QString code;
        QDateTime expiresAt;
        int wrongAttempts = 0;
    };
    QDateTime now() const;
    static QString key(const QString& email) { return email.trimmed().toLower(); }

    int lifetime_;
    Clock clock_;
    QHash<QString, PendingCode> codes_;
    QHash<QString, QString> sessions_; // session id -> user id
};

} // namespace qm::demo
