/*
 * Reads one line's state over HTTP, either as the signed-in user by record id or anonymously by
 * share token, and carries out changes to its members and share link. The fetch coroutines back
 * the provider families defined below them, and both routes read status and QR answers with the
 * same helpers. Member changes are not patched into the local list: they invalidate the notifier
 * so that the list is loaded again. A guard taken before the request keeps a late answer from
 * touching a notifier that is gone.
 */
#include "features/whatsapp/state/session_admin.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_writer.h"
#include "features/whatsapp/state/sessions_provider.h"
#include "features/whatsapp/state/whatsapp_answers.h"

#include <QRegularExpression>

namespace qm {

const state::Provider<std::chrono::milliseconds> sessionPollIntervalProvider{
    QStringLiteral("sessionPollIntervalProvider"), [](state::Ref&) { return std::chrono::milliseconds(5000); }};

namespace json = boost::json;

namespace {

// The answer's "status" on 200 ("unknown" when it is not a text), "error" otherwise.
QString statusOf(const ApiResponse& response)
{
    // Tested before the body, so a "status" field inside an error answer is not mistaken for the
    // line's own status.
    if (response.status != 200)
        return QStringLiteral("error");
    const auto* body = response.json.if_object();
    const auto* status = body ? body->if_contains("status") : nullptr;
    if (!status || !status->is_string())
        return QStringLiteral("unknown");
    return QString::fromUtf8(status->get_string().data(), qsizetype(status->get_string().size()));
}

// A refusal, a body that is not an object and an object without a QR text all come out as none, so
// the caller cannot tell them apart.
std::optional<QString> qrOf(const ApiResponse& response)
{
    const auto* body = response.json.if_object();
    if (response.status != 200 || !body)
        return std::nullopt;
    return extractQr(*body);
}

QCoro::Task<WhatsappSession> fetchDetail(state::Ref ref, QString id)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/whatsapp/sessions/", id, ".json"));
    const auto* body = response.json.if_object();
    // Here a refused or unreadable answer is the provider's failure, whereas the status and QR
    // fetches turn it into a value.
    if (response.status != 200 || !body)
        throw AppException(QStringLiteral("Failed to load session"));
    co_return WhatsappSession::fromJson(*body);
}

QCoro::Task<QString> fetchStatus(state::Ref ref, QString id)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/whatsapp/sessions/", id, "/status"));
    co_return statusOf(response);
}

QCoro::Task<std::optional<QString>> fetchQr(state::Ref ref, QString id)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await api->get(apiPath("/whatsapp/sessions/", id, "/qr_code"));
    co_return qrOf(response);
}

// A GET of the public link's pages, without anything of the signed-in user.
QCoro::Task<ApiResponse> getAsStranger(ApiClient* api, QString path)
{
    ApiRequest request;
    request.method = QByteArrayLiteral("GET");
    request.url = api->urlFor(path);
    request.anonymous = true;
    co_return co_await api->send(std::move(request));
}

QCoro::Task<json::object> fetchShared(state::Ref ref, QString token)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await getAsStranger(api, apiPath("/shared/whatsapp/", token, ".json"));
    const auto* body = response.json.if_object();
    if (response.status != 200 || !body)
        throw AppException(QStringLiteral("Link expired or invalid"));
    // Returns a copy, because body points into the response, which ends with this coroutine.
    co_return *body;
}

QCoro::Task<QString> fetchSharedStatus(state::Ref ref, QString token)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await getAsStranger(api, apiPath("/shared/whatsapp/", token, "/status"));
    co_return statusOf(response);
}

QCoro::Task<std::optional<QString>> fetchSharedQr(state::Ref ref, QString token)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse response = co_await getAsStranger(api, apiPath("/shared/whatsapp/", token, "/qr_code"));
    co_return qrOf(response);
}

// An absent key, a value of another type and an empty string all give none, so callers need a
// single test. A string of blanks still counts as text.
std::optional<QString> nonEmptyText(const json::object& object, const char* key)
{
    const auto* value = object.if_contains(key);
    if (!value || !value->is_string() || value->get_string().empty())
        return std::nullopt;
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

} // namespace

const state::FutureProviderFamily<WhatsappSession, QString> sessionDetailProvider{
    QStringLiteral("sessionDetailProvider"), &fetchDetail};
const state::FutureProviderFamily<QString, QString> sessionStatusProvider{
    QStringLiteral("sessionStatusProvider"), &fetchStatus};
const state::FutureProviderFamily<std::optional<QString>, QString> sessionQrProvider{
    QStringLiteral("sessionQrProvider"), &fetchQr};
const state::FutureProviderFamily<json::object, QString> sharedSessionProvider{
    QStringLiteral("sharedSessionProvider"), &fetchShared};
const state::FutureProviderFamily<QString, QString> sharedSessionStatusProvider{
    QStringLiteral("sharedSessionStatusProvider"), &fetchSharedStatus};
const state::FutureProviderFamily<std::optional<QString>, QString> sharedSessionQrProvider{
    QStringLiteral("sharedSessionQrProvider"), &fetchSharedQr};

std::optional<QString> extractQr(const json::object& body)
{
    if (auto qr = nonEmptyText(body, "qr"))
        return qr;
    if (auto qr = nonEmptyText(body, "qrCode"))
        return qr;
    // Reached when neither outer key held text. The nested keys are tried in the opposite order:
    // {"qr": "", "data": {"qr": "A", "qrCode": "B"}} gives B.
    const auto* data = body.if_contains("data");
    if (!data || !data->is_object())
        return std::nullopt;
    if (auto qr = nonEmptyText(data->get_object(), "qrCode"))
        return qr;
    return nonEmptyText(data->get_object(), "qr");
}

