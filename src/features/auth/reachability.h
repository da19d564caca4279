#pragma once

// The short diagnosis the session check gives when the server cannot be
// reached: does the internet answer at all, does the server's name resolve,
// and does its port accept a connection.

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace qm {

struct ReachabilityDiagnosis {
    bool internetAnswered = false;
    // "net OK" or "sin net", " · ", then the host probe's text.
    QString summary;
};

// GET to a public connectivity-check address through a client of its own (no
// cookies, no headers): true when anything answers, whatever the status.
QCoro::Task<bool> probeInternet(QUrl probeUrl, std::chrono::milliseconds limit);

// Looks up the host's IPv4 and IPv6 addresses at once ("dns FAIL" when either
// lookup fails or both together exceed the limit), then dials the first
// address of each family: "v4=1 v6=0 · v4 OK 3ms" or "... · sin direcciones".
QCoro::Task<QString> probeHost(QString host, quint16 port, std::chrono::milliseconds limit);

// Both probes at the same time; the port is the server address's own (443
// for an https address without one).
QCoro::Task<ReachabilityDiagnosis> diagnoseReachability(QUrl serverBase, QUrl probeUrl,
                                                        std::chrono::milliseconds limit);

} // namespace qm
