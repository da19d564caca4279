// One WhatsApp line's administration: its record, status, QR code, pairing
// code, share link and the public pages behind that link, and adding,
// changing and removing its members. Pairing is simulated: a test control
// moves a line through "qr" -> "connecting" -> "connected".
#include "endpoints.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <qrencode.h>

namespace qm::demo {

namespace {

// Runs the pairing and administration of single lines, whose status decides what is handed out: QR
// codes and pairing codes exist only in "qr" and "connecting". Signed-in requests reach a line
// through its record id and workspace, and changes to it also pass the admin check in adminLine.
// Public requests reach it through its share token alone and share the QR code logic with the
// signed-in ones. The helpers return references into the shared state, so handlers change lines
// and members in place.
WhatsappSessionRec& line(Context& ctx)
{
    WhatsappSessionRec* s = ctx.state.whatsappSession(ctx.param(QStringLiteral("id")));
    if (!s || s->workspaceId != ctx.workspace->id)
        throw errorAnswer(404, QStringLiteral("Session not found"));
    return *s;
}

// Searches the lines of every workspace, since a public request brings neither a user nor a
// workspace. A line without a token does not match, and an empty token in the path matches
// nothing.
WhatsappSessionRec& sharedLine(Context& ctx)
{
    const QString token = ctx.param(QStringLiteral("token"));
    for (WhatsappSessionRec& s : ctx.state.whatsappSessions)
        if (s.shareToken && !token.isEmpty() && *s.shareToken == token)
            return s;
    throw errorAnswer(404, QStringLiteral("Link expired or invalid"));
}

// A workspace admin may manage any line of the workspace, member or not. Otherwise the user's own
// membership decides, and its first match is enough because addMember refuses a second one for the
// same user.
bool lineAdmin(const Context& ctx, const WhatsappSessionRec& s)
{
    if (ctx.state.workspaceRole(*ctx.workspace, ctx.user->id) == QLatin1String("admin"))
        return true;
    for (const LineMemberRec& m : ctx.state.whatsapp.members)
        if (m.sessionRecordId == s.id && m.userId == ctx.user->id)
            return m.role == QLatin1String("admin");
    return false;
}

// An unknown line answers 404 before the role is looked at; 403 is for lines of this workspace.
WhatsappSessionRec& adminLine(Context& ctx)
{
    WhatsappSessionRec& s = line(ctx);
    if (!lineAdmin(ctx, s))
        throw errorAnswer(403, QStringLiteral("Only the line's admins can do that"));
    return s;
}

bool pairing(const WhatsappSessionRec& s)
{
    return s.status == QLatin1String("qr") || s.status == QLatin1String("connecting");
}

// A real QR code of the line's pairing text as a PNG data address, 4 pixels
// per module with a quiet zone of 4 modules.
QString qrDataUrl(const WhatsappSessionRec& s)
{
    // For session "shop" in round 3 the text is "demo-pairing:shop:3". The round makes each new
    // code differ from the last.
    const QByteArray text = QStringLiteral("demo-pairing:%1:%2").arg(s.sessionId).arg(s.qrRound).toUtf8();
    // Version 0 lets the library choose the smallest symbol that holds the text. It returns null
    // on failure, and the caller then gets an empty address.
    QRcode* code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return {};
    constexpr int scale = 4, quiet = 4;
    // A code 21 modules wide gives (21 + 8) * 4 = 116 pixels a side.
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                for (int dy = 0; dy < scale; ++dy) {
                    // Shifted by the quiet zone: module 0 covers pixels 16 to 19.
                    uchar* row = image.scanLine((y + quiet) * scale + dy);
                    for (int dx = 0; dx < scale; ++dx)
                        row[(x + quiet) * scale + dx] = 0;
                }
    // The code is owned here and may be freed only after the last read of its data; the image has
    // its own pixels.
    QRcode_free(code);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Each call during pairing moves the round on, so even a GET changes the line and returns a fresh
// code, as a real line's codes are replaced over time. Outside pairing the code is null and the
// round stays as it is.
json::object qrJson(WhatsappSessionRec& s)
{
    if (!pairing(s))
        return json::object{{"qr", nullptr}};
    ++s.qrRound;
    return json::object{{"qr", js(qrDataUrl(s))}};
}

// An unguessable token for a share link (24 random bytes, base64url).
QString newShareToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    // fillRange counts 32-bit words, so 24 bytes are 6 words. The length has to stay a multiple of
    // 4, or the last bytes would remain uninitialized. The encoded token has 32 characters.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

HttpResponse detail(Context& ctx)
{
    const WhatsappSessionRec& s = line(ctx);
    return HttpResponse::json(200, whatsappSessionJson(s, true));
}

HttpResponse status(Context& ctx)
{
    return HttpResponse::json(200, json::object{{"status", js(line(ctx).status)}});
}

HttpResponse qrCode(Context& ctx)
{
    return HttpResponse::json(200, qrJson(line(ctx)));
}

// {"phone": digits}: an eight-character code while the line is pairing.
HttpResponse pairingCode(Context& ctx)
{
    WhatsappSessionRec& s = adminLine(ctx);
    const QString phone = optionalString(ctx.body(), "phone").value_or(QString());
    static const QRegularExpression digits(QStringLiteral("^[0-9]{8,15}$"));
    if (!digits.match(phone).hasMatch())
        throw unprocessable(QStringLiteral("Invalid phone number"));
    // Checked after the phone number, so a malformed number is reported first whatever the line's
    // state.
    if (!pairing(s))
        throw unprocessable(QStringLiteral("Session is not waiting to be paired"));
    // I, O, U, 0 and 1 are left out. The size less one drops the closing null character, and
    // bounded() excludes its limit, so the index runs from 0 to 30.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTVWXYZ23456789";
    QString code;
    for (int i = 0; i < 8; ++i)
        code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    // The number is kept on the line and shows on its shared page; the code itself is only
    // returned, not stored.
    s.phoneNumber = phone;
    // Eight characters such as "ABCD2345" go out as "ABCD-2345".
    return HttpResponse::json(200, json::object{{"code", js(code.left(4) + QLatin1Char('-') + code.mid(4))}});
}

// A new token replaces the old one, so an earlier link stops working.
HttpResponse generateShareLink(Context& ctx)
{
    WhatsappSessionRec& s = adminLine(ctx);
    s.shareToken = newShareToken();
    return HttpResponse::json(200, json::object{{"share_url", js(ctx.baseUrl + QStringLiteral("/shared/whatsapp/") + *s.shareToken)},
                                                {"share_token", js(*s.shareToken)}});
}

// Gives the public page just three fields instead of the full record that detail returns.
HttpResponse shared(Context& ctx)
{
    const WhatsappSessionRec& s = sharedLine(ctx);
    return HttpResponse::json(200, json::object{{"session_id", js(s.sessionId)},
                                                {"status", js(s.status)},
                                                {"phone_number", jsOrNull(s.phoneNumber)}});
}

HttpResponse sharedStatus(Context& ctx)
{
    return HttpResponse::json(200, json::object{{"status", js(sharedLine(ctx).status)}});
}

HttpResponse sharedQr(Context& ctx)
{
    return HttpResponse::json(200, qrJson(sharedLine(ctx)));
}

// A missing role means "viewer", for updates as well: an update_member request without a role
// turns an admin into a viewer.
QString memberRole(const json::object& body)
{
    const QString role = optionalString(body, "role").value_or(QStringLiteral("viewer"));
    if (role != QLatin1String("admin") && role != QLatin1String("viewer"))
        throw unprocessable(QStringLiteral("Role must be admin or viewer"));
    return role;
}

// The id must belong to a member of this very line, so being admin of one line gives no hold on
// another line's members.
LineMemberRec& membership(Context& ctx, const WhatsappSessionRec& s)
{
    const QString id = requireId(ctx.body(), "membership_id");
    for (LineMemberRec& m : ctx.state.whatsapp.members)
        if (m.id == id && m.sessionRecordId == s.id)
            return m;
    throw errorAnswer(404, QStringLiteral("Membership not found"));
}

// {"email", "role"}: a user of the workspace becomes a member of the line.
HttpResponse addMember(Context& ctx)
{
    const WhatsappSessionRec& s = adminLine(ctx);
    const QString email = optionalString(ctx.body(), "email").value_or(QString()).trimmed();
    // Read before the user is looked up, so a wrong role is reported even when the email is
    // unknown too.
    const QString role = memberRole(ctx.body());
    const UserRec* user = ctx.state.userByEmail(email);
    // An empty workspace role means the user is not in this workspace; the answer is the same as
    // for an unknown email.
    if (!user || ctx.state.workspaceRole(*ctx.workspace, user->id).isEmpty())
        throw errorAnswer(404, QStringLiteral("User not found in this workspace"));
    for (const LineMemberRec& m : ctx.state.whatsapp.members)
        if (m.sessionRecordId == s.id && m.userId == user->id)
            throw unprocessable(QStringLiteral("User is already a member"));
    LineMemberRec m{ctx.state.newId(QStringLiteral("lm")), s.id, user->id, role};
    ctx.state.whatsapp.members.push_back(m);
    return HttpResponse::json(201, membershipJson(ctx.state, MembershipRec{m.id, m.userId, m.role, false}));
}

HttpResponse updateMember(Context& ctx)
{
    const WhatsappSessionRec& s = adminLine(ctx);
    LineMemberRec& m = membership(ctx, s);
    // A wrong role throws before the assignment, so the member keeps the old one.
    m.role = memberRole(ctx.body());
    return HttpResponse::json(200, membershipJson(ctx.state, MembershipRec{m.id, m.userId, m.role, false}));
}

HttpResponse removeMember(Context& ctx)
{
    const WhatsappSessionRec& s = adminLine(ctx);
    // The id is copied, because the record it comes from is erased in the next step.
    const QString id = membership(ctx, s).id;
    std::erase_if(ctx.state.whatsapp.members, [&](const LineMemberRec& m) { return m.id == id; });
    return HttpResponse::noContent();
}

// Test control {"id": line record id, "status"?}: sets the status, or
// without one takes the next pairing step (qr -> connecting -> connected).
HttpResponse moveStatus(Context& ctx)
{
    // Looked up by record id without a workspace check, since the route is public and has no
    // workspace to compare with.
    WhatsappSessionRec* s = ctx.state.whatsappSession(requireId(ctx.body(), "id"));
    if (!s)
        throw notFound();
    // A given status is stored as sent, so a test can jump to one directly; without it, "qr" moves
    // to "connecting" and anything else to "connected".
    if (const auto next = optionalString(ctx.body(), "status"))
        s->status = *next;
    else if (s->status == QLatin1String("qr"))
        s->status = QStringLiteral("connecting");
    else
        s->status = QStringLiteral("connected");
    return HttpResponse::json(200, json::object{{"status", js(s->status)}});
}

} // namespace

void addWhatsappPairingEndpoints(Router& router)
{
    // Workspace access is the default here because line() and lineAdmin() read ctx.workspace. The
    // share-link routes override it, as their handlers use only the token.
    const auto add = [&](const char* method, const char* path, Handler h, Access access = Access::Workspace) {
        router.add(QString::fromLatin1(method), QString::fromLatin1(path), access, std::move(h));
    };
    add("GET", "/whatsapp/sessions/:id.json", detail);
    add("GET", "/whatsapp/sessions/:id/status", status);
    add("GET", "/whatsapp/sessions/:id/qr_code", qrCode);
    add("POST", "/whatsapp/sessions/:id/pairing_code", pairingCode);
    add("POST", "/whatsapp/sessions/:id/generate_share_link.json", generateShareLink);
    add("POST", "/whatsapp/sessions/:id/add_member.json", addMember);
    add("PATCH", "/whatsapp/sessions/:id/update_member.json", updateMember);
    add("DELETE", "/whatsapp/sessions/:id/remove_member.json", removeMember);
    // The public pages of a share link: no sign-in, no workspace.
    add("GET", "/shared/whatsapp/:token.json", shared, Access::Public);
    add("GET", "/shared/whatsapp/:token/status", sharedStatus, Access::Public);
    add("GET", "/shared/whatsapp/:token/qr_code", sharedQr, Access::Public);
}

// Registered apart from the pairing endpoints, through addTestControlEndpoints, because it moves a
// line's status without a real pairing.
void addWhatsappPairingTestControls(Router& router)
{
    router.add(QStringLiteral("POST"), QStringLiteral("/__test__/whatsapp/session_status"), Access::Public, moveStatus);
}

} // namespace qm::demo
