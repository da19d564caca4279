#pragma once

// The unsent comment of each card, kept on this device so that it survives
// closing the card or the program, for at most 30 days. Stored in the
// preferences store under "comment_draft_" and the card id as the JSON text
// {"html": …, "at": milliseconds since the epoch, UTC}. Nothing here fails
// towards its caller: failures of the store are swallowed.

#include <QDateTime>
#include <QString>

#include <optional>

namespace qm {

class CommentDraft {
public:
    static QString key(const QString& cardId) { return QStringLiteral("comment_draft_") + cardId; }

    // The draft's HTML as stored; none when there is none, when it is not
    // JSON (the entry then stays), when it is malformed, older than 30 days
    // or from the future (the entry is then removed), or when its HTML is blank.
    static std::optional<QString> load(const QString& cardId, const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Stores the HTML as given; a blank one removes the draft.
    static void save(const QString& cardId, const QString& html, const QDateTime& now = QDateTime::currentDateTimeUtc());
    static void clear(const QString& cardId);
};

} // namespace qm
