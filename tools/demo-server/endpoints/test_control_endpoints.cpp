// Controls for tests, served only by a server started with --test-controls:
// force the answer of the next requests to one path (an error status to show a
// screen's failure and its retry), and drop every forced answer.
#include "endpoints.h"
#include "faults.h"

namespace qm::demo {

namespace {

// {"method": "GET", "path": "/boards.json", "status": 500, "times": 1, "body": {...},
//  "after_handling": false, "drop_connection": false};
// "times" defaults to 1 and "body" to {"error": "Forced failure"}. With
// "after_handling" the request is handled first and its effects stay; with
// "drop_connection" the connection closes without an answer ("status" may
// then be left out).
HttpResponse arm(Context& ctx)
{
    const json::object& o = ctx.body();
    Faults::Fault fault;
    fault.method = requireString(o, "method").toUpper();
    fault.path = requireString(o, "path");
    const std::optional<bool> drop = optionalBool(o, "drop_connection");
    if (drop.value_or(false))
        fault.outcome = Faults::Outcome::DropConnection;
    const qint64 status = fault.outcome == Faults::Outcome::DropConnection ? optionalInt(o, "status").value_or(500)
                                                                            : requireInt(o, "status");
    const qint64 times = optionalInt(o, "times").value_or(1);
    if (!fault.path.startsWith(QLatin1Char('/')))
        throw unprocessable(QStringLiteral("\"path\" must start with /"));
    if (status < 100 || status > 599)
        throw unprocessable(QStringLiteral("\"status\" must be from 100 to 599"));
    if (times < 1)
        throw unprocessable(QStringLiteral("\"times\" must be 1 or more"));
    if (optionalBool(o, "after_handling").value_or(false))
        fault.when = Faults::When::AfterHandling;
    const json::value* body = o.if_contains("body");
    fault.status = int(status);
    fault.body = body ? *body : json::object{{"error", "Forced failure"}};
    fault.remaining = int(times);
    ctx.faults->arm(std::move(fault));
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
