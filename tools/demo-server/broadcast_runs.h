#pragma once

// Broadcast lists on the demo server: the chats a send reaches, the bulk
// sends that work through them on the server's clock, and their JSON.

#include "state.h"

#include <boost/json.hpp>

namespace qm::demo {

// The phone of a person's chat address ("573001234567@s.whatsapp.net" ->
// "+573001234567"); none for groups and other addresses.
std::optional<QString> phoneOfJid(const QString& jid);

// The chats a send to the list reaches: a static list's members, a dynamic
// list's preview (the chats of the workspace's lines with unread messages).
std::vector<BulkSendTargetRec> listTargets(const State& state, const ChatListRec& list);

// Brings the run up to `nowMs`: it leaves the queue one clock second after it
// was made, then one recipient is done per interval: a group chat is skipped,
// the seeded number that has no WhatsApp fails, every other chat is sent.
// The run is "finished" once the last one is done.
void advanceRun(BulkSendRunRec& run, qint64 secondMs, qint64 nowMs);
// Every run of every list, up to now.
void advanceRuns(State& state);
// Stops a run that has not ended: its pending recipients are skipped.
void cancelRun(BulkSendRunRec& run, qint64 nowMs);
bool runEnded(const BulkSendRunRec& run);

// The run as the list page reads it, and with its recipients as the run page does.
boost::json::object runJson(const BulkSendRunRec& run);
boost::json::object runDetailJson(const BulkSendRunRec& run);
// The row of the lists page and the list page's detail.
boost::json::object chatListJson(const ChatListRec& list);
boost::json::object chatListDetailJson(const State& state, const ChatListRec& list);

// The built-in demo's lists: members for the cards the seed put in them, the
// finished runs it asks for, and one dynamic list.
void applyBroadcastSeed(State& state);

} // namespace qm::demo
