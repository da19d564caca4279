/*
 * Fetches mail data over the shared HTTP client and converts each answer into records for the
 * providers defined at the top. The fetch functions follow one path: read the client from the ref,
 * await the GET, check the status and then parse. Threads, lists, server drafts and previews
 * report a refusal by throwing EmailError, while contacts, which merely assist typing, fall back
 * to an empty map.
 */
#include "features/email/state/email_providers.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "framework/log/log.h"

#include <QUrlQuery>

namespace qm {

const state::FutureProviderFamily<EmailInbox, EmailListQuery> emailInboxProvider{
    QStringLiteral("emailInboxProvider"), &fetchEmailInbox, state::autoDispose};
const state::FutureProviderFamily<EmailThread, QString> emailThreadProvider{
    QStringLiteral("emailThreadProvider"), &fetchEmailThread, state::autoDispose};
const state::FutureProvider<QList<EmailServerDraft>> emailServerDraftsProvider{
    QStringLiteral("emailServerDraftsProvider"), &fetchEmailServerDrafts, state::autoDispose};
const state::FutureProviderFamily<QByteArray, QString> emailAttachmentBytesProvider{
    QStringLiteral("emailAttachmentBytesProvider"), &fetchEmailAttachmentBytes, state::autoDispose};
const state::FutureProviderFamily<QHash<QString, QString>, QString> emailContactsProvider{
    QStringLiteral("emailContactsProvider"), &fetchEmailContacts, state::autoDispose};
// Not auto-disposed, unlike the fetching providers above: the order has to outlast the screen that
// wrote it.
const state::NotifierProvider<EmailThreadOrderNotifier> emailThreadOrderProvider{
    QStringLiteral("emailThreadOrderProvider")};

QString emailErrorFrom(const ApiResponse& answer, const QString& fallback)
{
    // if_object gives null for a body that is not a map, so a list, a bare text or an empty body
    // leads to the fallback.
    if (const auto* o = answer.json.if_object())
        if (const auto* e = o->if_contains("error"); e && !e->is_null())
            return jsonTextForm(*e);
    return fallback;
}

// The result refers into the answer, so the answer must stay alive while it is used; the callers
// here hold it in a local until parsing is done.
const boost::json::object& emailAnswerObject(const ApiResponse& answer, const char* record)
{
    const auto* o = answer.json.if_object();
    if (!o)
        throw RecordParseError(std::string(record) + ": expected a map");
    return *o;
}

QUrlQuery emailListParams(const EmailListQuery& query)
{
    QUrlQuery q;
    for (const auto& [k, v] : query.params())
        q.addQueryItem(k, v);
    return q;
}

QCoro::Task<EmailInbox> requestEmailInbox(state::Ref ref, QUrlQuery params, QString refusal)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse answer = co_await api->get(QStringLiteral("/email/threads.json"), params);
    // The status is checked before the body is parsed, so a refusal shows the server's text and
    // not a complaint about missing fields.
    if (answer.status != 200)
        throw EmailError(emailErrorFrom(answer, refusal), answer.status);
    co_return EmailInbox::fromJson(emailAnswerObject(answer, "EmailInbox"));
}

QCoro::Task<EmailInbox> fetchEmailInbox(state::Ref ref, EmailListQuery query)
{
    // This is a plain function that hands on the inner task. The parameters are taken by value
    // there, so the temporaries built here may end while the request is suspended.
    return requestEmailInbox(std::move(ref), emailListParams(query), QStringLiteral("No se pudo cargar el correo."));
}

QCoro::Task<EmailThread> fetchEmailThread(state::Ref ref, QString threadId)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse answer = co_await api->get(apiPath("/email/threads/", threadId, ".json"));
    if (answer.status != 200)
        throw EmailError(emailErrorFrom(answer, QStringLiteral("No se pudo abrir el correo.")), answer.status);
    co_return EmailThread::fromJson(emailAnswerObject(answer, "EmailThread"));
}

QCoro::Task<QList<EmailServerDraft>> fetchEmailServerDrafts(state::Ref ref)
{
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse answer = co_await api->get(QStringLiteral("/email/drafts.json"));
    if (answer.status == 404)
        co_return QList<EmailServerDraft>{};
    const auto* o = answer.json.if_object();
    // A 200 whose body is not a map counts as a refusal too and shows the fallback text.
    if (answer.status != 200 || !o)
        throw EmailError(emailErrorFrom(answer, QStringLiteral("No se pudieron cargar los borradores.")),
                         answer.status);
    co_return EmailServerDraft::listFrom(o->if_contains("drafts"));
}

QCoro::Task<QByteArray> fetchEmailAttachmentBytes(state::Ref ref, QString url)
{
    // The shared client sends the session and the workspace header only to
    // the server's own address; an attachment served elsewhere gets neither.
    ApiClient* api = ref.read(apiClientProvider);
    const ApiResponse answer = co_await api->get(url);
    // Normalised first because header values vary in case: "Image/PNG" becomes "image/png" and
    // passes, while an HTML page answered with 200 is turned down.
    const QByteArray type = answer.header(QByteArrayLiteral("content-type")).trimmed().toLower();
    if (answer.status != 200 || answer.body.isEmpty() || !type.startsWith("image/"))
        throw EmailError(QStringLiteral("No se pudo cargar la vista previa."));
    co_return answer.body;
}

QHash<QString, QString> emailContactsFromAnswer(const ApiResponse& answer)
{
    QHash<QString, QString> out;
    const auto* list = answer.json.if_array();
    if (answer.status != 200 || !list)
        return out;
    for (const auto& item : *list) {
        const auto* o = item.if_object();
        if (!o)
            continue;
        const JsonReader r(*o, "EmailContact");
        const QString email = r.anyAsText("email");
        // An entry without an "@" cannot serve as a recipient; it is skipped and the rest of the
        // list still counts.
        if (!email.contains(u'@'))
            continue;
        const QString name = r.anyAsText("name");
        out.insert(email.toLower(), name.isEmpty() ? email : name);
    }
    return out;
}

QCoro::Task<QHash<QString, QString>> fetchEmailContacts(state::Ref ref, QString text)
{
    QHash<QString, QString> out;
    const QString q = text.trimmed();
    // Returns before the client is even read, so clearing the field costs no request.
    if (q.isEmpty())
        co_return out;
    try {
        ApiClient* api = ref.read(apiClientProvider);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("q"), q);
        const ApiResponse answer = co_await api->get(QStringLiteral("/email/threads/contacts.json"), query);
        out = emailContactsFromAnswer(answer);
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("email"), QStringLiteral("contacts not loaded: ") + QString::fromUtf8(e.what()));
    }
    co_return out;
}

} // namespace qm
