#pragma once

// One WhatsApp line's administration state: its record, its polled status,
// its QR code, requesting a pairing code, and the public view of a line
// reached through its share link. The line's members and actions are in
// sessions_provider.h.

#include "core/models/whatsapp_records.h"
#include "framework/state/providers.h"

#include <boost/json/object.hpp>

#include <chrono>
#include <optional>

namespace qm {

class ApiClient;

// How often the detail and shared screens fetch the status again (tests
// shorten it).
extern const state::Provider<std::chrono::milliseconds> sessionPollIntervalProvider;

// Keyed by the line's record id. Status 200 only; else "Failed to load session".
extern const state::FutureProviderFamily<WhatsappSession, QString> sessionDetailProvider;
// The body's "status" ("unknown" when missing) on status 200, "error" for
// any other answer; a transport failure is the provider's failure.
extern const state::FutureProviderFamily<QString, QString> sessionStatusProvider;
// The QR text on status 200, none for any other answer.
extern const state::FutureProviderFamily<std::optional<QString>, QString> sessionQrProvider;

// Keyed by the share token; every request is sent as a stranger's (no
// session cookie, no workspace header).
// The shared line as an object; status 200 only, else "Link expired or invalid".
extern const state::FutureProviderFamily<boost::json::object, QString> sharedSessionProvider;
extern const state::FutureProviderFamily<QString, QString> sharedSessionStatusProvider;
extern const state::FutureProviderFamily<std::optional<QString>, QString> sharedSessionQrProvider;

// The first non-empty text among the body's "qr", "qrCode", and the "qrCode"
// and "qr" of its "data" object; none when there is none.
std::optional<QString> extractQr(const boost::json::object& body);

// The image bytes of a QR text: the Base64 after the last "," (the whole text
// without one); none when it does not decode.
std::optional<QByteArray> qrImageBytes(const QString& qr);

// A phone number as the pairing request sends it: the digits alone.
QString pairingDigits(const QString& typed);

// The outcome of a pairing-code request: the code, or the text to show.
struct PairingResult {
    std::optional<QString> code;
    QString error;
};

// POST "/whatsapp/sessions/<id>/pairing_code" with {"phone": digits}. Never
// fails: a refusal or a failure becomes the result's error text.
QCoro::Task<PairingResult> requestPairingCode(ApiClient* api, QString id, QString digits);

} // namespace qm
