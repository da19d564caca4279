#pragma once

// The rows of a chat thread, in the order they are drawn from the bottom up:
// the sends the server does not show yet (newest first), then the messages
// newest first with a day separator above each day's run, then one row at the
// top that loads older pages or shows the history import. Row 0 is drawn at
// the bottom of the view, so the thread rests at its newest end.

#include "core/models/whatsapp_message.h"
#include "features/whatsapp/state/outbound_senders.h"
#include "features/whatsapp/state/pending_sends.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <memory>

namespace qm::chat {

// The day label of a message: "" for timestamp 0, "Today", "Yesterday", the
// weekday ("Monday") from 2 to 6 days back and for days after today, else
// "Mar 5, 2025". Whole days between the two local midnights in `zone`.
QString dayLabelFor(qint64 timestampSecs, const QDateTime& now = QDateTime::currentDateTime(),
                    const QTimeZone& zone = QTimeZone::systemTimeZone());

struct TimelineItem {
    enum class Kind { pending, separator, message };
    Kind kind = Kind::message;
    int index = -1;   // into the sorted messages, or the pending sends
    QString label;    // separator
    bool keyed = false;  // message: the first row of its id (the one a jump goes to)
};

// What every bubble of the thread shares.
struct TimelineContext {
    QHash<QString, QString> contacts;
    OutboundSenders senders;
    QString chatName;
    bool readOnly = false;
    bool operator==(const TimelineContext&) const = default;
};

// The state of the row at the top.
struct TopRowState {
    bool hasMore = false;
    bool loadingHistory = false;
    bool loadingOlder = false;
    bool operator==(const TopRowState&) const = default;
};

// The messages sorted newest first (the order of equal timestamps kept), with
// the separators: after each message whose next one has another day label
// (and after the last), a separator with the message's own label.
QList<TimelineItem> buildItemsWithDateSeparators(const QList<WhatsappMessage>& newestFirst,
                                                 const QDateTime& now = QDateTime::currentDateTime(),
                                                 const QTimeZone& zone = QTimeZone::systemTimeZone());

class ChatTimelineModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit ChatTimelineModel(QObject* parent = nullptr);

    enum Role { KindRole = Qt::UserRole + 1, MessageIdRole, ItemKeyRole };

    // Replaces the rows: `messages` as the thread state holds them (sorted
    // here), `pending` the unsettled sends oldest first (shown newest first).
    void setThread(const QList<WhatsappMessage>& messages, const QList<PendingSend>& pending);
    void setContext(TimelineContext context);
    void setTopRow(TopRowState top);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int itemCount() const { return int(items_.size()); }
    bool isTopRow(int row) const { return row == itemCount(); }
    const TimelineItem& item(int row) const { return items_[row]; }
    const WhatsappMessage& message(int row) const { return (*messages_)[items_[row].index]; }
    const PendingSend& pending(int row) const { return pending_[items_[row].index]; }
    const TimelineContext& context() const { return context_; }
    const TopRowState& topRow() const { return top_; }
    // The row a jump to `id` goes to: the first message row with that id; -1.
    int rowOfMessage(const QString& id) const { return keyedRows_.value(id, -1); }
    // A name that follows the row's content through a replacement of the
    // rows ("m:" id, "p:" local id, "s:" and the message below it, "top").
    QString itemKey(int row) const;
    // The row of a key after a replacement; -1 when it went.
    int rowOfKey(const QString& key) const;
    // Changes whenever what the row shows changes (its key with its content).
    size_t contentHash(int row) const;

    // The sender's name shown over a bubble of someone else: the push name,
    // else the contact name of the chat's jid; empty for none.
    QString senderName(const WhatsappMessage& m) const;
    // Who the quote of `m` names (the quoted author).
    QString quotedSenderName(const WhatsappMessage& m) const;
    // The text shown: the content with mentions resolved.
    QString bodyText(const WhatsappMessage& m) const;

signals:
    // The rows were replaced (after modelReset).
    void threadReplaced();

private:
    std::shared_ptr<QList<WhatsappMessage>> messages_;
    QList<PendingSend> pending_;
    QList<TimelineItem> items_;
    QHash<QString, int> keyedRows_;
    TimelineContext context_;
    TopRowState top_;
};

// The quoted author of a message (the rule the bubble's quote block uses).
QString quotedSenderName(const WhatsappMessage& m, const QHash<QString, QString>& contacts, const QString& chatName);

} // namespace qm::chat
