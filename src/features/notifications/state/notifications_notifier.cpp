/*
 * Holds the user's notifications: build() fetches them over HTTP, and a cable listener then merges
 * in the ones that arrive live. Changes go through the pure list functions at the top, which take
 * a list and return the changed one, and setValue() publishes the result.
 * countUnreadNotifications() derives the unread count from that same list, so it follows every
 * published change. The listener is connected only after a successful fetch and is dropped on
 * dispose, on a rebuild and in the destructor.
 */
#include "features/notifications/state/notifications_notifier.h"

#include "core/action_cable_provider.h"
#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "features/boards/api/server_answers.h"
#include "features/notifications/state/unread_count_provider.h"
#include "framework/log/log.h"
#include "shared/relative_age.h"

namespace qm {

const state::AsyncNotifierProvider<NotificationsNotifier> notificationsProvider{
    QStringLiteral("notificationsProvider")};

namespace {

const char* const kChannel = "NotificationsChannel";

QString tag()
{
    return QStringLiteral("notifications");
}

// A PATCH without a body: marking read sends nothing but the path.
QCoro::Task<ApiResponse> patchWithoutBody(ApiClient* api, const QString& path)
{
    ApiRequest request;
    request.method = QByteArrayLiteral("PATCH");
    request.url = api->urlFor(path);
    return api->send(std::move(request));
}

} // namespace

// An id that is not in the list leaves it unchanged; a matching entry gets the new time even if it
// was already read.
QList<Notification> markedRead(QList<Notification> list, const QString& id, const QDateTime& now)
{
    for (Notification& n : list)
        if (n.id == id)
            n.readAt = now;
    return list;
}

QList<Notification> markedAllRead(QList<Notification> list, const QDateTime& now)
{
    // Entries already read keep their earlier time.
    for (Notification& n : list)
        if (!n.readAt)
            n.readAt = now;
    return list;
}

// A known id is replaced in place, so an update neither duplicates the entry nor moves it; a new
// id goes to the front, which keeps the newest first.
QList<Notification> withArrived(QList<Notification> list, const Notification& arrived)
{
    for (Notification& n : list) {
        if (n.id == arrived.id) {
            n = arrived;
            return list;
        }
    }
    list.prepend(arrived);
    return list;
}

int unreadIn(const QList<Notification>& list)
{
    return int(std::count_if(list.begin(), list.end(), [](const Notification& n) { return !n.readAt; }));
}

QString notificationTimeAgo(const QDateTime& createdAt, const QDateTime& now)
{
    // When the helper gives no short age, the date stands in as month/day without padding: 7 March
    // becomes "3/7".
    if (const auto age = shortRelativeAge(createdAt.secsTo(now)))
        return *age;
    const QDate date = createdAt.date();
    return QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day());
}

// Watching rather than reading makes the count follow the list; it is 0 while no list is held, as
// during the first load.
int countUnreadNotifications(state::Ref& ref)
{
    const auto list = ref.watch(notificationsProvider);
    const QList<Notification>* held = list.valueOrNull();
    return held ? unreadIn(*held) : 0;
}

// The context object is the receiver of the cable connection, so Qt also cuts the connection when
// the object is destroyed.
NotificationsNotifier::NotificationsNotifier() : context_(std::make_unique<QObject>()) {}

NotificationsNotifier::~NotificationsNotifier()
{
    stopListening();
}

QCoro::Task<QList<Notification>> NotificationsNotifier::build()
{
    static const QString failed = QStringLiteral("Failed to load notifications");
    state::Ref& ref = this->ref();
    // A rebuild (refresh, retry) drops the old listener before it fetches;
    // the fetch that succeeds sets up the one listener again.
    ref.onDispose([this] { stopListening(); });
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(QStringLiteral("/notifications.json"));
    // The provider may have been disposed of during the request; returning here keeps a listener
    // from being connected for it.
    if (!ref.mounted())
        co_return QList<Notification>();
    if (response.status != 200)
        boards::refuse(failed);
    QList<Notification> list = boards::parseRecords<Notification>(boards::listBody(response, failed), "notifications");
    // Comes after parsing, so a refused or unreadable answer leaves no listener behind.
    listenToCable();
    co_return list;
}

void NotificationsNotifier::listenToCable()
{
    ActionCableClient* cable = ref().read(actionCableProvider);
    // The client keeps one subscription per identifier: a second call after
    // a rebuild sends nothing new.
    cable->subscribe(QString::fromLatin1(kChannel));
    // Drops any connection still held, so that one message is not handled twice.
    stopListening();
    messages_ = QObject::connect(cable, &ActionCableClient::messageReceived, context_.get(),
                                 [this](const ActionCableMessage& m) { onMessage(m); });
}

void NotificationsNotifier::stopListening()
{
    // Harmless when nothing is connected: disconnecting an empty connection does nothing.
    QObject::disconnect(messages_);
    messages_ = {};
}

// Empty while nothing is held, so callers can merge into it without checking the state.
QList<Notification> NotificationsNotifier::heldList() const
{
    const QList<Notification>* held = state().valueOrNull();
    return held ? *held : QList<Notification>();
}

void NotificationsNotifier::onMessage(const ActionCableMessage& message)
{
    // The signal also carries other channels' messages. The identifier is more than the bare
    // channel name, hence a search within it and not an equality test.
    if (!mounted() || !message.identifier.contains(QLatin1String(kChannel)))
        return;
    try {
        const Notification arrived = Notification::fromJson(message.message);
        setValue(withArrived(heldList(), arrived));
    } catch (const RecordParseError& e) {
        // One unreadable message is logged and dropped; the held list stays as it was.
        log::debug(tag(), QStringLiteral("unreadable notification: ") + e.message());
    }
}

QCoro::Task<void> NotificationsNotifier::markRead(QString id)
{
    // Taken before the request and tested after it, because the notifier's state may no longer be
    // current when the answer comes.
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await patchWithoutBody(api, apiPath("/notifications/", id, "/mark_read"));
    if (!response.ok())
        boards::refuse(QStringLiteral("No se pudo marcar la notificación como leída"));
    // The list is read after the answer, not before the request, so notifications that arrived
    // meanwhile are kept.
    if (guard)
        setValue(markedRead(heldList(), id, QDateTime::currentDateTime()));
}

QCoro::Task<void> NotificationsNotifier::markAllRead()
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await patchWithoutBody(api, QStringLiteral("/notifications/mark_all_read"));
    if (!response.ok())
        boards::refuse(QStringLiteral("No se pudieron marcar las notificaciones como leídas"));
    // Marks what is held now, using this device's clock for the reading time rather than a value
    // from the response.
    if (guard)
        setValue(markedAllRead(heldList(), QDateTime::currentDateTime()));
}

} // namespace qm
