#pragma once

#include <boost/json.hpp>

#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebSocket>

#include <functional>
#include <vector>

namespace qm::test {

// A raw ActionCable connection to the demo server for tests: it opens the socket
// with a session cookie, records every frame it receives, sends subscribe
// commands, and waits (with a time limit) for a frame that a test expects.
class DemoCable {
public:
    DemoCable(const QUrl& cableUrl, const QNetworkCookie& cookie);

    // The identifier text of a subscription, as the client builds it.
    static QString identifier(const QString& channel, const boost::json::object& params = {});
    void subscribe(const QString& identifier);

    using Predicate = std::function<bool(const boost::json::object&)>;
    // The first frame received (from the start, also before this call) that
    // satisfies the predicate, waiting up to the time limit; none when it never came.
    std::optional<boost::json::object> waitFor(const Predicate& wanted, int timeoutMs = 10000);
    std::optional<boost::json::object> waitForType(const QString& type, int timeoutMs = 10000);
    bool waitForClosed(int timeoutMs = 10000);

    const std::vector<boost::json::object>& frames() const { return frames_; }

private:
    QWebSocket socket_;
    std::vector<boost::json::object> frames_;
    bool closed_ = false;
};

} // namespace qm::test
