#include "features/whatsapp/state/chat_live_refresh.h"

#include "core/action_cable_client.h"
#include "core/models/json_writer.h"

#include <boost/json/parse.hpp>

namespace qm {

const state::Provider<std::chrono::milliseconds> chatListRefreshDelayProvider{
    QStringLiteral("chatListRefreshDelayProvider"), [](state::Ref&) { return std::chrono::milliseconds(1500); }};

namespace json = boost::json;

std::optional<QString> chatsChannelSession(const QString& identifier)
{
    const QByteArray utf8 = identifier.toUtf8();
    boost::system::error_code ec;
    const json::value parsed = json::parse(json::string_view(utf8.constData(), std::size_t(utf8.size())), ec);
    const auto* map = ec ? nullptr : parsed.if_object();
    if (!map)
        return std::nullopt;
    const auto* channel = map->if_contains("channel");
    if (!channel || !channel->is_string() || channel->get_string() != kWhatsappChatsChannel)
        return std::nullopt;
    const auto* session = map->if_contains("session_id");
    if (!session || session->is_null())
        return QString();
    if (!session->is_string())
        return std::nullopt;
    return QString::fromUtf8(session->get_string().data(), qsizetype(session->get_string().size()));
}

bool refreshesChatList(const json::value* action)
{
    if (!action || !action->is_string())
        return false;
    const json::string& a = action->get_string();
    return a == "chat_update" || a == "chat_state";
}

ChatListRefresh::ChatListRefresh(ActionCableClient* cable, QSet<QString> sessionIds, Mode mode,
                                 std::chrono::milliseconds delay, std::function<void()> onRefresh)
    : sessionIds_(std::move(sessionIds)), mode_(mode), onRefresh_(std::move(onRefresh))
{
    timer_.setSingleShot(true);
    timer_.setInterval(delay);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A copy: the call may stop this listener (a rebuild), which drops onRefresh_.
        if (const std::function<void()> refresh = onRefresh_)
            refresh();
    });
    if (!cable)
        return;
    for (const QString& id : std::as_const(sessionIds_))
        cable->subscribe(QString::fromLatin1(kWhatsappChatsChannel), json::object{{"session_id", jsonText(id)}});
    messages_ = connect(cable, &ActionCableClient::messageReceived, this,
                        [this](const ActionCableMessage& m) { onMessage(m); });
}

ChatListRefresh::~ChatListRefresh()
{
    stop();
}

void ChatListRefresh::stop()
{
    timer_.stop();
    disconnect(messages_);
    onRefresh_ = nullptr;
}

void ChatListRefresh::onMessage(const ActionCableMessage& message)
{
    if (!onRefresh_)
        return;
    const std::optional<QString> session = chatsChannelSession(message.identifier);
    if (!session || !sessionIds_.contains(*session) || !refreshesChatList(message.message.if_contains("action")))
        return;
    if (mode_ == Mode::Throttle && timer_.isActive())
        return;
    timer_.start();
}

} // namespace qm
