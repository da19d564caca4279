// Sign-in by e-mail and one-time code, sign-out, the user directory and the
// workspaces of the signed-in user.
#include "auth.h"
#include "console.h"
#include "endpoints.h"

namespace qm::demo {

namespace {

// The cookie carries no Max-Age or Expires, so the browser drops it when its own session ends.
// Path=/ sends it with requests to every route, and logout must repeat that path to clear it.
QByteArray sessionCookie(const QString& id)
{
    return QByteArray(Auth::kCookieName) + '=' + id.toLatin1() + "; Path=/; HttpOnly; SameSite=Lax";
}

// First step of sign-in. The code is issued for the address in the user record, not the one typed,
// and verifyCode checks against the same record's address, so both steps agree whatever spelling
// the lookup accepted.
HttpResponse requestCode(Context& ctx)
{
    const QString email = requireString(ctx.body(), "email").trimmed();
    if (email.isEmpty())
        throw unprocessable(QStringLiteral("Email is required"));
    const UserRec* user = ctx.state.userByEmail(email);
    if (!user)
        throw errorAnswer(404, QStringLiteral("No account found for that email"));
    const QString code = ctx.auth.issueCode(user->email);
    // A demo has no mail: the code goes to the server's own console.
    consoleLine(QStringLiteral("code for %1: %2").arg(user->email, code));
    return HttpResponse::json(200, json::object{{"message", "Code sent"}, {"email", js(user->email)}});
}

// Second step of sign-in. A session is opened only after the verdict is Accepted; the other three
// verdicts throw, each with its own message, so the page can tell a mistyped code from one that
// must be requested again.
HttpResponse verifyCode(Context& ctx)
{
    const QString email = requireString(ctx.body(), "email").trimmed();
    const QString otp = requireString(ctx.body(), "otp").trimmed();
    const UserRec* user = ctx.state.userByEmail(email);
    if (!user)
        throw errorAnswer(404, QStringLiteral("No account found for that email"));
    switch (ctx.auth.verify(user->email, otp)) {
    case Auth::Verdict::Accepted:
        break;
    case Auth::Verdict::Wrong:
        throw unprocessable(QStringLiteral("Invalid code"));
    case Auth::Verdict::Expired:
        throw unprocessable(QStringLiteral("The code has expired; request a new one"));
    case Auth::Verdict::NoCode:
        throw unprocessable(QStringLiteral("No valid code; request a new one"));
    }
    const QString sessionId = ctx.auth.openSession(user->id);
    // The answer has room for one role, so the first workspace in list order that gives the user a
    // non-empty role decides it. If none does, the role stays empty.
    QString role;
    for (const auto& ws : ctx.state.workspaces)
        if (role.isEmpty())
            role = ctx.state.workspaceRole(ws, user->id);
    HttpResponse answer = HttpResponse::json(200, json::object{{"user", userJson(*user, role)}});
    answer.addHeader("Set-Cookie", sessionCookie(sessionId));
    return answer;
}

// The browser replaces a cookie only when name and path match, so this header repeats both from
// sessionCookie, and Max-Age=0 makes the cookie expire at once.
HttpResponse logout(Context& ctx)
{
    ctx.auth.closeSession(ctx.request.cookie(Auth::kCookieName));
    HttpResponse answer = HttpResponse::noContent();
    answer.addHeader("Set-Cookie", QByteArray(Auth::kCookieName) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax");
    return answer;
}

// The workspace's users, 25 a page, the signed-in user first.
HttpResponse users(Context& ctx)
{
    constexpr int kPageSize = 25;
    bool ok = false;
    // A missing, non-numeric or non-positive page falls back to 1: "abc" fails toInt, and "0" or
    // "-3" fails the range check. The slice below depends on page being at least 1, because page -
    // 1 is cast to an unsigned type.
    int page = ctx.request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    const QString search = ctx.request.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded).trimmed();
    std::vector<std::pair<const UserRec*, QString>> list;
    // The search filter runs before paging, so pages count matches, not members. A member whose
    // user record is not found is left out. The signed-in user must match the search too, and then
    // goes to the front, which puts them on page 1 only.
    for (const auto& m : ctx.workspace->members) {
        const UserRec* u = ctx.state.user(m.userId);
        if (!u)
            continue;
        if (!search.isEmpty() && !u->name.contains(search, Qt::CaseInsensitive)
            && !u->email.contains(search, Qt::CaseInsensitive))
            continue;
        if (u->id == ctx.user->id)
            list.insert(list.begin(), {u, m.role});
        else
            list.emplace_back(u, m.role);
    }
    json::array out;
    // Page 2 covers indexes 25 to 49. The cast to size_t comes before the multiplication, so a
    // huge page number does not overflow int. A page past the end gives an empty array with status
    // 200.
    for (size_t i = size_t(page - 1) * kPageSize; i < list.size() && i < size_t(page) * kPageSize; ++i)
        out.push_back(userJson(*list[i].first, list[i].second));
    return HttpResponse::json(200, out);
}

// A workspace is listed only if the user has a non-empty role in it. The current one is also sent
// separately, so the page need not search the list for it.
HttpResponse tenants(Context& ctx)
{
    json::array list;
    for (const auto& ws : ctx.state.workspaces)
        if (!ctx.state.workspaceRole(ws, ctx.user->id).isEmpty())
            list.push_back(workspaceJson(ctx.state, ws, ctx.user->id));
    return HttpResponse::json(200, json::object{{"workspaces", std::move(list)},
                                                {"current", workspaceJson(ctx.state, *ctx.workspace, ctx.user->id)}});
}

// The token is read only to insist that the field is there. Its value is not kept, which is why
// deviceTokenRemove has nothing to undo.
HttpResponse deviceTokenAdd(Context& ctx)
{
    requireString(ctx.body(), "token");
    return HttpResponse::json(201, json::object{{"ok", true}});
}

HttpResponse deviceTokenRemove(Context&) { return HttpResponse::noContent(); }

} // namespace

// Sign-in and sign-out are Public because they must work without a session. The users and tenants
// handlers dereference ctx.workspace and ctx.user, so they need Workspace access; the device token
// handlers use neither.
void addSessionEndpoints(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/login"), Access::Public, requestCode);
    router.add(QStringLiteral("POST"), QStringLiteral("/login/verify_otp"), Access::Public, verifyCode);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/logout"), Access::Public, logout);
    router.add(QStringLiteral("GET"), QStringLiteral("/users.json"), Access::Workspace, users);
    router.add(QStringLiteral("GET"), QStringLiteral("/tenants.json"), Access::Workspace, tenants);
    router.add(QStringLiteral("POST"), QStringLiteral("/device_tokens.json"), Access::SignedIn, deviceTokenAdd);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/device_tokens.json"), Access::SignedIn, deviceTokenRemove);
}

} // namespace qm::demo
