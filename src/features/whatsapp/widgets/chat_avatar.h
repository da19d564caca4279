#pragma once

// A chat's round avatar: its profile picture once the line gives one, its
// name's initials until then (and when there is none).

#include "framework/state/consumer_widget.h"

#include <QString>

#include <optional>

namespace qm {

class UserAvatar;

class ChatAvatar : public state::ConsumerWidget {
    Q_OBJECT
public:
    ChatAvatar(QString sessionId, QString jid, QString name, int size = 40, QWidget* parent = nullptr);

    // The picture address shown (none while it loads, or without one).
    const std::optional<QString>& pictureUrl() const { return shownUrl_; }
    UserAvatar* avatar() const { return avatar_; }
    QSize sizeHint() const override { return {size_, size_}; }

protected:
    void rebuild() override;

private:
    void show(const std::optional<QString>& url);

    QString sessionId_;
    QString jid_;
    QString name_;
    int size_;
    std::optional<QString> shownUrl_;
    UserAvatar* avatar_ = nullptr;
};

} // namespace qm
