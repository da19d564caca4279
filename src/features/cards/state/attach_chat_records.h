#pragma once

// The chat-attaching exchange of a card: what the attach picker offers and
// the refusal of an attach, which may name the card that holds the chat now.

#include "core/models/card_page_records.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <exception>
#include <optional>
#include <string>

namespace qm::cards {

// The card that already holds a chat.
struct AttachChatHolder {
    QString id = {};
    QString title = {};
    std::optional<QString> column = {};

    static AttachChatHolder fromJson(const boost::json::object& map);
};

// A refused attach. Its text form is the server's error alone.
class AttachChatError : public std::exception {
public:
    AttachChatError() = default;
    // From the body of the refusal (an empty object when the body was none).
    static AttachChatError fromJson(const boost::json::object& map);

    std::optional<QString> code;
    QString error = QStringLiteral("No se pudo vincular el chat");
    std::optional<AttachChatHolder> holder;
    bool transferable = false;
    std::optional<QString> ref;       // the chat reference to send again when transferring

    bool isChatAlreadyLinked() const { return code == QLatin1String("chat_already_linked"); }
    bool canTransfer() const { return isChatAlreadyLinked() && transferable && holder && ref && !ref->isEmpty(); }
    const char* what() const noexcept override;

private:
    mutable std::string what_;
};

// A WhatsApp line the user may attach a chat from.
struct AttachChatSession {
    QString sessionId = {};
    std::optional<QString> phoneNumber = {};

    static AttachChatSession fromJson(const boost::json::object& map);
    // The session id, and " · " with the phone number when there is one.
    QString label() const;
};

struct AttachChatOptions {
    QList<AttachableChat> chats = {};
    QList<AttachChatSession> sessions = {};   // never one with an empty session id

    static AttachChatOptions fromJson(const boost::json::object& map);
};

} // namespace qm::cards
