#pragma once

#include "state.h"

#include <QDateTime>

namespace qm::demo {

// The chat whose thread is full of shared things (photos with previews,
// videos, links of every kind, documents; some still downloading), for the
// chat's media page.
inline constexpr const char* kCatalogChatJid = "5730012000003@s.whatsapp.net";
void seedWhatsappCatalog(State& state, const QDateTime& now);

} // namespace qm::demo
