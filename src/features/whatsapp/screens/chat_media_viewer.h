#pragma once

// A picture of a chat shown over the whole window (the profile picture, a
// photo of the media page).

#include <QString>
#include <QWidget>

#include <optional>

namespace qm {

void openFullScreenImage(QWidget* from, const QString& url, const std::optional<QString>& caption,
                         const std::optional<QString>& messageId, const std::optional<QString>& mimetype);

} // namespace qm
