/*
 * Reduces a raw message list to displayable messages in three passes: edits and revocations, then
 * reactions, then hidden ids. The first two passes each collect their events by target id and then
 * rewrite the kept messages, so an event may stand before or after its target in the list. An
 * event whose target is not in the list simply disappears. The functions work on copies and share
 * no state.
 */
#include "features/whatsapp/state/message_folding.h"

#include <QHash>

#include <algorithm>

namespace qm {

namespace {

// One replacement text and the timestamp of the message that brought it.
struct Edit {
    QString text;
    qint64 at = 0;
};

} // namespace

QList<WhatsappMessage> applyProtocolMessages(const QList<WhatsappMessage>& messages)
{
    // `latest` decides the text shown, while `edits` keeps each edit for the history; both are
    // filled from the same events.
    QHash<QString, Edit> latest;
    QHash<QString, QList<Edit>> edits;
    QSet<QString> revoked;
    QList<WhatsappMessage> kept;
    kept.reserve(messages.size());
    for (const WhatsappMessage& m : messages) {
        switch (m.protocolType) {
        case WaProtocolType::None:
            kept << m;
            break;
        case WaProtocolType::Edit:
            if (m.protocolTargetId && m.editedText) {
                const QString& target = *m.protocolTargetId;
                edits[target] << Edit{*m.editedText, m.timestamp};
                const auto it = latest.constFind(target);
                if (it == latest.cend() || m.timestamp >= it->at)
                    latest.insert(target, Edit{*m.editedText, m.timestamp});
            }
            break;
        case WaProtocolType::Revoke:
            if (m.protocolTargetId)
                revoked.insert(*m.protocolTargetId);
            break;
        }
    }
    if (latest.isEmpty() && revoked.isEmpty())
        return kept;
    for (WhatsappMessage& m : kept) {
        // Messages without an id are skipped, so an event with an empty target cannot change them.
        if (const auto it = latest.constFind(m.id); !m.id.isEmpty() && it != latest.cend()) {
            const bool text = m.mediaType == MessageMediaType::None;
            const QString before = text ? m.content : m.caption.value_or(QString());
            QList<Edit> all = edits.value(m.id);
            // The stable sort keeps list order for equal timestamps, so the last element is the
            // same edit that `latest` chose with its >= test.
            std::stable_sort(all.begin(), all.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
            QStringList history;
            if (!before.trimmed().isEmpty())
                history << before;
            // The last edit is the current text and stays out of the history. With content "a" and
            // edits "c" at 20 and "b" at 10, the message shows "c" and its history is "a", "b".
            for (qsizetype i = 0; i + 1 < all.size(); ++i)
                history << all[i].text;
            WhatsappMessage::Changes changes;
            if (text)
                changes.content = it->text;
            else
                changes.caption = it->text;
            changes.edited = true;
            changes.editHistory = history;
            m = m.copyWith(changes);
        }
        // Runs after the edit step, so a message both edited and revoked keeps its edited text and
        // history along with the deleted flag.
        if (!m.id.isEmpty() && revoked.contains(m.id)) {
            WhatsappMessage::Changes changes;
            changes.deleted = true;
            m = m.copyWith(changes);
        }
    }
    return kept;
}

QList<WhatsappMessage> applyReactions(const QList<WhatsappMessage>& messages)
{
    // Target -> the reactors in the order they first reacted, with their emoji.
    QHash<QString, QList<QPair<QString, QString>>> byTarget;
    QHash<QString, qint64> latestAt;
    QList<WhatsappMessage> kept;
    kept.reserve(messages.size());
    for (const WhatsappMessage& m : messages) {
        if (!m.reactionTargetId) {
            kept << m;
            continue;
        }
        if (!m.reactionFrom)
            continue;
        const QString& target = *m.reactionTargetId;
        const QString& reactor = *m.reactionFrom;
        // The NUL between the parts keeps pairs apart that would otherwise join alike, such as
        // "ab" + "c" and "a" + "bc".
        const QString key = target + QChar(0) + reactor;
        const auto seen = latestAt.constFind(key);
        if (seen != latestAt.cend() && m.timestamp < *seen)
            continue;
        // Recorded for a withdrawal too, so an older reaction found later in the list cannot bring
        // the withdrawn one back.
        latestAt.insert(key, m.timestamp);
        auto& reactors = byTarget[target];
        const auto at = std::find_if(reactors.begin(), reactors.end(),
                                     [&](const QPair<QString, QString>& r) { return r.first == reactor; });
        const QString emoji = m.reactionText.value_or(QString());
        if (emoji.isEmpty()) {
            if (at != reactors.end())
                reactors.erase(at);
        } else if (at != reactors.end()) {
            // A changed emoji keeps the reactor's place; one who withdrew and reacts again goes to
            // the end.
            at->second = emoji;
        } else {
            reactors.append({reactor, emoji});
        }
    }
    if (byTarget.isEmpty())
        return kept;
    for (WhatsappMessage& m : kept) {
        const auto it = byTarget.constFind(m.id);
        // A target whose reactions were all withdrawn has an empty list here and keeps the
        // reaction fields it came with.
        if (m.id.isEmpty() || it == byTarget.cend() || it->isEmpty())
            continue;
        ReactionCounts counts;
        std::optional<QString> mine;
        for (const auto& [reactor, emoji] : *it) {
            // Emojis are counted in order of first appearance: reactors with 👍, ❤️, 👍 give 👍 2 and
            // ❤️ 1.
            const auto c = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == emoji; });
            if (c != counts.end())
                ++c->second;
            else
                counts.append({emoji, 1});
            if (reactor == QLatin1String("me"))
                mine = emoji;
        }
        WhatsappMessage::Changes changes;
        changes.reactions = counts;
        if (mine)
            changes.myReaction = mine;
        else
            changes.clearMyReaction = true;
        m = m.copyWith(changes);
    }
    return kept;
}

QList<WhatsappMessage> withoutHidden(const QList<WhatsappMessage>& messages, const QSet<QString>& hiddenIds)
{
    if (hiddenIds.isEmpty())
        return messages;
    QList<WhatsappMessage> out;
    out.reserve(messages.size());
    for (const WhatsappMessage& m : messages)
        if (!hiddenIds.contains(m.id))
            out << m;
    return out;
}

QList<WhatsappMessage> foldMessages(const QList<WhatsappMessage>& messages, const QSet<QString>& hiddenIds)
{
    return withoutHidden(applyReactions(applyProtocolMessages(messages)), hiddenIds);
}

} // namespace qm
