/*
 * Turns a chat's messages and unsettled sends into flat rows and answers what each row shows.
 * setThread() sorts the messages, builds message and separator items through
 * buildItemsWithDateSeparators() and indexes message ids. An item holds only an index into
 * messages_ or pending_, so the three lists must be replaced together inside one model reset. The
 * top row is not stored in items_: its row number is itemCount(). Names, mentions and quotes are
 * resolved on request from the shared context, while day labels are fixed when the rows are built.
 */
#include "features/whatsapp/widgets/chat_timeline_model.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace qm::chat {

// Counts calendar days, not 24-hour spans: a message from 23:50 read at 00:10 is one day back and
// gives "Yesterday".
QString dayLabelFor(qint64 timestampSecs, const QDateTime& now, const QTimeZone& zone)
{
    // Zero stands for "no time", so it must not reach the date code, where it would become a day
    // in 1970.
    if (timestampSecs == 0)
        return {};
    const QDate day = QDateTime::fromSecsSinceEpoch(timestampSecs, zone).date();
    const QDate today = now.toTimeZone(zone).date();
    const qint64 days = day.daysTo(today);
    // The labels are the date formatter's default locale: English.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    if (days > 6)
        return english.toString(day, QStringLiteral("MMM d, yyyy"));
    // Negative counts land here too, so a message dated tomorrow is labelled with its weekday.
    return english.toString(day, QStringLiteral("dddd"));
}

namespace {

// The label of a timestamp's day, worked out once per day: the day's bounds
// are remembered, so a run of messages of one day costs two comparisons each.
class DayLabels {
public:
    DayLabels(const QDateTime& now, const QTimeZone& zone) : now_(now), zone_(zone) {}
    // The reference points into label_, which the next call may overwrite; a caller that compares
    // two labels must copy the first.
    const QString& labelOf(qint64 ts)
    {
        if (ts == 0) {
            static const QString none;
            return none;
        }
        // The range is half open, so midnight belongs to the day it starts. With start_ and end_
        // both 0 the range is empty and the first call always computes.
        if (!(ts >= start_ && ts < end_)) {
            const QDate day = QDateTime::fromSecsSinceEpoch(ts, zone_).date();
            start_ = QDateTime(day, QTime(0, 0), zone_).toSecsSinceEpoch();
            // The end is the next date's midnight rather than start plus 86400, since a day with a
            // clock change is 23 or 25 hours long.
            end_ = QDateTime(day.addDays(1), QTime(0, 0), zone_).toSecsSinceEpoch();
            if (!(ts >= start_ && ts < end_)) {  // a day the zone's clock skips into: no caching
                start_ = end_ = 0;
                label_ = dayLabelFor(ts, now_, zone_);
                return label_;
            }
            label_ = dayLabelFor(ts, now_, zone_);
        }
        return label_;
    }

private:
    QDateTime now_;
    QTimeZone zone_;
    qint64 start_ = 0, end_ = 0;
    QString label_;
};

} // namespace

// For messages of today, today and yesterday the result is: message 0, message 1, "Today", message
// 2, "Yesterday". A separator follows its run because higher rows are drawn further up. Empty
// input gives no items. The input must already be newest first, or one day would get several
// separators.
QList<TimelineItem> buildItemsWithDateSeparators(const QList<WhatsappMessage>& newestFirst, const QDateTime& now,
                                                 const QTimeZone& zone)
{
    QList<TimelineItem> items;
    items.reserve(newestFirst.size() + newestFirst.size() / 8 + 1);
    DayLabels labels(now, zone);
    for (int i = 0; i < newestFirst.size(); ++i) {
        items.append({TimelineItem::Kind::message, i, {}, false});
        // A copy, not a reference: the call for the next message below may change the cached
        // label.
        const QString label = labels.labelOf(newestFirst[i].timestamp);
        const bool last = i + 1 == newestFirst.size();
        if (last || labels.labelOf(newestFirst[i + 1].timestamp) != label)
            items.append({TimelineItem::Kind::separator, i, label, false});
    }
    return items;
}

// Starts with an empty list rather than a null pointer, so messages_ can be dereferenced before
// the first setThread().
ChatTimelineModel::ChatTimelineModel(QObject* parent)
    : QAbstractListModel(parent)
    , messages_(std::make_shared<QList<WhatsappMessage>>())
{
}

