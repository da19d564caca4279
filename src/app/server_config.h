#pragma once

#include <QUrl>

namespace qm {

// The workspace server's base address for this process. Until it is set it
// is the built-in default (see server_url.h for how start-up chooses it).
QUrl serverBaseUrl();
void setServerBaseUrl(QUrl url);

} // namespace qm
