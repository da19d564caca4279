// Controls for tests, served only by a server started with --test-controls:
// force the answer of the next requests to one path (an error status to show a
// screen's failure and its retry), and drop every forced answer.
#include "endpoints.h"
#include "faults.h"

namespace qm::demo {

namespace {

// {"method": "GET", "path": "/boards.json", "status": 500, "times": 1, "body": {...}};
// "times" defaults to 1 and "body" to {"error": "Forced failure"}.
HttpResponse arm(Context& ctx)
{
    const json::object& o = ctx.body();
    const QString method = requireString(o, "method").toUpper();
    const QString path = requireString(o, "path");
    const qint64 status = requireInt(o, "status");
    const qint64 times = optionalInt(o, "times").value_or(1);
    if (!path.startsWith(QLatin1Char('/')))
        throw unprocessable(QStringLiteral("\"path\" must start with /"));
    if (status < 100 || status > 599)
        throw unprocessable(QStringLiteral("\"status\" must be from 100 to 599"));
    if (times < 1)
        throw unprocessable(QStringLiteral("\"times\" must be 1 or more"));
    const json::value* body = o.if_contains("body");
    ctx.faults->arm(method, path, int(status), body ? *body : json::object{{"error", "Forced failure"}}, int(times));
    return HttpResponse::noContent();
}

HttpResponse clear(Context& ctx)
{
    ctx.faults->clear();
    return HttpResponse::noContent();
}

} // namespace

void addTestControlEndpoints(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/__test__/faults"), Access::Public, arm);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/__test__/faults"), Access::Public, clear);
    addWhatsappTestControls(router);
    addWhatsappPairingTestControls(router);
    addAdsTestControls(router);
}

} // namespace qm::demo
