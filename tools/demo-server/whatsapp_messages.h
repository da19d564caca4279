#pragma once

// Raw WhatsApp message items in the flat shape lines relay (message id, chat,
// sender, time, type, status and a content map), for the demo's threads.

#include "state.h"

#include <boost/json/object.hpp>

#include <QString>

namespace qm::demo {

namespace json = boost::json;

struct RawMessage {
    QString id, chat, from;   // from: the sender's jid ("me" items use the line's own number)
    bool fromMe = false;
    qint64 at = 0;            // seconds since the epoch
};

json::object rawText(const RawMessage& m, const QString& text, const char* status = "READ");
json::object rawImage(const RawMessage& m, const QString& caption, const QString& mediaUrl);
json::object rawVoiceNote(const RawMessage& m, int seconds, const QString& mediaUrl);
json::object rawEdit(const RawMessage& m, const QString& targetId, const QString& text);
json::object rawRevoke(const RawMessage& m, const QString& targetId);
json::object rawReaction(const RawMessage& m, const QString& targetId, const QString& emoji);

// Seeds the threads: one long conversation (more than 600 items with edits,
// reactions and revocations) and short ones with history waiting for import.
void seedWhatsappThreads(State& state, const QDateTime& now);

} // namespace qm::demo
