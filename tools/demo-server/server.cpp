/*
 * Serves the demo workspace over HTTP and websockets on one port. A request outside the websocket
 * path goes from respond through dispatch to handle, which finds the route, settles the user and
 * workspace, and runs the handler on the shared State. The handler leaves its announcements in the
 * Context, and applyEffects passes them to the websocket hub only after the handler has returned
 * normally. If it throws, a request other than GET gets the earlier State back. State is used
 * without locks, so all of this relies on running in one thread.
 */
#include "server.h"

#include "console.h"
#include "context.h"
#include "endpoints/endpoints.h"
#include "records_json.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <exception>

namespace qm::demo {

namespace {

// handle compares this name with GET to decide whether to copy the state, so the spelling matters
// beyond routing. HEAD and OPTIONS count as changing requests there.
QString methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    default: return QStringLiteral("OTHER");
    }
}

// Picks the first workspace, in stored order, where the user has a role. An empty role means no
// membership, so null means the user belongs to no workspace.
const WorkspaceRec* defaultWorkspace(const State& state, const QString& userId)
{
    for (const auto& ws : state.workspaces)
        if (!state.workspaceRole(ws, userId).isEmpty())
            return &ws;
    return nullptr;
}

} // namespace

// Members are initialised in the order the class declares them. options is copied into options_,
// not moved, so the later initialisers can still read it.
DemoServer::DemoServer(State state, ServerOptions options, QObject* parent)
    : QObject(parent),
      options_(options),
      state_(std::move(state)),
      auth_(options.codeLifetimeSeconds),
      signer_(options.streamKey.isEmpty() ? StreamSigner::randomKey() : options.streamKey)
{
    addSessionEndpoints(router_);
    addBoardEndpoints(router_);
    addMemberEndpoints(router_);
    addLabelEndpoints(router_);
    addWhatsappEndpoints(router_);
    addWhatsappChatEndpoints(router_);
    addWhatsappCatalogEndpoints(router_);
    addWhatsappThreadEndpoints(router_);
    addWhatsappPairingEndpoints(router_);
    addWhatsappMediaEndpoints(router_);
    addColumnEndpoints(router_);
    addCardEndpoints(router_);
    addCardPageEndpoints(router_);
    addProjectEndpoints(router_);
    addFilterEndpoints(router_);
    addNotificationEndpoints(router_);
    addUploadEndpoints(router_);
    addKnowledgeEndpoints(router_);
    addMailEndpoints(router_);
    addSettingsEndpoints(router_);
    addSalesEndpoints(router_);
    addAdsEndpoints(router_);
    addCalendarEndpoints(router_);
    addBroadcastEndpoints(router_);
    addEngineeringEndpoints(router_);
    // The same option gates the fault lookup in dispatch and ctx.faults in handle, so the three
    // conditions have to stay in step.
    if (options_.testControls)
        addTestControlEndpoints(router_);

    cable_ = std::make_unique<CableHub>(auth_, state_, signer_, options_.pingIntervalMs);
    connect(cable_.get(), &CableHub::allClosed, this, &DemoServer::finished);

    // The websocket upgrade is served only through a matching route whose
    // handler writes nothing; a plain GET of the same path gets an answer.
    http_.route(QStringLiteral("/cable"), [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0)
            responder.write(toBytes(json::object{{"error", "Upgrade to a websocket"}}), "application/json",
                            QHttpServerResponder::StatusCode(426));
    });
    // Several sockets may be waiting when the signal is handled, so the loop takes all that are
    // pending.
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (http_.hasPendingWebSocketConnections())
            cable_->accept(http_.nextPendingWebSocketConnection());
    });
    // Paths without a route in http_ end up here, so router_ decides on paths, methods and 404
    // answers for the REST endpoints.
    http_.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        respond(request, std::move(responder));
    });
}

DemoServer::~DemoServer() = default;

