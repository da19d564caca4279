#pragma once

// Loopback ports for tests of dialling: one that refuses at once and one that
// never answers.

#include <QHostAddress>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::test {

// A loopback port on which nothing listens: connections are refused at once.
inline quint16 refusedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

// A loopback port that never answers a connection: it listens with a queue of
// one connection, which it fills itself and never accepts, so the kernel
// drops every later connection request and the caller keeps on connecting.
class SilentPort {
public:
    SilentPort()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0
            || ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (filler_ >= 0 && ::connect(filler_, reinterpret_cast<sockaddr*>(&address), size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentPort()
    {
        if (filler_ >= 0)
            ::close(filler_);
        if (listener_ >= 0)
            ::close(listener_);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    // 0 when the port could not be made.
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    quint16 port_ = 0;
};

} // namespace qm::test
