#pragma once

// "/chats/info/<jid>?session=&name=&phone=": the contact or group page of one
// chat: picture, name, number with copy and call, the entry to what was
// shared in the chat, the chat's line and the user's own mute switch for it.

#include "framework/state/consumer_widget.h"

#include <QCheckBox>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace qm::ui {
class PageFrame;
}

namespace qm {

class ChatAvatar;

class ChatInfoScreen : public state::ConsumerWidget {
    Q_OBJECT
public:
    ChatInfoScreen(QString sessionId, QString jid, QString displayName, std::optional<QString> phone = std::nullopt,
                   QWidget* parent = nullptr);

    // The number shown, or none.
    const std::optional<QString>& phone() const { return phone_; }

    ui::PageFrame* frame() const { return frame_; }
    ChatAvatar* avatar() const { return avatar_; }
    QLabel* numberLine() const { return number_; }
    QWidget* actions() const { return actions_; }
    QWidget* lineEntry() const { return lineEntry_; }
    QCheckBox* muteSwitch() const { return mute_; }
    QWidget* notificationsHint() const { return hint_; }

    void copyNumber();
    QCoro::Task<void> call();
    void openMedia();
    void openPicture();

protected:
    void rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString sessionId_;
    QString jid_;
    QString displayName_;
    std::optional<QString> phone_;

    ui::PageFrame* frame_;
    ChatAvatar* avatar_;
    QLabel* number_ = nullptr;
    QWidget* actions_ = nullptr;
    QVBoxLayout* lineBox_;
    QPointer<QWidget> lineEntry_;
    QPointer<QCheckBox> mute_;
    QPointer<QWidget> hint_;
    QString lineShown_;
};

} // namespace qm
