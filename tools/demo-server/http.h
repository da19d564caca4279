#pragma once

#include "json_util.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <vector>

namespace qm::demo {

struct HttpRequest {
    QString method; // "GET", "POST", ...
    QString path;   // still percent-encoded
    QUrlQuery query;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    QString cookie(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Nothing is written: the connection is closed instead (a test's fault).
    bool dropConnection = false;

    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); }

    static HttpResponse json(int status, const json::value& body);
    static HttpResponse noContent();
};

class Context;
using Handler = std::function<HttpResponse(Context&)>;

// Who may call an endpoint.
enum class Access {
    Public,    // anyone
    SignedIn,  // a valid session
    Workspace, // a valid session and a workspace the user belongs to (X-Tenant-Slug)
};

// Method and path patterns such as "/boards/:id.json": a segment starting with
// ':' captures one path segment (percent-decoded), minus the literal suffix that
// follows the name ("/boards/b1.json" gives id = "b1").
class Router {
public:
    struct Route {
        QString method;
        QStringList pattern;
        Access access;
        Handler handler;
    };
    struct Match {
        const Route* route = nullptr;
        QMap<QString, QString> params;
    };

    void add(const QString& method, const QString& pattern, Access access, Handler handler);
    Match match(const QString& method, const QString& encodedPath) const;

private:
    std::vector<Route> routes_;
};

} // namespace qm::demo