// Port 0 in the options lets the system choose one, so the base URL is built from the port that
// was really bound. Handlers receive baseUrl_ through the Context, and it stays empty until this
// succeeds.
quint16 DemoServer::listen()
{
    const quint16 port = http_.listen(options_.address, options_.port);
    if (port == 0)
        return 0;
    QString host = options_.address.toString();
    // An IPv6 address needs brackets in a URL, or its colons would run into the port: ::1 becomes
    // [::1].
    if (options_.address.protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    baseUrl_ = QStringLiteral("http://%1:%2").arg(host).arg(port);
    return port;
}

void DemoServer::shutdown()
{
    cable_->shutdown();
}

void DemoServer::respond(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    HttpRequest r;
    r.method = methodName(request.method());
    // The path stays percent-encoded, so an escaped slash, %2F, reaches the router as it was sent
    // and not as a separator.
    r.path = request.url().path(QUrl::FullyEncoded);
    r.query = request.query();
    r.body = request.body();
    r.headers = request.headers();
    const HttpResponse answer = dispatch(r);
    if (answer.dropConnection) {
        // As a connection lost between the server and the client: no byte of
        // an answer arrives.
        if (QTcpSocket* socket = responder.socket())
            socket->abort();
        return;
    }

    // The answer is written in pieces, which have to come in this order: status line, headers,
    // body.
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    if (!answer.contentType.isEmpty())
        responder.writeHeader("Content-Type", answer.contentType);
    for (const auto& [key, value] : answer.headers)
        responder.writeHeader(key, value);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeBody(answer.body);
}

HttpResponse DemoServer::dispatch(const HttpRequest& request)
{
    std::optional<Faults::Fault> fault;
    if (options_.testControls)
        fault = faults_.take(request.method, request.path);
    if (fault && fault->when == Faults::When::Instead)
        return fault->response();
    HttpResponse answer = handle(request);
    if (fault)
        return fault->response();
    return answer;
}

// The checks run from route to user to workspace, so an unknown path answers 404 even without a
// session.
HttpResponse DemoServer::handle(const HttpRequest& request)
{
    const Router::Match match = router_.match(request.method, request.path);
    if (!match.route)
        return HttpResponse::json(404, json::object{{"error", "Not found"}});

    Context ctx(request, state_, auth_, signer_, uploads_, baseUrl_);
    ctx.params = match.params;
    if (options_.testControls)
        ctx.faults = &faults_;
    if (match.route->access != Access::Public) {
        ctx.sessionId = request.cookie(Auth::kCookieName);
        const auto userId = auth_.sessionUser(ctx.sessionId);
        // A session whose user is not in the state ends in the same 401 as a missing session.
        ctx.user = userId ? state_.user(*userId) : nullptr;
        if (!ctx.user)
            return HttpResponse::json(401, json::object{{"error", "Unauthorized"}});
    }
    if (match.route->access == Access::Workspace) {
        // Without the header the user's first workspace is used. A slug that is unknown, or names
        // a workspace the user is not in, gives 403 and does not fall back to that default.
        const QByteArray slug = request.header("X-Tenant-Slug").trimmed();
        if (slug.isEmpty()) {
            ctx.workspace = defaultWorkspace(state_, ctx.user->id);
        } else {
            const WorkspaceRec* ws = state_.workspaceBySlug(QString::fromUtf8(slug));
            ctx.workspace = ws && !state_.workspaceRole(*ws, ctx.user->id).isEmpty() ? ws : nullptr;
        }
        if (!ctx.workspace)
            return HttpResponse::json(403, json::object{{"error", "You are not a member of this workspace"}});
    }

    // A failed request leaves no trace: the state is put back as it was.
    const bool changes = request.method != QLatin1String("GET");
    // The whole State is copied for each request other than GET. A GET handler that throws is not
    // rolled back, so it must not change the state before it can fail. The copy covers state_
    // alone, not auth_, uploads_ or faults_.
    std::optional<State> before;
    if (changes)
        before = state_;
    try {
        HttpResponse answer = match.route->handler(ctx);
        applyEffects(ctx);
        return answer;
    } catch (const HttpError& e) {
        // Replacing state_ invalidates ctx.user and ctx.workspace, which point into its old
        // vectors. After this only e and request may be used.
        if (before)
            state_ = std::move(*before);
        return HttpResponse::json(e.status(), e.body());
    } catch (const std::exception& e) {
        if (before)
            state_ = std::move(*before);
        // The reason goes to the console only; the client gets a general message.
        consoleLine(QStringLiteral("request failed: %1 %2: %3").arg(request.method, request.path, QString::fromUtf8(e.what())));
        return HttpResponse::json(500, json::object{{"error", "Internal server error"}});
    }
}

// A board message names only the board and carries none of its data, while a notification goes out
// as a full record to its own user.
void DemoServer::applyEffects(const Context& ctx)
{
    for (const QString& boardId : ctx.changedBoards)
        cable_->broadcastBoard(boardId, json::object{{"type", "board_changed"}, {"board_id", js(boardId)}});
    for (const NotificationRec& n : ctx.newNotifications)
        cable_->broadcastNotification(n.userId, notificationJson(n));
    for (const auto& [sessionId, message] : ctx.whatsappNotices)
        cable_->broadcastWhatsapp(sessionId, message);
}

} // namespace qm::demo