std::optional<QByteArray> qrImageBytes(const QString& qr)
{
    // Without a comma lastIndexOf gives -1, and -1 + 1 = 0 keeps the whole text. In
    // "data:image/png;base64,iVBO" the comma is at index 21, so the Base64 is taken from 22 on.
    const QByteArray base64 = qr.mid(qr.lastIndexOf(QLatin1Char(',')) + 1).trimmed().toLatin1();
    // The strict option rejects a text with a foreign character instead of skipping over it. Empty
    // input decodes without error, which is why the empty result needs its own test.
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

QString pairingDigits(const QString& typed)
{
    // Drops the plus sign along with spaces and punctuation: "+34 600-111" becomes "34600111".
    // Being static, the pattern is built once.
    static const QRegularExpression notDigit(QStringLiteral("\\D"));
    return typed.trimmed().remove(notDigit);
}

QCoro::Task<PairingResult> requestPairingCode(ApiClient* api, QString id, QString digits)
{
    PairingResult result;
    // Building the request, sending it and reading the answer all happen inside the try, so an
    // exception from any of these steps ends up as the result's error text.
    try {
        const json::object request{{"phone", jsonText(digits)}};
        const QString path = apiPath("/whatsapp/sessions/", id, "/pairing_code");
        const ApiResponse response = co_await api->post(path, request);
        const auto* body = response.json.if_object();
        // The body is tested before the status, so a 500 answer whose body is not an object is
        // reported as unreadable, not as "Failed (500)".
        if (!body) {
            result.error = QStringLiteral("Exception: The server's answer could not be read");
        } else if (response.status == 200 || response.status == 201) {
            // A success status is not enough: without a non-empty code the result carries an
            // error, so a caller finds either a code or a text to show.
            result.code = nonEmptyText(*body, "code");
            if (!result.code)
                result.error = QStringLiteral("No code returned");
        } else {
            result.error = whatsappErrorOr(response, QStringLiteral("Failed (%1)").arg(response.status));
        }
    } catch (...) {
        result.error = state::describeException(std::current_exception());
    }
    co_return result;
}

// ---------------------------------------------------------------- members and share link

namespace {

// A member change as sent; the answer is judged by the caller.
QCoro::Task<ApiResponse> sendMemberChange(ApiClient* api, QByteArray method, QString path, json::object body)
{
    // Whatever is not PATCH goes out as a DELETE, so a further method would need its own branch
    // here. Both calls carry a body, since the membership id travels there and not in the path.
    if (method == "PATCH")
        co_return co_await api->patch(std::move(path), std::move(body));
    co_return co_await api->del(std::move(path), std::move(body));
}

} // namespace

QCoro::Task<void> SessionMembersNotifier::addMember(QString email, QString role)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const json::object body{{"email", jsonText(email)}, {"role", jsonText(role)}};
    const QString path = apiPath("/whatsapp/sessions/", id_, "/add_member.json");
    const ApiResponse response = co_await api->post(path, body);
    // 201 is the one status accepted. The throw comes before the invalidation, so a refused
    // addition leaves the current list alone, unlike a refused removal or role change.
    if (response.status != 201)
        throw AppException(whatsappErrorOr(response, QStringLiteral("Failed to add member")));
    if (guard)
        ref().invalidateSelf();
}

QCoro::Task<void> SessionMembersNotifier::removeMember(QString membershipId)
{
    json::object body{{"membership_id", jsonText(membershipId)}};
    QString path = apiPath("/whatsapp/sessions/", id_, "/remove_member.json");
    co_await changeMember(QByteArrayLiteral("DELETE"), std::move(path), std::move(body),
                          QStringLiteral("Failed to remove member"));
}

QCoro::Task<void> SessionMembersNotifier::updateMemberRole(QString membershipId, QString role)
{
    json::object body{{"membership_id", jsonText(membershipId)}, {"role", jsonText(role)}};
    QString path = apiPath("/whatsapp/sessions/", id_, "/update_member.json");
    co_await changeMember(QByteArrayLiteral("PATCH"), std::move(path), std::move(body),
                          QStringLiteral("Failed to update member"));
}

// 2xx only; the members are fetched again after every answer, so that the
// list shows what the server now holds (a refused change is undone on screen).
QCoro::Task<void> SessionMembersNotifier::changeMember(QByteArray method, QString path, json::object body,
                                                       QString failure)
{
    const auto guard = this->guard();
    ApiClient* api = ref().read(apiClientProvider);
    const ApiResponse response = co_await sendMemberChange(api, std::move(method), std::move(path), std::move(body));
    // Must come before the status test, whose throw would skip it. When the request itself throws,
    // there is no answer and neither step runs.
    if (guard)
        ref().invalidateSelf();
    if (!response.ok())
        throw AppException(whatsappErrorOr(response, failure));
}

QCoro::Task<QString> SessionActions::generateShareLink(QString id)
{
    ApiClient* api = ref_.read(apiClientProvider);
    const ApiResponse response = co_await api->post(apiPath("/whatsapp/sessions/", id, "/generate_share_link.json"));
    const auto* body = response.json.if_object();
    const auto url = body ? nonEmptyText(*body, "share_url") : std::nullopt;
    // A 200 answer without a non-empty share_url fails just like a refusal, so the caller never
    // receives an empty link.
    if (response.status != 200 || !url)
        throw AppException(QStringLiteral("Failed to generate share link"));
    co_return *url;
}

} // namespace qm
