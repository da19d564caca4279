#pragma once

// The thread the chat list shows in its right pane.

#include <QString>
#include <QWidget>

#include <optional>

namespace qm {

QWidget* makeChatThreadPane(const QString& jid, const std::optional<QString>& sessionId, QWidget* parent);

} // namespace qm
