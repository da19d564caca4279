#pragma once

// The broadcast screens' rules apart from their widgets: how lists, runs and
// recipients read, the send sheet's pause, and the add-chats selection.

#include "core/models/broadcast_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <boost/json/value.hpp>

#include <optional>

namespace qm::broadcast {

// "dynamic" -> "Dinámica", "static" -> "Estática", any other kind unchanged.
QString kindLabel(const QString& kind);
// Membership is edited on the page only for a list whose "static" flag is
// true and whose kind is not "dynamic".
bool isStaticList(const ChatListDetail& detail);
// "d MMM yyyy, HH:mm" in local time (English month abbreviations); "—" for none.
QString formatRunDate(const std::optional<QDateTime>& date);
// "3 miembros", and "  ·  2 envíos" after it when the list has runs.
QString listSubtitle(const ChatList& list);

// A run's progress as a whole percentage, halves away from zero (0.125 -> 13).
qint64 progressPercent(double progress);
// The send sheet's pause: the trimmed text read as a whole number (an
// optional sign, then digits); anything else 30; below 1 becomes 1.
qint64 parseSendInterval(const QString& text);

// How a run's state looks: its label and which colours it takes.
enum class StateTone { done, active, neutral, failed };
struct RunStateLook {
    QString label;
    StateTone tone;
};
RunStateLook runStateLook(const QString& state);

// A contact row's texts: the name when not empty, else the phone when
// present, else `unknown`; the phone under it when not empty and different.
struct ContactTexts {
    QString title;
    QString subtitle;
};
ContactTexts contactTexts(const std::optional<QString>& name, const std::optional<QString>& phone,
                          const QString& unknown);
// How the removal question names a member: its name, its phone, else "este miembro".
QString memberLabel(const ChatListMember& member);

// One recipient of a run as the run page reads it.
enum class RecipientStatus { sent, failed, skipped, pending };
struct Recipient {
    QString jid, name, status, error, sentAt;
    RecipientStatus kind() const;
    // The address without the person and group chat suffixes.
    QString number() const;
    // The name, else the number, else the address.
    QString shownName() const;
    // The number under the name: only when both are not empty.
    QString numberLine() const;
};
QString recipientStatusLabel(RecipientStatus status);
// The run's targets that are JSON maps, in order.
QList<Recipient> readRecipients(const boost::json::array& targets);
// The recipient's send time as the page shows it ("—" when it does not parse).
QString recipientSentText(const QString& sentAt);

// The add-chats sheet's ticked chats, in the order they were ticked, one per
// address, each with the name it had when it was ticked.
class ChatSelection {
public:
    struct Entry {
        QString jid;
        std::optional<QString> name;
    };
    bool contains(const QString& jid) const;
    void set(const BroadcastTarget& chat, bool ticked);
    const QList<Entry>& entries() const { return entries_; }
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }

private:
    QList<Entry> entries_;
};

} // namespace qm::broadcast
