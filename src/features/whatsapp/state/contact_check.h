#pragma once

// Starting a conversation by number: the digits a typed number stands for,
// and the server's check whether that number has WhatsApp.

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qm {

class ApiClient;

// The digits of a typed phone number: none for an empty text or one with a
// letter; every other character but the digits dropped; ten digits starting
// with "3" (a local mobile number) get the country code 57 in front; fewer
// than 7 digits give none.
std::optional<QString> normalizePhoneDigits(const QString& text);

struct ContactCheck {
    bool checked = false;            // the server answered the check
    std::optional<bool> exists = {}; // none when the server did not say
    QString jid = {};                // the jid to open

    bool operator==(const ContactCheck&) const = default;
};

// The digits followed by "@s.whatsapp.net".
QString defaultContactJid(const QString& digits);

// GET "/whatsapp/chats/check-contact.json". Any answer but 200 with an object,
// and any failure, gives an unchecked result with the default jid, so an
// unanswered check still opens the chat. An "exists" that is not a boolean
// counts as not said; a "jid" that is not a non-empty text gives the default.
QCoro::Task<ContactCheck> checkWhatsappContact(ApiClient* client, QString sessionId, QString digits);

} // namespace qm
