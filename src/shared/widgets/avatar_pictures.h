#pragma once

// The pictures of the people's avatars: fetched with the session's media
// headers (which go to the workspace server's own address only), decoded once
// and kept in memory for the rest of the run, so a list of cards with the same
// assignees asks the server once per picture.

#include <QObject>
#include <QPixmap>
#include <QUrl>

#include <functional>

namespace qm {

// Calls `done` once, while `context` lives, with the picture or a null
// picture when it cannot be had (not a web address, a failed answer, bytes
// that are no picture). A cached picture answers at once; requests for a
// picture on its way share its download.
void loadAvatarPicture(const QUrl& url, QObject* context, std::function<void(QPixmap)> done);

// Forgets the kept pictures (tests; a new session keeps them: they are no secret).
void clearAvatarPictures();

} // namespace qm
