#pragma once

#include "auth.h"
#include "cable.h"
#include "faults.h"
#include "http.h"
#include "state.h"
#include "stream_signer.h"
#include "uploads.h"

#include <QHostAddress>
#include <QHttpServer>
#include <QObject>

#include <memory>

namespace qm::demo {

struct ServerOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 0;
    QByteArray streamKey;          // empty: a random key for this run
    int codeLifetimeSeconds = 600; // one-time sign-in codes
    int pingIntervalMs = 3000;     // ActionCable pings
    bool testControls = false;     // serve the /__test__ controls and their forced answers
};

// The demo workspace server: REST endpoints and ActionCable on one port, all
// answered synchronously on the one thread.
class DemoServer : public QObject {
    Q_OBJECT
public:
    DemoServer(State state, ServerOptions options, QObject* parent = nullptr);
    ~DemoServer() override;

    // Starts listening; returns the port, or 0 when the address can't be bound.
    quint16 listen();
    QString baseUrl() const { return baseUrl_; }

    // Says goodbye on every websocket; finished() follows.
    void shutdown();

    // One request through the router, the access rules and the effects.
    HttpResponse dispatch(const HttpRequest& request);
    // The request handled by its route (no forced answer).
    HttpResponse handle(const HttpRequest& request);

signals:
    void finished();

private:
    void respond(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void applyEffects(const class Context& ctx);

    ServerOptions options_;
    State state_;
    Auth auth_;
    StreamSigner signer_;
    UploadStore uploads_;
    Faults faults_;
    Router router_;
    QString baseUrl_;
    QHttpServer http_;
    std::unique_ptr<CableHub> cable_; // destroyed before the HTTP server owning the sockets
};

} // namespace qm::demo
