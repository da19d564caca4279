#pragma once

// One message of a WhatsApp chat, read from either envelope the server relays:
// the flat shape (message id, chat, sender, declared type and content at the
// top level) and the keyed shape of the web-session protocol ("key" and
// "message" maps). Edits, deletions and reactions arrive as messages of their
// own; the chat's state folds them onto their targets with copyWith.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace qm {

enum class MessageMediaType { None, Image, Video, Audio, Document, Sticker };

// What a protocol message announces.
enum class WaProtocolType { None, Edit, Revoke };

// Emoji to number of reactions, in the order they were first seen.
using ReactionCounts = QList<QPair<QString, qint64>>;

struct WhatsappMessage {
    QString remoteJid = {};                     // the chat's jid
    bool fromMe = false;                   // sent by the line itself
    QString id = {};                            // empty when not given
    QString content = {};                       // display text; a label for content without text; empty for media
    std::optional<QString> caption = {};        // image/video caption; document file name (else caption)
    MessageMediaType mediaType = MessageMediaType::None;
    std::optional<QString> mediaUrl = {};       // absolute address of the media file
    std::optional<QString> jpegThumbnail = {};  // Base64 JPEG preview of an image or video
    std::optional<QString> mimetype = {};
    bool ptt = false;                      // the audio is a voice note
    std::optional<QString> envelopeType = {};   // "TEMPLATE", "INTERACTIVE", "BUTTON", "LIST" or none
    std::optional<qint64> seconds;         // duration of an audio
    qint64 timestamp = 0;                  // seconds since the epoch; 0 when unknown
    std::optional<QString> pushName = {};       // the sender's profile name
    qint64 status = 0;                     // -1 failed, 0 unknown, 1 pending, 2 sent, 3 delivered, 4 read
    std::optional<QString> error = {};          // the failure text, only for status -1
    std::optional<QString> stanzaId = {};       // id of the quoted message
    std::optional<QString> quotedParticipant = {};
    std::optional<QString> quotedText = {};     // preview text of the quoted message
    std::optional<QString> quotedThumbnail = {};
    QStringList mentionedJids = {};
    WaProtocolType protocolType = WaProtocolType::None;
    std::optional<QString> protocolTargetId = {};  // the message an edit or revoke concerns
    std::optional<QString> editedText = {};     // the new text of an edit
    bool edited = false;                   // folded in by the chat state, never read
    bool deleted = false;                  // folded in by the chat state, never read
    std::optional<QString> reactionText = {};   // the emoji of a reaction message ("" when removed)
    std::optional<QString> reactionTargetId = {};
    std::optional<QString> reactionFrom = {};   // "me" or a jid
    ReactionCounts reactions = {};              // folded in by the chat state, never read
    std::optional<QString> myReaction = {};     // folded in by the chat state, never read
    QStringList editHistory = {};               // folded in by the chat state, never read
    std::optional<QString> participant = {};    // the sender's jid (the member in a group, else the chat)

    static WhatsappMessage fromJson(const boost::json::object& map);
    // {"key": {"remoteJid", "fromMe", "id"}, "content", "messageTimestamp"}.
    boost::json::object toJson() const;

    struct Changes {
        std::optional<QString> content = {};
        std::optional<QString> caption = {};
        std::optional<bool> edited = {};
        std::optional<bool> deleted = {};
        std::optional<ReactionCounts> reactions = {};
        std::optional<QString> myReaction = {};
        std::optional<QStringList> editHistory = {};
        bool clearMyReaction = false;      // myReaction becomes none
    };
    // A copy in which each given change replaces its field.
    WhatsappMessage copyWith(const Changes& changes) const;

    // The copy the chat shows at once when the user reacts with `emoji`: the
    // previous own reaction is taken back, and the same emoji again (or an
    // empty one) only takes it back.
    WhatsappMessage withLocalReaction(const QString& emoji) const;
    bool hasReactions() const { return !reactions.isEmpty(); }
    bool operator==(const WhatsappMessage&) const = default;

    // Replaces each mention ("@" and the number of a mentioned jid) by "@" and
    // the jid's name in `names`; `names` may map a jid to another jid (a
    // linked-device jid to a phone jid), whose name is then used.
    static QString resolveMentions(const QString& text, const QStringList& mentionedJids,
                                   const QHash<QString, QString>& names);
};

} // namespace qm
