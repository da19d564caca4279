#pragma once

// "/chat_lists/:id": one broadcast list: its name and kind, its bulk sends,
// and its members (a static list, with "Añadir chats" and a remove button
// per member) or a read-only preview of the chats a send reaches. Its menu
// edits or deletes the list; "Iniciar envío" starts a bulk send and opens it.

#include "core/models/broadcast_records.h"
#include "features/broadcast/screens/broadcast_page.h"

#include <QList>
#include <QPointer>

#include <functional>

#include <QPushButton>
class QScrollArea;
class QToolButton;

namespace qm::ui {
class PageFrame;
class ProgressCircle;
} // namespace qm::ui

namespace qm::broadcast {

class ContactList;
class TileRow;

class ChatListDetailScreen : public BroadcastPage {
    Q_OBJECT
public:
    ChatListDetailScreen(QString listId, std::function<void(const QString&)> openLocation, QWidget* parent = nullptr);

    const QString& listId() const { return listId_; }
    QToolButton* menuButton() const { return menu_; }
    QPushButton* sendButton() const { return send_; }
    QPushButton* addChatsButton() const { return addChats_; }
    QList<TileRow*> runTiles() const;
    // The members or the preview; none while the list has none.
    ContactList* contacts() const;
    // The members' heading ("Miembros" or "Vista previa").
    QString membersHeading() const { return membersHeading_; }

    QCoro::Task<void> editList();
    QCoro::Task<void> deleteList();
    QCoro::Task<void> removeMember(ChatListMember member);
    QCoro::Task<void> openAddChatsFlow();
    QCoro::Task<void> startSend();
    void refresh() override;

protected:
    void rebuild() override;

private:
    QWidget* buildBody(const ChatListDetail& detail);
    void showMenu();

    QString listId_;
    std::function<void(const QString&)> openLocation_;
    std::optional<ChatListDetail> shown_;
    QPointer<QPushButton> addChats_;
    QString membersHeading_;
    QToolButton* menu_;
    QPushButton* send_;
};

} // namespace qm::broadcast
