/*
 * Asks the server for the user's mailboxes and turns the answer into a list, treating trouble on
 * the way as an empty list plus a debug line. The provider runs the fetch, which hands its answer
 * to the separate parsing function.
 */
#include "features/email/state/email_addresses_provider.h"

#include "core/api_providers.h"
#include "core/models/json_reader.h"
#include "framework/log/log.h"

#include <QUrlQuery>

namespace qm {

const state::FutureProvider<QList<EmailAddress>> emailAddressesProvider{
    QStringLiteral("emailAddressesProvider"), &fetchEmailAddresses};

QList<EmailAddress> emailAddressesFromAnswer(const ApiResponse& answer)
{
    if (answer.status != 200 || !answer.json.is_object())
        return {};
    try {
        return emailAddressesOf(answer.json.as_object());
    } catch (const RecordParseError& e) {
        log::debug(QStringLiteral("email"), QStringLiteral("mailbox list unreadable: ") + e.message());
        return {};
    }
}

QCoro::Task<QList<EmailAddress>> fetchEmailAddresses(state::Ref ref)
{
    QList<EmailAddress> out;
    // The try spans the awaited request too, so a transport failure thrown on resumption also ends
    // in the empty list instead of reaching the provider.
    try {
        ApiClient* api = ref.read(apiClientProvider);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("only"), QStringLiteral("addresses"));
        const ApiResponse answer = co_await api->get(QStringLiteral("/email/threads.json"), query);
        out = emailAddressesFromAnswer(answer);
    } catch (const std::exception& e) {
        log::debug(QStringLiteral("email"), QStringLiteral("mailbox list not loaded: ") + QString::fromUtf8(e.what()));
    }
    co_return out;
}

} // namespace qm
