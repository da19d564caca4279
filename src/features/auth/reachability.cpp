/*
 * Runs two independent probes at once and joins their results into one line of text. The internet
 * probe reduces a request to a yes or no, where an error status still counts as an answer. The
 * host probe resolves both address families on workers, then times a connection to the first
 * address of each. Failures on the way become text or false rather than exceptions where they are
 * foreseen, and every wait is bounded by the caller's limit.
 */
#include "features/auth/reachability.h"

#include "core/api_client.h"
#include "framework/async/socket_connect.h"
#include "framework/async/time_limit.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <netdb.h>
#include <sys/socket.h>

#include <memory>

namespace qm {

namespace {

// The addresses of one family, or none when the lookup failed. A name that
// has addresses of the other family only gives an empty list.
std::optional<QList<QHostAddress>> lookupFamily(const QString& host, int family)
{
    QHostAddress literal;
    // A literal address needs no resolver. "::1" gives one address for AF_INET6 and an empty list
    // for AF_INET, which is not a failure.
    if (literal.setAddress(host)) {
        const bool v4 = literal.protocol() == QAbstractSocket::IPv4Protocol;
        if ((family == AF_INET) == v4)
            return QList<QHostAddress>{literal};
        return QList<QHostAddress>{};
    }
    addrinfo hints{};
    hints.ai_family = family;
    // One socket type keeps getaddrinfo from returning the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = QUrl::toAce(host);
    const int rc = ::getaddrinfo(name.constData(), nullptr, &hints, &found);
    // Here the name is known but has no address of this family. The empty list, unlike nullopt,
    // lets probeHost go on with the other family.
    if (rc == EAI_NODATA || rc == EAI_ADDRFAMILY)
        return QList<QHostAddress>{};
    if (rc != 0)
        return std::nullopt;
    QList<QHostAddress> addresses;
    for (addrinfo* a = found; a; a = a->ai_next) {
        QHostAddress address(a->ai_addr);
        // Duplicates are dropped because the list's size is shown to the user as the v4 or v6
        // count.
        if (!address.isNull() && !addresses.contains(address))
            addresses.append(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

using Lookup = std::optional<QList<QHostAddress>>;

// The parameters are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<QString> dial(QHostAddress address, quint16 port, QString label, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(address, port);
    // A refusal ends the dial at once: its time is the refusal's, not the limit's.
    async::SocketConnect connecting(*socket, limit);
    const bool connected = co_await connecting == async::Connection::Connected;
    const qint64 ms = clock.elapsed();
    // The time is already taken, so closing at once, connected or not, adds nothing to the figure.
    socket->abort();
    co_return label + (connected ? QStringLiteral(" OK ") : QStringLiteral(" FAIL ")) + QString::number(ms) +
        QStringLiteral("ms");
}

} // namespace

QCoro::Task<bool> probeInternet(QUrl probeUrl, std::chrono::milliseconds limit)
{
    ApiClientOptions options;
    options.baseUrl = probeUrl;
    options.timeouts.connect = limit;
    options.timeouts.receive = limit;
    options.defaultHeaders.clear();
    // Owned by this frame, so it outlives the request it carries.
    auto client = std::make_unique<ApiClient>(std::move(options));
    try {
        auto request = client->get(probeUrl.toString());
        co_await request;
        co_return true;
    } catch (const ApiFailure& failure) {
        // A status of 500 and above is still an answer.
        co_return failure.response().has_value() && failure.response()->status > 0;
    } catch (...) {
        // Anything else thrown also counts as no answer, so the caller gets a plain false.
        co_return false;
    }
}

QCoro::Task<QString> probeHost(QString host, quint16 port, std::chrono::milliseconds limit)
{
    // Both lookups start now, each under the same limit: together they
    // never take longer than it.
    auto v4Task = async::onWorkerWithin<Lookup>([host] { return lookupFamily(host, AF_INET); }, limit);
    auto v6Task = async::onWorkerWithin<Lookup>([host] { return lookupFamily(host, AF_INET6); }, limit);
    // There are two layers: the inner optional is empty when lookupFamily failed, the outer one
    // belongs to the time-limited wait. Either being empty ends in the same "dns FAIL".
    const std::optional<Lookup> v4 = co_await v4Task;
    const std::optional<Lookup> v6 = co_await v6Task;
    if (!v4 || !*v4 || !v6 || !*v6)
        co_return QStringLiteral("dns FAIL");

    const QList<QHostAddress>& v4s = **v4;
    const QList<QHostAddress>& v6s = **v6;
    QString text = QStringLiteral("v4=%1 v6=%2 · ").arg(v4s.size()).arg(v6s.size());
    if (v4s.isEmpty() && v6s.isEmpty())
        co_return text + QStringLiteral("sin direcciones");

    // A QCoro task starts running when it is made, so both dials are under way before the first is
    // awaited. The optionals leave out a family without addresses, and awaiting v4 first fixes the
    // order of the text whichever finishes first.
    std::optional<QCoro::Task<QString>> dial4;
    std::optional<QCoro::Task<QString>> dial6;
    if (!v4s.isEmpty())
        dial4.emplace(dial(v4s.first(), port, QStringLiteral("v4"), limit));
    if (!v6s.isEmpty())
        dial6.emplace(dial(v6s.first(), port, QStringLiteral("v6"), limit));
    QStringList results;
    if (dial4) {
        QCoro::Task<QString>& task = *dial4;
        results << co_await task;
    }
    if (dial6) {
        QCoro::Task<QString>& task = *dial6;
        results << co_await task;
    }
    co_return text + results.join(QLatin1Char(' '));
}

QCoro::Task<ReachabilityDiagnosis> diagnoseReachability(QUrl serverBase, QUrl probeUrl,
                                                        std::chrono::milliseconds limit)
{
    // An explicit port wins; otherwise an http address gives 80 and any other scheme 443.
    const quint16 port = static_cast<quint16>(serverBase.port(serverBase.scheme() == QLatin1String("http") ? 80 : 443));
    // Both tasks are made before either is awaited, so the total wait is that of the slower probe,
    // not the sum.
    auto internetTask = probeInternet(probeUrl, limit);
    auto hostTask = probeHost(serverBase.host(), port, limit);
    ReachabilityDiagnosis diagnosis;
    diagnosis.internetAnswered = co_await internetTask;
    const QString hostText = co_await hostTask;
    diagnosis.summary =
        (diagnosis.internetAnswered ? QStringLiteral("net OK") : QStringLiteral("sin net")) + QStringLiteral(" · ") + hostText;
    co_return diagnosis;
}

} // namespace qm