void ChatTimelineModel::setThread(const QList<WhatsappMessage>& messages, const QList<PendingSend>& pending)
{
    // Newest first, equal timestamps in the order given; the records are
    // copied once, in their new order.
    const auto newer = [](const WhatsappMessage& a, const WhatsappMessage& b) { return a.timestamp > b.timestamp; };
    std::shared_ptr<QList<WhatsappMessage>> sorted;
    // The comparison is strict, so neighbours with equal timestamps still count as sorted, and the
    // usual ordered input skips the index sort.
    if (std::is_sorted(messages.begin(), messages.end(), newer)) {
        sorted = std::make_shared<QList<WhatsappMessage>>(messages);
    } else {
        std::vector<int> order(size_t(messages.size()));
        for (int i = 0; i < messages.size(); ++i)
            order[size_t(i)] = i;
        // Only the ints move while sorting. Timestamps 5, 9, 5 give the order 1, 0, 2: the two
        // equal ones keep their sequence.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return messages[a].timestamp > messages[b].timestamp; });
        sorted = std::make_shared<QList<WhatsappMessage>>();
        sorted->reserve(messages.size());
        for (int i : order)
            sorted->append(messages[i]);
    }
    // This emits modelAboutToBeReset while the old rows are still in place, which lets a listener
    // read itemKey() of the row it wants to find again. The members may change only after it.
    beginResetModel();
    messages_ = std::move(sorted);
    pending_ = pending;
    items_.clear();
    keyedRows_.clear();
    // Walks backwards because pending_ is oldest first: three sends give the indexes 2, 1, 0, with
    // the newest in row 0.
    for (int i = int(pending_.size()) - 1; i >= 0; --i)
        items_.append({TimelineItem::Kind::pending, i, {}, false});
    const int offset = int(items_.size());
    // Uses the current time and the system zone, so "Today" and "Yesterday" stay as computed here
    // until the next setThread().
    QList<TimelineItem> rest = buildItemsWithDateSeparators(*messages_);
    items_.append(rest);
    for (int row = offset; row < items_.size(); ++row) {
        TimelineItem& it = items_[row];
        if (it.kind != TimelineItem::Kind::message)
            continue;
        const QString& id = (*messages_)[it.index].id;
        // Rows run from newest to oldest, so the newest message with an id claims it. Later
        // duplicates and messages without an id stay unkeyed and get another form of key in
        // itemKey().
        if (!id.isEmpty() && !keyedRows_.contains(id)) {
            keyedRows_.insert(id, row);
            it.keyed = true;
        }
    }
    endResetModel();
    emit threadReplaced();
}

void ChatTimelineModel::setContext(TimelineContext context)
{
    // An equal context emits nothing, which spares listeners a new layout.
    if (context == context_)
        return;
    context_ = std::move(context);
    // The context can change names and mention text in any item but not the number or order of
    // rows, so no reset is needed. The top row does not use it and is left out.
    if (!items_.isEmpty())
        emit dataChanged(index(0), index(int(items_.size()) - 1));
}

void ChatTimelineModel::setTopRow(TopRowState top)
{
    if (top == top_)
        return;
    top_ = top;
    emit dataChanged(index(itemCount()), index(itemCount()));
}

int ChatTimelineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size()) + 1;
}

QVariant ChatTimelineModel::data(const QModelIndex& index, int role) const
{
    // A row equal to itemCount() is valid: it is the top row, which has no entry in items_ and
    // must be handled before items_ is indexed.
    if (!index.isValid() || index.row() > itemCount())
        return {};
    const int row = index.row();
    if (role == ItemKeyRole)
        return itemKey(row);
    if (isTopRow(row)) {
        if (role == Qt::DisplayRole) {
            // The history import wins over the other two flags; while older pages load the text is
            // empty.
            if (top_.loadingHistory)
                return QStringLiteral("Cargando historial…");
            return top_.hasMore && !top_.loadingOlder ? QStringLiteral("Ver mensajes anteriores") : QString();
        }
        return {};
    }
    const TimelineItem& it = items_[row];
    switch (role) {
    case KindRole:
        return int(it.kind);
    case MessageIdRole:
        return it.kind == TimelineItem::Kind::message ? message(row).id : QVariant();
    case Qt::DisplayRole:
        switch (it.kind) {
        case TimelineItem::Kind::pending:
            return pending(row).text;
        case TimelineItem::Kind::separator:
            return it.label;
        case TimelineItem::Kind::message:
            return bodyText(message(row));
        }
    }
    return {};
}

