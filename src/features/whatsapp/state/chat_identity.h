#pragma once

// Who a chat is: its jid as readable phone text, and its WhatsApp profile
// picture.

#include "features/whatsapp/state/thread_key.h"
#include "framework/state/providers.h"

#include <QString>

#include <optional>

namespace qm {

// The part before "@"; of 10 or 11 digits "+" and the digits; of 12 or more
// "+CC AAA BBB-CCCC" (the country code takes what is left); anything else unchanged.
QString formatJid(const QString& jid);

// A chat of a line: the picture belongs to the chat's jid on that line.
using ProfilePictureKey = ThreadKey;

// The chat's picture address, fetched once per container; none when the line
// has none or anything fails.
QCoro::Task<std::optional<QString>> fetchProfilePicture(state::Ref ref, ProfilePictureKey key);
extern const state::FutureProviderFamily<std::optional<QString>, ProfilePictureKey> profilePictureProvider;

} // namespace qm
