#pragma once

// One running program per user: the first start listens on a local socket
// named for the user; a later start hands its launch words to it over that
// socket and ends, and the running program follows the link. On Qt Network,
// in a library of its own that the deep-links plugin loads when it needs the
// socket: the program starts without Qt Network.

#include "plugins/deep_links/link_names.h"

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace qm::plugins::links {

// Sends the words to the running program of this user; true when it took
// them (it answers once it has them), false when none runs or it did not
// answer within the time limit.
bool handOver(const QStringList& words, int timeoutMs = 3000);

// The first start's end of the socket; it reports every later start's words.
class LinkServer : public QObject {
    Q_OBJECT

public:
    explicit LinkServer(QObject* parent = nullptr);
    ~LinkServer() override;

    // Listens, taking over a name left by a program that ended without
    // closing it; false when another running program holds it.
    bool listen();
    bool isListening() const;

signals:
    void arrived(const QStringList& words);

private:
    void accept();

    QLocalServer* server_;
};

} // namespace qm::plugins::links
