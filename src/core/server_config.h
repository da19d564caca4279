#pragma once

#include <QUrl>

namespace qm {

// The workspace server's base address, one per process. The HTTP client sets it
// at start-up; records read it to make relative media addresses absolute.
// Read and written on the user-interface thread (guarded anyway).
QUrl serverBaseUrl();
void setServerBaseUrl(const QUrl& url);

} // namespace qm
