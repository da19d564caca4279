#pragma once

// Who a chat is: its jid as readable phone text, and its WhatsApp profile
// picture.

#include "framework/state/providers.h"

#include <QString>

#include <optional>

namespace qm {

// The part before "@"; of 10 or 11 digits "+" and the digits; of 12 or more
// "+CC AAA BBB-CCCC" (the country code takes what is left); anything else unchanged.
QString formatJid(const QString& jid);

struct ProfilePictureKey {
    QString jid;
    QString sessionId;

    bool operator==(const ProfilePictureKey&) const = default;
    // The member's name in the family.
    operator QString() const { return sessionId + QLatin1Char('|') + jid; }
};

inline size_t qHash(const ProfilePictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.jid, key.sessionId);
}

// The chat's picture address, fetched once per container; none when the line
// has none or anything fails.
QCoro::Task<std::optional<QString>> fetchProfilePicture(state::Ref ref, ProfilePictureKey key);
inline const state::FutureProviderFamily<std::optional<QString>, ProfilePictureKey> profilePictureProvider{
    QStringLiteral("profilePictureProvider"), &fetchProfilePicture};

} // namespace qm
