/*
 * Keeps sign-in codes and sessions in two in-memory hashes. A code is stored under the trimmed,
 * lower-case address until verify() accepts it, expires it or runs out of attempts. verify() opens
 * no session itself; openSession() is a separate step.
 */
#include "auth.h"

#include <QRandomGenerator>

namespace qm::demo {

Auth::Auth(int codeLifetimeSeconds, Clock clock) : lifetime_(codeLifetimeSeconds), clock_(std::move(clock)) {}

QDateTime Auth::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

QString Auth::issueCode(const QString& email)
{
    const quint32 n = QRandomGenerator::system()->bounded(1000000u);
    // Padding keeps leading zeros: 42 becomes "000042".
    const QString code = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    codes_.insert(key(email), PendingCode{code, now().addSecs(lifetime_), 0});
    return code;
}

Auth::Verdict Auth::verify(const QString& email, const QString& code)
{
    const auto it = codes_.find(key(email));
    if (it == codes_.end())
        return Verdict::NoCode;
    // The expiry instant already counts as expired: with 600 seconds, a code is refused from
    // second 600 on.
    if (now() >= it->expiresAt) {
        codes_.erase(it);
        return Verdict::Expired;
    }
    // Same work for every wrong code, whatever its first differing digit.
    bool same = code.size() == it->code.size();
    for (qsizetype i = 0; i < it->code.size(); ++i)
        same &= i < code.size() && code[i] == it->code[i];
    if (same) {
        codes_.erase(it);
        return Verdict::Accepted;
    }
    // The fifth wrong try still answers Wrong; a sixth finds no entry and gets NoCode.
    if (++it->wrongAttempts >= kMaxAttempts)
        codes_.erase(it);
    return Verdict::Wrong;
}

QString Auth::openSession(const QString& userId)
{
    // Eight 32-bit words make 256 random bits, written as 64 hex digits.
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    const QString id = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    sessions_.insert(id, userId);
    return id;
}

std::optional<QString> Auth::sessionUser(const QString& sessionId) const
{
    if (sessionId.isEmpty())
        return std::nullopt;
    const auto it = sessions_.find(sessionId);
    if (it == sessions_.end())
        return std::nullopt;
    return *it;
}

void Auth::closeSession(const QString& sessionId) { sessions_.remove(sessionId); }

} // namespace qm::demo
