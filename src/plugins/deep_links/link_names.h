#pragma once

// Where the running program listens for later starts (socket/link_handover):
// what the plugin needs to know before it loads Qt Network for the socket.

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm::plugins::links {

inline QString userName()
{
    QString name = qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER"));
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("user") : name;
}

// The running program's socket: in the user's private runtime folder where
// the platform has one (nobody else can reach or take that name), else a
// name that holds the user's name.
inline QString socketName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("quelmar-links-") + userName();
#else
    // Qt makes this folder private to the user (mode 0700) or refuses it.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("quelmar-links"));
    return QStringLiteral("quelmar-links-") + userName();
#endif
}

// False when no program can be listening: on this desktop a listening
// program's socket is a file (a bare name lies in the temporary folder). A
// name on Windows is a pipe, which has no file to look at.
inline bool mayBeListening()
{
#if defined(Q_OS_WIN)
    return true;
#else
    const QString name = socketName();
    return QFileInfo::exists(QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name));
#endif
}

// What the plugin's channel asks of the socket side once registered: listen
// for later starts and report their words.
class LinkListener {
public:
    virtual ~LinkListener() = default;
    // False when another running program holds the name.
    virtual bool listen() = 0;

    std::function<void(const QStringList& words)> onArrived;
};

} // namespace qm::plugins::links

// The socket library's entries (libquelmar_deep_links_socket): hands words to
// the running program (see handOver), and a new listener owned by the caller.
extern "C" {
using QmLinksHandOver = bool (*)(const QStringList* words, int timeoutMs);
using QmLinksMakeListener = qm::plugins::links::LinkListener* (*)();
}
