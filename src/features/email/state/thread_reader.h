#pragma once

// The rules of the thread reader that need no screen: who the other
// participants are, what a reply, a reply to all and a forward start with,
// which message a reply goes to, how a long thread folds, and whether a
// label choice changed anything.

#include "core/models/email_thread.h"
#include "features/email/state/email_compose_args.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm {

// The lower-cased addresses that are the user's own in this thread: its
// mailbox and every entry of its `addresses`.
QSet<QString> emailOwnAddresses(const EmailThread& thread);
// The other participants' addresses, lower-cased, in first-seen order:
// senders of incoming messages, then each message's To and Cc (delivery
// notices left out).
QStringList emailParticipants(const EmailThread& thread);
// The message a reply goes to: the last that is not a delivery notice, else
// the last; none for a thread without messages.
std::optional<EmailMessage> emailReplyTarget(const EmailThread& thread);

EmailComposeArgs emailReplyArgs(const EmailThread& thread, const EmailMessage& message);
EmailComposeArgs emailReplyAllArgs(const EmailThread& thread, const EmailMessage& message);
EmailComposeArgs emailForwardArgs(const EmailThread& thread, const EmailMessage& message);

// One entry of the message list: a message by its index, or the divider
// standing for `hidden` folded messages.
struct EmailThreadEntry {
    int index = -1;  // -1 for the divider
    int hidden = 0;
    bool operator==(const EmailThreadEntry&) const = default;
};
// More than 4 messages fold (unless all are shown): the first, a divider
// for the n - 3 in between, and the last two.
QList<EmailThreadEntry> emailThreadLayout(int messageCount, bool showAll);

// Whether a chosen label list differs from the applied ids as a set.
bool emailLabelsDiffer(const QStringList& chosen, const QStringList& applied);

} // namespace qm
