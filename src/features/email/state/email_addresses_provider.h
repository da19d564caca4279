#pragma once

#include "core/models/email_records.h"
#include "framework/state/providers.h"

namespace qm {

struct ApiResponse;

// The mailboxes of an answer to the addresses request: those of a 200 answer
// whose body is a map; any other status or body, or a body that does not
// parse, gives none.
QList<EmailAddress> emailAddressesFromAnswer(const ApiResponse& answer);

// The user's mailboxes, fetched once per container: GET "/email/threads.json"
// with "only" = "addresses". Never ends in an error: every failure gives the
// empty list.
QCoro::Task<QList<EmailAddress>> fetchEmailAddresses(state::Ref ref);

extern const state::FutureProvider<QList<EmailAddress>> emailAddressesProvider;

} // namespace qm