QString ChatTimelineModel::itemKey(int row) const
{
    if (isTopRow(row))
        return QStringLiteral("top");
    const TimelineItem& it = items_[row];
    switch (it.kind) {
    case TimelineItem::Kind::pending:
        return QStringLiteral("p:") + pending(row).localId;
    case TimelineItem::Kind::separator: {
        const WhatsappMessage& below = (*messages_)[it.index];
        // The message directly below identifies the separator; without an id its timestamp serves.
        return QStringLiteral("s:") + (below.id.isEmpty() ? QString::number(below.timestamp) : below.id);
    }
    case TimelineItem::Kind::message: {
        const WhatsappMessage& m = message(row);
        if (!m.id.isEmpty() && it.keyed)
            return QStringLiteral("m:") + m.id;
        // Keeps a duplicate from sharing the "m:" key of the first row with its id, so rowOfKey()
        // cannot mix them up.
        return QStringLiteral("r:%1:%2").arg(m.id).arg(m.timestamp);
    }
    }
    return {};
}

// Message keys are looked up in the id index; the other kinds need a scan that rebuilds each key,
// where the first match wins.
int ChatTimelineModel::rowOfKey(const QString& key) const
{
    if (key == QLatin1String("top"))
        return itemCount();
    if (key.startsWith(QLatin1String("m:")))
        return keyedRows_.value(key.mid(2), -1);
    for (int row = 0; row < itemCount(); ++row)
        if (itemKey(row) == key)
            return row;
    return -1;
}

size_t ChatTimelineModel::contentHash(int row) const
{
    // The leading number, 0 to 3, differs per kind of row, so that rows of different kinds with
    // like fields do not start from the same input.
    if (isTopRow(row))
        return qHashMulti(0, top_.hasMore, top_.loadingHistory, top_.loadingOlder);
    const TimelineItem& it = items_[row];
    switch (it.kind) {
    case TimelineItem::Kind::pending: {
        const PendingSend& p = pending(row);
        return qHashMulti(1, p.localId, p.text, int(p.state), p.error.value_or(QString()));
    }
    case TimelineItem::Kind::separator:
        return qHashMulti(2, it.label);
    case TimelineItem::Kind::message: {
        const WhatsappMessage& m = message(row);
        size_t h = qHashMulti(3, m.id, m.content, m.caption.value_or(QString()), m.status, m.edited, m.deleted,
                              m.error.value_or(QString()), m.quotedText.value_or(QString()), m.timestamp,
                              m.mediaUrl.value_or(QString()));
        // Each reaction is chained onto the running hash, so a changed count or a changed order
        // alters the result.
        for (const auto& [emoji, count] : m.reactions)
            h = qHashMulti(h, emoji, count);
        // The sender is looked up for own messages only, and an entry without a value adds
        // nothing.
        if (m.fromMe)
            if (auto s = context_.senders.find(m.id); s != context_.senders.end() && s->has_value())
                h = qHashMulti(h, **s);
        return h;
    }
    }
    return 0;
}

QString ChatTimelineModel::senderName(const WhatsappMessage& m) const
{
    // An empty push name counts as missing, so the contact name still gets its chance.
    if (m.pushName && !m.pushName->isEmpty())
        return *m.pushName;
    return context_.contacts.value(m.remoteJid);
}

QString ChatTimelineModel::quotedSenderName(const WhatsappMessage& m) const
{
    // The chat:: prefix is needed: inside the class the plain name finds this member, not the free
    // function.
    return chat::quotedSenderName(m, context_.contacts, context_.chatName);
}

QString ChatTimelineModel::bodyText(const WhatsappMessage& m) const
{
    return WhatsappMessage::resolveMentions(m.content, m.mentionedJids, context_.contacts);
}

// Decides in steps: a known participant in a group, a known participant in a direct chat, then the
// fallbacks for a quote without a participant.
QString quotedSenderName(const WhatsappMessage& m, const QHash<QString, QString>& contacts, const QString& chatName)
{
    const QString participant = m.quotedParticipant.value_or(QString());
    if (!participant.isEmpty()) {
        if (m.remoteJid.endsWith(QLatin1String("@g.us"))) {
            const QString name = contacts.value(participant);
            // A stored name containing '@' is treated as a raw jid, not a name. The part of the
            // participant before '@' is shown instead, so "123@host" gives "123".
            if (!name.isEmpty() && !name.contains(QLatin1Char('@')))
                return name;
            return participant.section(QLatin1Char('@'), 0, 0);
        }
        // A direct chat has two sides: a participant other than the chat's own jid must be the
        // user.
        return participant != m.remoteJid ? QStringLiteral("Tú") : chatName;
    }
    if (m.fromMe)
        return QStringLiteral("Tú");
    return m.pushName.value_or(chatName);
}

} // namespace qm::chat
