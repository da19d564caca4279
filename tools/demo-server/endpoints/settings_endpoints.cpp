// The account and settings pages: the administrators' user list and role
// changes, the user's own name, the workspace's WhatsApp service account and
// the user's API tokens.
#include "endpoints.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace qm::demo {

namespace {

// Finds the stored record with the id of ctx.workspace, so that changes land in the shared state.
// The reference points into ctx.state.workspaces and must not be kept across a change to that
// list.
WorkspaceRec& mutableWorkspace(Context& ctx)
{
    for (auto& w : ctx.state.workspaces)
        if (w.id == ctx.workspace->id)
            return w;
    throw notFound();
}

// The router entries for admin pages ask only for Workspace access, so each admin handler must
// call this first, before it reads or changes anything.
void requireWorkspaceAdmin(const Context& ctx)
{
    if (ctx.state.workspaceRole(*ctx.workspace, ctx.user->id) != QLatin1String("admin"))
        throw forbidden();
}

// The admin page knows two roles: "admin" and "user" (any other member).
QString adminPageRole(const QString& workspaceRole)
{
    return workspaceRole == QLatin1String("admin") ? QStringLiteral("admin") : QStringLiteral("user");
}

HttpResponse adminUsers(Context& ctx)
{
    requireWorkspaceAdmin(ctx);
    json::array out;
    for (const auto& m : ctx.workspace->members)
        if (const UserRec* u = ctx.state.user(m.userId))
            out.push_back(userJson(*u, adminPageRole(m.role)));
    return HttpResponse::json(200, out);
}

// The role is validated before the member is looked up, so an unknown role gets 422 even when the
// id matches nobody. An id outside this workspace's members ends in notFound.
HttpResponse updateRole(Context& ctx)
{
    requireWorkspaceAdmin(ctx);
    const QString role = requireString(ctx.body(), "role");
    if (role != QLatin1String("admin") && role != QLatin1String("user"))
        throw errorsAnswer(422, {QStringLiteral("Role must be admin or user")});
    for (auto& m : mutableWorkspace(ctx).members) {
        if (m.userId != ctx.param(QStringLiteral("id")))
            continue;
        // The page's "user" stands for every role but admin, so it cannot say which one to store.
        // An admin sent "user" becomes "editor", while a member with any other role keeps it, so
        // saving the page unchanged does not alter finer roles.
        if (role == QLatin1String("admin"))
            m.role = QStringLiteral("admin");
        else if (m.role == QLatin1String("admin"))
            m.role = QStringLiteral("editor");
        const UserRec* u = ctx.state.user(m.userId);
        return HttpResponse::json(200, userJson(*u, adminPageRole(m.role)));
    }
    throw notFound();
}

// The id in the path must be the caller's own; even a workspace admin is refused for someone
// else's. The name comes nested, as in {"user": {"name": "Ann"}}, and is trimmed before the blank
// check, so spaces alone get 422.
HttpResponse updateProfile(Context& ctx)
{
    if (ctx.param(QStringLiteral("id")) != ctx.user->id)
        throw forbidden();
    const QString name = requireString(requireObject(ctx.body(), "user"), "name").trimmed();
    if (name.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    for (auto& u : ctx.state.users)
        if (u.id == ctx.user->id)
            u.name = name;
    return HttpResponse::json(200, userJson(*ctx.user, ctx.state.workspaceRole(*ctx.workspace, ctx.user->id)));
}

WhatsappAccountRec& account(Context& ctx)
{
    for (auto& a : ctx.state.whatsappAccounts)
        if (a.workspaceId == ctx.workspace->id)
            return a;
    WhatsappAccountRec a;
    a.workspaceId = ctx.workspace->id;
    a.baseUrl = QStringLiteral("https://wa-gateway.demo.test/api");
    a.email = QStringLiteral("whatsapp@") + ctx.workspace->slug + QStringLiteral(".demo.test");
    a.password = QStringLiteral("demo");
    ctx.state.whatsappAccounts.push_back(a);
    return ctx.state.whatsappAccounts.back();
}

// The password is left out on purpose of the answer's fields: both editAccount and updateAccount
// answer through here, so a field added here reaches the page from both.
json::object accountJson(const WhatsappAccountRec& a)
{
    return json::object{{"base_url", jsOrNull(a.baseUrl)},
                        {"email", jsOrNull(a.email)},
                        {"webhook_callback_url", jsOrNull(a.webhookCallbackUrl)}};
}

HttpResponse editAccount(Context& ctx)
{
    requireWorkspaceAdmin(ctx);
    return HttpResponse::json(200, accountJson(account(ctx)));
}

// All checks come before account() is called, so a rejected request neither creates nor changes a
// record. The errors are collected and sent together, so the page can show every bad field at
// once.
HttpResponse updateAccount(Context& ctx)
{
    requireWorkspaceAdmin(ctx);
    const json::object& o = requireObject(ctx.body(), "whatsapp_account");
    const QString baseUrl = requireString(o, "base_url").trimmed();
    const QString email = requireString(o, "email").trimmed();
    // Unlike the other fields, the password is not trimmed, since spaces may be part of it.
    const QString password = requireString(o, "password");
    const QString webhook = optionalString(o, "webhook_callback_url").value_or(QString()).trimmed();
    QStringList errors;
    if (!QUrl(baseUrl, QUrl::StrictMode).isValid() || QUrl(baseUrl).scheme().isEmpty() || QUrl(baseUrl).host().isEmpty())
        errors << QStringLiteral("Base url is invalid");
    if (!QRegularExpression(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$")).match(email).hasMatch())
        errors << QStringLiteral("Email is invalid");
    if (password.isEmpty())
        errors << QStringLiteral("Password can't be blank");
    if (!errors.isEmpty())
        throw errorsAnswer(422, errors);
    WhatsappAccountRec& a = account(ctx);
    a.baseUrl = baseUrl;
    a.email = email;
    a.password = password;
    // A blank or absent webhook clears the stored one, so a client that wants to keep it must send
    // it again.
    a.webhookCallbackUrl = webhook.isEmpty() ? std::nullopt : std::optional<QString>(webhook);
    return HttpResponse::json(200, accountJson(a));
}

// A token belongs to a user within one workspace, so the same user sees a different list after
// switching workspace.
bool mine(const Context& ctx, const ApiTokenRec& t)
{
    return t.userId == ctx.user->id && t.workspaceId == ctx.workspace->id;
}

json::object tokenJson(const ApiTokenRec& t)
{
    // Ids go out as numbers, as the real server sends them.
    return json::object{{"id", t.id.toLongLong()},
                        {"name", js(t.name)},
                        {"last_used_at", isoOrNull(t.lastUsedAt)},
                        {"revoked_at", isoOrNull(t.revokedAt)}};
}

// Revoked tokens stay in the list, told apart by a non-null revoked_at.
HttpResponse tokens(Context& ctx)
{
    json::array out;
    for (const auto& t : ctx.state.apiTokens)
        if (mine(ctx, t))
            out.push_back(tokenJson(t));
    return HttpResponse::json(200, json::object{{"tokens", out}});
}

HttpResponse createToken(Context& ctx)
{
    const QString name = requireString(ctx.body(), "name").trimmed();
    if (name.isEmpty())
        throw errorsAnswer(422, {QStringLiteral("Name can't be blank")});
    // The buffer starts uninitialized, so the loop must write every byte; bounded(256) yields 0 to
    // 255. The 24 bytes become 32 Base64 characters, which makes 35 with the "qm_" prefix.
    QByteArray secret(24, Qt::Uninitialized);
    for (char& c : secret)
        c = char(QRandomGenerator::system()->bounded(256));
    const QString text = QStringLiteral("qm_") + QString::fromLatin1(secret.toBase64(QByteArray::Base64UrlEncoding
                                                                                     | QByteArray::OmitTrailingEquals));
    ApiTokenRec t;
    t.id = QString::number(ctx.state.nextSerial++);
    t.userId = ctx.user->id;
    t.workspaceId = ctx.workspace->id;
    t.name = name;
    // Only the digest is stored, so the token cannot be shown again later. It covers the whole
    // text with its prefix, and a check must hash the same form.
    t.digest = QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    ctx.state.apiTokens.push_back(t);
    json::object out = tokenJson(t);
    // The plain token is added to this one answer only; tokenJson does not carry it, so the list
    // never shows it.
    out["token"] = js(text);
    return HttpResponse::json(201, out);
}

// Revoking marks the token and keeps the record. A second call leaves the first time in place and
// answers 200 again. Another user's token, or one from another workspace, gets the same notFound
// as an unknown id.
HttpResponse revokeToken(Context& ctx)
{
    for (auto& t : ctx.state.apiTokens) {
        if (t.id == ctx.param(QStringLiteral("id")) && mine(ctx, t)) {
            if (!t.revokedAt)
                t.revokedAt = QDateTime::currentDateTimeUtc();
            return HttpResponse::json(200, tokenJson(t));
        }
    }
    throw notFound();
}

} // namespace

// The ":id" part of a path is what the handlers read through ctx.param("id"), so the two names
// must stay the same. Every handler here uses ctx.workspace, hence Workspace access throughout.
void addSettingsEndpoints(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/admin/users.json"), Access::Workspace, adminUsers);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/admin/users/:id.json"), Access::Workspace, updateRole);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/users/:id.json"), Access::Workspace, updateProfile);
    router.add(QStringLiteral("GET"), QStringLiteral("/whatsapp/account/edit.json"), Access::Workspace, editAccount);
    router.add(QStringLiteral("PATCH"), QStringLiteral("/whatsapp/account.json"), Access::Workspace, updateAccount);
    router.add(QStringLiteral("GET"), QStringLiteral("/settings/api_tokens.json"), Access::Workspace, tokens);
    router.add(QStringLiteral("POST"), QStringLiteral("/settings/api_tokens.json"), Access::Workspace, createToken);
    router.add(QStringLiteral("DELETE"), QStringLiteral("/settings/api_tokens/:id.json"), Access::Workspace, revokeToken);
}

} // namespace qm::demo
