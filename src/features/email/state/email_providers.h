#pragma once

// The read side of the e-mail API: thread lists, threads, server drafts,
// attachment previews, contacts and the order of the list last opened from.
// Every request goes through the one HTTP client; a refused answer (a status
// below 500 that the request does not accept) fails with EmailError, a 500
// and above or a transport failure arrives as the client's own ApiFailure.

#include "core/models/email_thread.h"
#include "core/models/email_values.h"
#include "features/email/state/email_addresses_provider.h"
#include "framework/state/providers.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrlQuery>

namespace qm {

struct ApiResponse;

// The refusal text of an answer: its "error" as text when the body is a map
// whose "error" is not null, else the fallback.
QString emailErrorFrom(const ApiResponse& answer, const QString& fallback);
// The body as a map, or a parse failure naming `record`.
const boost::json::object& emailAnswerObject(const ApiResponse& answer, const char* record);

// The request parameters of a thread list, in the query's order.
QUrlQuery emailListParams(const EmailListQuery& query);
// GET "/email/threads.json" with the parameters; 200 only, else EmailError
// with the server's "error" or `refusal`.
QCoro::Task<EmailInbox> requestEmailInbox(state::Ref ref, QUrlQuery params, QString refusal);
// GET "/email/threads.json" with the query's parameters; 200 only.
QCoro::Task<EmailInbox> fetchEmailInbox(state::Ref ref, EmailListQuery query);
// GET "/email/threads/<id>.json"; 200 only. The server marks the thread read.
QCoro::Task<EmailThread> fetchEmailThread(state::Ref ref, QString threadId);
// GET "/email/drafts.json": 200 gives its "drafts", 404 none.
QCoro::Task<QList<EmailServerDraft>> fetchEmailServerDrafts(state::Ref ref);
// GET of the attachment's address as raw bytes: an image answer's body.
QCoro::Task<QByteArray> fetchEmailAttachmentBytes(state::Ref ref, QString url);
// GET "/email/threads/contacts.json" with "q": lower-cased address → name.
// Never fails: any failure gives no contacts; a blank text asks nothing.
QCoro::Task<QHash<QString, QString>> fetchEmailContacts(state::Ref ref, QString text);

// The contacts of a 200 list answer (see fetchEmailContacts).
QHash<QString, QString> emailContactsFromAnswer(const ApiResponse& answer);

extern const state::FutureProviderFamily<EmailInbox, EmailListQuery> emailInboxProvider;

extern const state::FutureProviderFamily<EmailThread, QString> emailThreadProvider;

extern const state::FutureProvider<QList<EmailServerDraft>> emailServerDraftsProvider;

extern const state::FutureProviderFamily<QByteArray, QString> emailAttachmentBytesProvider;

extern const state::FutureProviderFamily<QHash<QString, QString>, QString> emailContactsProvider;

// The ids of the thread list last opened from (the inbox writes them, the
// thread pager pages through them). Kept for the container's life.
class EmailThreadOrderNotifier : public state::Notifier<QStringList> {
public:
    QStringList build() override { return {}; }
    void set(QStringList ids) { setState(std::move(ids)); }
};

extern const state::NotifierProvider<EmailThreadOrderNotifier> emailThreadOrderProvider;

} // namespace qm
