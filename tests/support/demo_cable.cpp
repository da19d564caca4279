/*
 * Talks to the demo server's cable endpoint over a WebSocket and keeps each text frame that parses
 * as a JSON object, in order of arrival. The constructor only starts the connection; frames arrive
 * while an event loop runs, which waitFor() provides. The other waits are built on waitFor(), and
 * the closed flag ends them early.
 */
#include "demo_cable.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>

namespace qm::test {

DemoCable::DemoCable(const QUrl& cableUrl, const QNetworkCookie& cookie)
{
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        boost::system::error_code ec;
        const QByteArray utf8 = text.toUtf8();
        auto value = boost::json::parse(boost::json::string_view(utf8.constData(), size_t(utf8.size())), ec);
        if (!ec && value.is_object())
            frames_.push_back(value.get_object());
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] { closed_ = true; });
    QNetworkRequest request(cableUrl);
    QUrl origin = cableUrl;
    origin.setScheme(QStringLiteral("http"));
    origin.setPath({});
    request.setRawHeader("Origin", origin.toString().toUtf8());
    if (!cookie.name().isEmpty())
        request.setRawHeader("Cookie", cookie.name() + '=' + cookie.value());
    socket_.open(request);
}

QString DemoCable::identifier(const QString& channel, const boost::json::object& params)
{
    boost::json::object id{{"channel", channel.toStdString()}};
    // A "channel" key in params would replace the channel set above.
    for (const auto& [key, value] : params)
        id[key] = value;
    return QString::fromStdString(boost::json::serialize(id));
}

void DemoCable::subscribe(const QString& identifier)
{
    const boost::json::object frame{{"command", "subscribe"}, {"identifier", identifier.toStdString()}};
    socket_.sendTextMessage(QString::fromStdString(boost::json::serialize(frame)));
}

std::optional<boost::json::object> DemoCable::waitFor(const Predicate& wanted, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Counts the frames already tested, so each one meets the predicate once per call, however
    // often the loop wakes.
    size_t seen = 0;
    while (true) {
        for (; seen < frames_.size(); ++seen)
            if (wanted(frames_[seen]))
                return frames_[seen];
        // Checked after the scan, so a frame that came just before the close or the time limit is
        // still found.
        if (closed_ || deadline.hasExpired())
            return std::nullopt;
        QEventLoop loop;
        QTimer tick;
        // The constructor's handler was connected earlier and so runs first: the frame is stored
        // before the loop quits.
        QObject::connect(&socket_, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&socket_, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        tick.start(int(qMin<qint64>(200, deadline.remainingTime())));
        loop.exec();
    }
}

std::optional<boost::json::object> DemoCable::waitForType(const QString& type, int timeoutMs)
{
    const std::string wanted = type.toStdString();
    // Frames without a string "type", as channel messages are, are passed over.
    return waitFor([&](const boost::json::object& f) {
        const auto* t = f.if_contains("type");
        return t && t->is_string() && t->get_string() == wanted;
    }, timeoutMs);
}

bool DemoCable::waitForClosed(int timeoutMs)
{
    // The predicate refuses every frame, so the wait ends only at the close or the time limit.
    waitFor([](const boost::json::object&) { return false; }, timeoutMs);
    return closed_;
}

} // namespace qm::test
