#pragma once

// The signed-in user's notifications: the list fetched from the server, kept
// current by the realtime channel "NotificationsChannel", marked read one by
// one or all at once, and the unread count that the shell's badge shows.

#include "core/models/notification.h"
#include "framework/state/providers.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace qm {

class ActionCableClient;
struct ActionCableMessage;

// The list newest first, as the server sends it. `build` fetches it and then
// listens to the realtime channel, which puts each new notification at the
// top (one entry per id: a notification delivered again replaces its entry).
// Marking read changes the held list once the server has accepted it (2xx);
// a refusal leaves the list as it was and fails the operation.
class NotificationsNotifier : public state::AsyncNotifier<QList<Notification>> {
public:
    NotificationsNotifier();
    ~NotificationsNotifier() override;

    QCoro::Task<QList<Notification>> build() override;

    QCoro::Task<void> markRead(QString id);
    QCoro::Task<void> markAllRead();

    // Whether the realtime listener is set up (between a successful fetch and
    // the next rebuild or the end of the container).
    bool listening() const { return bool(messages_); }

private:
    void listenToCable();
    void stopListening();
    void onMessage(const ActionCableMessage& message);
    QList<Notification> heldList() const;

    // Context of the realtime connection: dies with this notifier.
    std::unique_ptr<QObject> context_;
    QMetaObject::Connection messages_;
};

extern const state::AsyncNotifierProvider<NotificationsNotifier> notificationsProvider;

// The list with every entry whose id is `id` read at `now` (others unchanged).
QList<Notification> markedRead(QList<Notification> list, const QString& id, const QDateTime& now);
// The list with every unread entry read at `now`; read entries keep their time.
QList<Notification> markedAllRead(QList<Notification> list, const QDateTime& now);
// The list after a realtime notification: a new id goes first, an id already
// listed replaces that entry where it stands.
QList<Notification> withArrived(QList<Notification> list, const Notification& arrived);
// How many entries are unread.
int unreadIn(const QList<Notification>& list);

// How long ago, for a row: "just now" under a minute (or in the future),
// then "5m", "3h", "6d", and from 7 days on the month and day ("3/14") of
// `createdAt` as parsed.
QString notificationTimeAgo(const QDateTime& createdAt, const QDateTime& now);

} // namespace qm
