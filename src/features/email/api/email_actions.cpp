/*
 * Carries out the changes a user makes to mail: reading state, stars, labels, sending and drafts.
 * Each public method hands a copy of the Ref and its arguments to a step coroutine, which sends
 * one request and then invalidates the providers whose data the change touched, so screens fetch
 * them again. Most changes go through sendChange(), which picks JSON or multipart and turns a
 * refused status into an EmailError. Loading a further page is the exception that changes nothing
 * and invalidates nothing. As a rule a failure leaves before the invalidation; saving and
 * delivering a draft refresh in both cases.
 */
#include "features/email/api/email_actions.h"

#include "core/api_path.h"
#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "core/models/json_writer.h"
#include "features/email/state/email_providers.h"

#include <QFile>
#include <QMimeDatabase>
#include <QUrlQuery>

namespace qm {

const state::Provider<std::shared_ptr<const EmailActions>> emailActionsProvider{
    QStringLiteral("emailActionsProvider"),
    [](state::Ref& ref) { return std::make_shared<const EmailActions>(ref); }};

namespace json = boost::json;

namespace {

// Invalidations run only while the container that made the actions lives.
void invalidateLists(const state::Ref& ref)
{
    if (ref.mounted())
        ref.invalidate(emailInboxProvider);
}

void invalidateThread(const state::Ref& ref, const QString& threadId)
{
    if (ref.mounted())
        ref.invalidate(emailThreadProvider(threadId));
}

// A draft can show up in the drafts, in the inbox and in its thread, so all three are refreshed. A
// draft with an empty thread id has no thread to refresh.
void draftsChanged(const state::Ref& ref, const QString& threadId)
{
    if (!ref.mounted())
        return;
    ref.invalidate(emailServerDraftsProvider);
    ref.invalidate(emailInboxProvider);
    if (!threadId.isEmpty())
        ref.invalidate(emailThreadProvider(threadId));
}

QString fieldText(const json::value& v)
{
    // A string goes out as its bare characters, without the quotes its JSON form would have. Other
    // values use their JSON text, so the number 7 becomes "7".
    return v.is_string() ? toQString(v.get_string()) : jsonTextForm(v);
}

// The body's entries as text fields (nulls left out), then one part
// "attachments[]" per file, read from its path and named by its name.
QList<ApiMultipartPart> multipartOf(const json::object& body, const QList<EmailOutgoingFile>& files)
{
    QList<ApiMultipartPart> parts;
    for (const auto& entry : body) {
        if (entry.value().is_null())
            continue;
        ApiMultipartPart p;
        p.name = toQString(std::string_view(entry.key().data(), entry.key().size()));
        p.data = fieldText(entry.value()).toUtf8();
        parts << p;
    }
    static const QMimeDatabase mimes;
    for (const auto& f : files) {
        QFile file(f.path);
        // The parts are built before the request is sent, so one unreadable file stops the whole
        // change and nothing reaches the server.
        if (!file.open(QIODevice::ReadOnly))
            throw EmailError(QStringLiteral("No se pudo leer el archivo ") + f.name + QStringLiteral("."));
        ApiMultipartPart p;
        p.name = QStringLiteral("attachments[]");
        // Each file is held in memory in full until the request is done, so large attachments cost
        // their size in memory.
        p.data = file.readAll();
        p.fileName = f.name;
        // The type is judged by the extension of the display name alone; the content is not looked
        // at. An unknown extension gives Qt's default type, application/octet-stream.
        p.contentType = mimes.mimeTypeForFile(f.name, QMimeDatabase::MatchExtension).name();
        parts << p;
    }
    return parts;
}

// One change: a JSON body, or a multipart form when files go with it. Any
// status from 200 to 299 is accepted; the answer's map (empty when the body
// is not one) is the result.
QCoro::Task<json::object> sendChange(state::Ref ref, QByteArray method, QString path, json::object body,
                                     QString refusal, QList<EmailOutgoingFile> files = {})
{
    // The parameters are taken by value because the coroutine's frame has to own them across the
    // waits. References to a caller's locals could dangle by the time it resumes.
    ApiClient* api = ref.read(apiClientProvider);
    ApiResponse answer;
    if (files.isEmpty()) {
        if (method == "PATCH")
            answer = co_await api->patch(path, body);
        else if (method == "DELETE")
            answer = co_await api->del(path, body);
        else
            answer = co_await api->post(path, body);
    } else {
        QList<ApiMultipartPart> parts = multipartOf(body, files);
        // Methods other than PATCH and DELETE go out as POST, the same rule as in the JSON branch
        // above. A new method has to be added in both places.
        const QByteArray wireMethod = method == "PATCH" || method == "DELETE" ? method : QByteArray("POST");
        answer = co_await api->sendMultipart(wireMethod, path, std::move(parts));
    }
    // The refusal text is passed along with the answer to word the error. The status goes into the
    // exception too, so callers can tell refusals apart.
    if (answer.status < 200 || answer.status >= 300)
        throw EmailError(emailErrorFrom(answer, refusal), answer.status);
    if (const auto* o = answer.json.if_object())
        co_return *o;
    co_return json::object{};
}

QCoro::Task<json::object> post(state::Ref ref, QString path, json::object body, QString refusal,
                               QList<EmailOutgoingFile> files = {})
{
    // Not a coroutine itself: it moves its arguments on and returns the task of sendChange(), so
    // errors and results are exactly those of that function.
    return sendChange(std::move(ref), QByteArray("POST"), std::move(path), std::move(body),
                      std::move(refusal), std::move(files));
}

QCoro::Task<EmailInbox> pageStep(state::Ref ref, EmailListQuery query, QDateTime before)
{
    // The list's own parameters, then the cursor.
    QUrlQuery params = emailListParams(query);
    params.addQueryItem(QStringLiteral("before"), emailPageCursor(before));
    return requestEmailInbox(std::move(ref), std::move(params), QStringLiteral("No se pudo cargar más correo."));
}

QCoro::Task<void> markReadStep(state::Ref ref, QString threadId)
{
    ApiClient* api = ref.read(apiClientProvider);
    // There is no separate request for marking as read: fetching the thread is what does it, and
    // the body of the answer is not used. Unlike in sendChange(), only status 200 counts as
    // success.
    const ApiResponse answer = co_await api->get(apiPath("/email/threads/", threadId, ".json"));
    if (answer.status != 200)
        throw EmailError(emailErrorFrom(answer, QStringLiteral("No se pudo marcar como leído.")), answer.status);
    invalidateLists(ref);
}

QCoro::Task<void> markUnreadStep(state::Ref ref, QString threadId)
{
    co_await post(ref, apiPath("/email/threads/", threadId, "/unread.json"), {},
                  QStringLiteral("No se pudo marcar como no leído."));
    // Only the inbox is invalidated here, not the thread. The line is reached only after an
    // accepted answer, since a refusal throws out of the wait above.
    invalidateLists(ref);
}

QCoro::Task<void> starStep(state::Ref ref, QString threadId, bool starred)
{
    const QString path = starred ? apiPath("/email/threads/", threadId, "/star.json")
                                 : apiPath("/email/threads/", threadId, "/unstar.json");
    co_await post(ref, path, {}, QStringLiteral("No se pudo cambiar la estrella."));
    invalidateLists(ref);
}

QCoro::Task<void> archiveStep(state::Ref ref, QString threadId, bool archived, bool refreshThread)
{
    const QString path = archived ? apiPath("/email/threads/", threadId, "/archive.json")
                                  : apiPath("/email/threads/", threadId, "/unarchive.json");
    co_await post(ref, path, {},
                  archived ? QStringLiteral("No se pudo archivar.") : QStringLiteral("No se pudo mover a Recibidos."));
    invalidateLists(ref);
    // The caller decides whether the thread is fetched again as well; the inbox is refreshed
    // either way.
    if (refreshThread)
        invalidateThread(ref, threadId);
}

QCoro::Task<void> labelsStep(state::Ref ref, QString threadId, QStringList labelIds)
{
    // An empty list travels as one empty text, so that the server sees the
    // key and clears the labels.
    json::array ids;
    for (const QString& id : labelIds)
        ids.push_back(jsonText(id));
    if (ids.empty())
        ids.push_back("");
    json::object body;
    body["label_ids"] = std::move(ids);
    // The labels sent are the full new set and not a difference, so a caller that wants to add one
    // must pass the existing ids too.
    co_await sendChange(ref, QByteArray("POST"), apiPath("/email/threads/", threadId, "/labels.json"),
                        std::move(body), QStringLiteral("No se pudieron cambiar las etiquetas."));
    invalidateLists(ref);
    invalidateThread(ref, threadId);
}

QCoro::Task<EmailLabel> createLabelStep(state::Ref ref, QString addressId, QString name)
{
    json::object body;
    body["address_id"] = jsonText(addressId);
    body["name"] = jsonText(name);
    const json::object answer = co_await sendChange(ref, QByteArray("POST"), QStringLiteral("/email/labels.json"),
                                                    std::move(body), QStringLiteral("No se pudo crear la etiqueta."));
    // The lists are invalidated before the answer is read. The label exists on the server by then,
    // so they must refresh even if reading the answer fails.
    invalidateLists(ref);
    co_return EmailLabel::fromJson(answer);
}

QCoro::Task<QString> unsuppressStep(state::Ref ref, QString threadId, QString email)
{
    json::object body;
    body["email"] = jsonText(email);
    const json::object answer =
        co_await post(ref, apiPath("/email/threads/", threadId, "/unsuppress.json"), std::move(body),
                      QStringLiteral("No se pudo quitar el bloqueo de ") + email + QStringLiteral("."));
    // The server's own message is preferred. If it is missing or null, a text is built from the
    // address, so the caller gets something to show in each case.
    if (const auto* m = answer.if_contains("message"); m && !m->is_null())
        co_return fieldText(*m);
    co_return QStringLiteral("Listo: ") + email + QStringLiteral(" ya no está bloqueada.");
}

QCoro::Task<std::optional<QString>> composeStep(state::Ref ref, EmailComposeRequest r)
{
    json::object body;
    body["from_address_id"] = jsonText(r.fromAddressId);
    body["to"] = jsonText(r.to);
    // A field of blanks counts as empty and its key is left out. The trimming serves only the
    // test: a text that is sent keeps its outer blanks.
    if (!r.cc.trimmed().isEmpty())
        body["cc"] = jsonText(r.cc);
    if (!r.bcc.trimmed().isEmpty())
        body["bcc"] = jsonText(r.bcc);
    body["subject"] = jsonText(r.subject);
    body["body_html"] = jsonText(r.bodyHtml);
    const json::object answer = co_await post(ref, QStringLiteral("/email/threads/compose.json"), std::move(body),
                                              QStringLiteral("No se pudo enviar el correo."), r.files);
    invalidateLists(ref);
    // The id may come as a string or a number; 42 and "42" both give "42". Without an id the mail
    // still counts as sent, and the caller gets nullopt, meaning there is no thread to name.
    if (const auto* id = answer.if_contains("thread_id"); id && !id->is_null())
        co_return fieldText(*id);
    co_return std::nullopt;
}

QCoro::Task<void> replyStep(state::Ref ref, QString threadId, EmailReplyRequest r)
{
    json::object body;
    body["body_html"] = jsonText(r.bodyHtml);
    // The sender's key is sent only when the request names one, while "to" is always sent, even
    // when empty.
    if (r.fromAddressId)
        body["from_address_id"] = jsonText(*r.fromAddressId);
    body["to"] = jsonText(r.to);
    if (!r.cc.trimmed().isEmpty())
        body["cc"] = jsonText(r.cc);
    co_await post(ref, apiPath("/email/threads/", threadId, "/reply.json"), std::move(body),
                  QStringLiteral("No se pudo enviar la respuesta."), r.files);
    // The reply changes both the open thread and its row in the inbox, so both are fetched again.
    invalidateThread(ref, threadId);
    invalidateLists(ref);
}

QCoro::Task<void> saveDraftStep(state::Ref ref, EmailServerDraft draft, EmailDraftUpdate u, bool send)
{
    json::object body;
    // Unlike in composeStep(), the address fields are sent even when empty. That way a cc the user
    // has cleared is also cleared in the stored draft instead of keeping its old value.
    body["to"] = jsonText(u.to);
    body["cc"] = jsonText(u.cc);
    body["bcc"] = jsonText(u.bcc);
    // The subject is sent only for a draft that is not a reply.
    if (!draft.isReply())
        body["subject"] = jsonText(u.subject);
    body["body_html"] = jsonText(u.bodyHtml);
    // Saving and sending share this one request. The revision goes along only when sending, as
    // decimal text: revision 7 travels as "7". A plain save carries no revision.
    if (send) {
        body["send"] = "1";
        if (draft.revision)
            body["revision"] = jsonText(QString::number(*draft.revision));
    }
    const QString refusal =
        send ? QStringLiteral("No se pudo enviar el borrador.") : QStringLiteral("No se pudo guardar el borrador.");
    try {
        co_await sendChange(ref, QByteArray("PATCH"), apiPath("/email/drafts/", draft.id, ".json"),
                            std::move(body), refusal, u.files);
    } catch (...) {
        // The drafts are fetched again either way, so screens show the
        // server's current state; the failure goes on after that.
        draftsChanged(ref, draft.threadId);
        // The bare throw passes on the same exception, so the caller still sees the EmailError
        // with its status.
        throw;
    }
    draftsChanged(ref, draft.threadId);
}

QCoro::Task<void> deliverDraftStep(state::Ref ref, EmailServerDraft draft)
{
    // The draft's text is not part of this request: what goes out is what the server has stored.
    // Edits on screen must be saved first, or sent through saveDraftStep() with send set.
    json::object body;
    if (draft.revision)
        body["revision"] = jsonText(QString::number(*draft.revision));
    try {
        co_await post(ref, apiPath("/email/drafts/", draft.id, "/deliver.json"), std::move(body),
                      QStringLiteral("No se pudo enviar el borrador."));
    } catch (...) {
        // As with saving, the drafts are fetched again after a failure too, before the error goes
        // on.
        draftsChanged(ref, draft.threadId);
        throw;
    }
    draftsChanged(ref, draft.threadId);
}

QCoro::Task<void> discardDraftStep(state::Ref ref, EmailServerDraft draft)
{
    // A refusal throws past the refresh below, so here the drafts are fetched again only after an
    // accepted delete.
    co_await sendChange(ref, QByteArray("DELETE"), apiPath("/email/drafts/", draft.id, ".json"), {},
                        QStringLiteral("No se pudo descartar el borrador."));
    draftsChanged(ref, draft.threadId);
}

} // namespace

QString emailPageCursor(const QDateTime& before)
{
    // QDateTime keeps milliseconds, so the microseconds are always zero and
    // the cursor always has three fraction digits.
    return before.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

// This method and those below are plain functions that return a step's task. The step owns copies
// of the Ref and the arguments, so the task does not need this object after the call returns.
QCoro::Task<EmailInbox> EmailActions::page(EmailListQuery query, QDateTime before) const
{
    return pageStep(ref_, std::move(query), std::move(before));
}

QCoro::Task<void> EmailActions::markRead(QString threadId) const
{
    return markReadStep(ref_, std::move(threadId));
}

QCoro::Task<void> EmailActions::markUnread(QString threadId) const
{
    return markUnreadStep(ref_, std::move(threadId));
}

QCoro::Task<void> EmailActions::setStarred(QString threadId, bool starred) const
{
    return starStep(ref_, std::move(threadId), starred);
}

QCoro::Task<void> EmailActions::setArchived(QString threadId, bool archived, bool refreshThread) const
{
    return archiveStep(ref_, std::move(threadId), archived, refreshThread);
}

QCoro::Task<void> EmailActions::setLabels(QString threadId, QStringList labelIds) const
{
    return labelsStep(ref_, std::move(threadId), std::move(labelIds));
}

QCoro::Task<EmailLabel> EmailActions::createLabel(QString addressId, QString name) const
{
    return createLabelStep(ref_, std::move(addressId), std::move(name));
}

QCoro::Task<QString> EmailActions::unsuppress(QString threadId, QString email) const
{
    return unsuppressStep(ref_, std::move(threadId), std::move(email));
}

QCoro::Task<std::optional<QString>> EmailActions::compose(EmailComposeRequest request) const
{
    return composeStep(ref_, std::move(request));
}

QCoro::Task<void> EmailActions::reply(QString threadId, EmailReplyRequest request) const
{
    return replyStep(ref_, std::move(threadId), std::move(request));
}

// With send set, the edits are stored and the draft is sent in one request; deliverServerDraft()
// sends a draft without passing any edits.
QCoro::Task<void> EmailActions::saveServerDraft(EmailServerDraft draft, EmailDraftUpdate update, bool send) const
{
    return saveDraftStep(ref_, std::move(draft), std::move(update), send);
}

QCoro::Task<void> EmailActions::deliverServerDraft(EmailServerDraft draft) const
{
    return deliverDraftStep(ref_, std::move(draft));
}

QCoro::Task<void> EmailActions::discardServerDraft(EmailServerDraft draft) const
{
    return discardDraftStep(ref_, std::move(draft));
}

} // namespace qm
