/*
 * Works out which chats a list's bulk send reaches, moves runs forward and turns lists and runs
 * into JSON. No timer drives a run: advanceRun() compares the time it is given with each
 * recipient's due time, so a run catches up whenever it is called. The JSON functions report a run
 * as it stands, so advanceRuns() has to come first for current figures. The seed builds its past
 * runs through the same functions.
 */
#include "broadcast_runs.h"

#include "json_util.h"

#include <QDateTime>

#include <algorithm>

namespace qm::demo {

namespace {

const QLatin1String kPersonSuffix("@s.whatsapp.net");
const QLatin1String kGroupSuffix("@g.us");

// The demo's number without WhatsApp: every line has one chat whose number
// ends so, and a send to it fails.
bool hasNoWhatsapp(const QString& jid)
{
    return jid.endsWith(QLatin1String("5550000") + kPersonSuffix);
}

json::value timeOrNull(qint64 ms)
{
    // Zero or less means the moment has not come, and is sent as null.
    if (ms <= 0)
        return nullptr;
    return js(isoTime(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)));
}

void finish(BulkSendTargetRec& target, qint64 atMs)
{
    // Set for all three outcomes, so a skipped or failed recipient also counts towards the run's
    // finishing time.
    target.doneAtMs = atMs;
    if (target.jid.endsWith(kGroupSuffix)) {
        target.status = QStringLiteral("skipped");
    } else if (hasNoWhatsapp(target.jid)) {
        target.status = QStringLiteral("failed");
        target.error = QStringLiteral("El número no tiene WhatsApp");
    } else {
        target.status = QStringLiteral("sent");
    }
}

BulkSendTargetRec target(const QString& sessionId, const QString& jid, const QString& name)
{
    BulkSendTargetRec t;
    t.sessionId = sessionId;
    t.jid = jid;
    t.name = name;
    return t;
}

json::object targetJson(const BulkSendTargetRec& t)
{
    // A skipped or failed recipient has a doneAtMs too, but its sent_at stays null.
    return json::object{{"session_id", js(t.sessionId)},
                        {"jid", js(t.jid)},
                        {"name", t.name.isEmpty() ? json::value(nullptr) : json::value(js(t.name))},
                        {"status", js(t.status)},
                        {"error", t.error.isEmpty() ? json::value(nullptr) : json::value(js(t.error))},
                        {"sent_at", t.status == QLatin1String("sent") ? timeOrNull(t.doneAtMs) : json::value(nullptr)}};
}

json::object memberJson(const ChatListMemberRec& m)
{
    return json::object{{"id", js(m.id)},
                        {"name", m.name.isEmpty() ? json::value(nullptr) : json::value(js(m.name))},
                        {"phone", jsOrNull(m.phone)},
                        {"session_id", js(m.sessionId)},
                        {"jid", js(m.jid)}};
}

json::object previewJson(const BulkSendTargetRec& t)
{
    return json::object{{"jid", js(t.jid)},
                        {"name", t.name.isEmpty() ? json::value(nullptr) : json::value(js(t.name))},
                        {"phone", jsOrNull(phoneOfJid(t.jid))},
                        {"session_id", js(t.sessionId)}};
}

} // namespace

std::optional<QString> phoneOfJid(const QString& jid)
{
    if (!jid.endsWith(kPersonSuffix))
        return std::nullopt;
    return QLatin1Char('+') + jid.chopped(kPersonSuffix.size());
}

std::vector<BulkSendTargetRec> listTargets(const State& state, const ChatListRec& list)
{
    std::vector<BulkSendTargetRec> out;
    // Any kind but "dynamic" is treated as static, the same test as in chatListJson().
    if (list.kind != QLatin1String("dynamic")) {
        for (const auto& m : list.members)
            out.push_back(target(m.sessionId, m.jid, m.name));
        return out;
    }
    // Worked out from the chats at each call, so the answer changes as messages are read or
    // arrive. A run therefore keeps its own copy of the targets.
    for (const auto& line : state.whatsappSessions) {
        if (line.workspaceId != list.workspaceId)
            continue;
        for (const auto& chat : state.whatsapp.chats)
            if (chat.sessionId == line.sessionId && chat.unread > 0 && !chat.archived && !chat.isGroup)
                out.push_back(target(chat.sessionId, chat.jid, chat.name));
    }
    return out;
}

bool runEnded(const BulkSendRunRec& run)
{
    return run.state == QLatin1String("finished") || run.state == QLatin1String("cancelled")
           || run.state == QLatin1String("failed");
}

void advanceRun(BulkSendRunRec& run, qint64 secondMs, qint64 nowMs)
{
    // An ended run is left as it is, which makes repeated calls harmless and keeps a cancelled run
    // cancelled.
    if (runEnded(run) || nowMs < run.startsAtMs)
        return;
    run.state = QStringLiteral("running");
    // An interval of zero or less counts as one second. secondMs sets the length of that second:
    // an interval of 5 with secondMs 10 gives a step of 50 ms.
    const qint64 step = std::max<qint64>(1, run.intervalSeconds) * secondMs;
    // Starting from the run's start gives a run without recipients a finishing time: it finishes
    // at startsAtMs.
    qint64 last = run.startsAtMs;
    bool pending = false;
    for (std::size_t i = 0; i < run.targets.size(); ++i) {
        BulkSendTargetRec& t = run.targets[i];
        // Due times follow from the position, not from when this function was last called. With a
        // start of 1000 and a step of 5000 they are 1000, 6000 and 11000; a call at 7000 completes
        // the first two, stamped 1000 and 6000, and leaves the third pending.
        const qint64 due = run.startsAtMs + qint64(i) * step;
        if (t.status == QLatin1String("pending")) {
            if (nowMs < due) {
                pending = true;
                // Due times rise with the position, so nobody further on can be due yet.
                break;
            }
            finish(t, due);
        }
        last = std::max(last, t.doneAtMs);
    }
    if (!pending) {
        run.state = QStringLiteral("finished");
        // The due time of the last recipient, not nowMs, so a late call still records when the run
        // would have ended.
        run.finishedAtMs = last;
    }
}

void advanceRuns(State& state)
{
    // Read once, so that all runs are brought up to the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (auto& list : state.chatLists)
        for (auto& run : list.runs)
            advanceRun(run, state.bulkSendSecondMs, now);
}

void cancelRun(BulkSendRunRec& run, qint64 nowMs)
{
    // Precondition: the run has not ended, because its state and finishing time are overwritten
    // whatever they were. Recipients already done keep their status and time.
    for (auto& t : run.targets)
        if (t.status == QLatin1String("pending")) {
            t.status = QStringLiteral("skipped");
            t.doneAtMs = nowMs;
        }
    run.state = QStringLiteral("cancelled");
    run.finishedAtMs = nowMs;
}

json::object runJson(const BulkSendRunRec& run)
{
    // Counted afresh from the recipients, so the four figures add up to total. A status other than
    // the three named ones counts as pending.
    qint64 sent = 0, failed = 0, skipped = 0, pending = 0;
    for (const auto& t : run.targets) {
        if (t.status == QLatin1String("sent"))
            ++sent;
        else if (t.status == QLatin1String("failed"))
            ++failed;
        else if (t.status == QLatin1String("skipped"))
            ++skipped;
        else
            ++pending;
    }
    // A run cancelled while still queued never started.
    const bool started = run.state != QLatin1String("queued")
                         && !(run.state == QLatin1String("cancelled") && run.finishedAtMs < run.startsAtMs);
    // With a start planned for 2000, a run cancelled at 1500 has a null started_at, while one
    // cancelled at 2500 reports 2000.
    return json::object{{"id", js(run.id)},
                        {"state", js(run.state)},
                        {"body", js(run.body)},
                        {"interval_seconds", run.intervalSeconds},
                        {"total", qint64(run.targets.size())},
                        {"sent", sent},
                        {"failed", failed},
                        {"skipped", skipped},
                        {"pending", pending},
                        {"created_at", timeOrNull(run.createdAtMs)},
                        {"started_at", started ? timeOrNull(run.startsAtMs) : json::value(nullptr)},
                        {"finished_at", timeOrNull(run.finishedAtMs)}};
}

json::object runDetailJson(const BulkSendRunRec& run)
{
    json::object o = runJson(run);
    json::array targets;
    for (const auto& t : run.targets)
        targets.push_back(targetJson(t));
    o["targets"] = std::move(targets);
    return o;
}

json::object chatListJson(const ChatListRec& l)
{
    const bool isStatic = l.kind != QLatin1String("dynamic");
    return json::object{{"id", js(l.id)},
                        {"name", js(l.name)},
                        {"description", jsOrNull(l.description)},
                        {"kind", js(l.kind)},
                        {"static", isStatic},
                        {"members_count", qint64(l.members.size())},
                        {"runs_count", qint64(l.runs.size())}};
}

json::object chatListDetailJson(const State& state, const ChatListRec& list)
{
    json::object o = chatListJson(list);
    json::array members, preview, runs;
    for (const auto& m : list.members)
        members.push_back(memberJson(m));
    // For a static list the preview repeats the members. For a dynamic one it holds the chats that
    // match now, while members_count still counts stored members.
    for (const auto& t : listTargets(state, list))
        preview.push_back(previewJson(t));
    for (const auto& r : list.runs)
        runs.push_back(runJson(r));
    o["members"] = std::move(members);
    o["preview"] = std::move(preview);
    o["runs"] = std::move(runs);
    return o;
}

// The order of the steps matters: members go in first because each past run copies them as its
// targets, and the dynamic list is added last, after the loop that makes the runs.
void applyBroadcastSeed(State& s)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto& list : s.chatLists) {
        for (const QString& cardId : list.cardIds) {
            const CardRec* card = s.card(cardId);
            // A card without both a chat address and a line can't be written to, so it gives no
            // member.
            if (!card || !card->whatsappJid || !card->whatsappSessionId)
                continue;
            list.members.push_back(ChatListMemberRec{s.newId(QStringLiteral("clm")), *card->whatsappSessionId,
                                                     *card->whatsappJid, card->title, card->whatsappPhone, card->id});
        }
    }
    // The first list also holds three chats of the workspace's first line:
    // one that receives, the number without WhatsApp and a group (skipped).
    const WhatsappSessionRec* line = nullptr;
    for (const auto& l : s.whatsappSessions)
        if (l.workspaceId == QLatin1String("w1")) {
            line = &l;
            break;
        }
    // An end iterator when the workspace has no static list; the extra chats are then left out, as
    // they are when it has no line.
    auto vip = std::find_if(s.chatLists.begin(), s.chatLists.end(), [](const ChatListRec& l) {
        return l.workspaceId == QLatin1String("w1") && l.kind == QLatin1String("static");
    });
    if (line && vip != s.chatLists.end()) {
        vip->description = QStringLiteral("Clientes con plan empresarial");
        for (const auto& chat : s.whatsapp.chats) {
            if (chat.sessionId != line->sessionId)
                continue;
            const bool wanted = chat.jid.endsWith(QLatin1String("1234567@s.whatsapp.net")) || hasNoWhatsapp(chat.jid)
                                || (chat.isGroup && chat.name == QLatin1String("Equipo comercial"));
            if (wanted)
                vip->members.push_back(ChatListMemberRec{s.newId(QStringLiteral("clm")), chat.sessionId, chat.jid,
                                                         chat.name, phoneOfJid(chat.jid), std::nullopt});
        }
    }
    for (auto& list : s.chatLists) {
        // k is the run's age in weeks. With runsCount 3, k = 3 makes r1, created 21 days ago, and
        // k = 1 makes r3, created 7 days ago. Each goes in at the front, so the newest run ends up
        // first.
        for (qint64 k = list.runsCount; k > 0; --k) {
            BulkSendRunRec run;
            run.id = list.id + QStringLiteral("-r") + QString::number(list.runsCount - k + 1);  // cl1-r1 is the oldest
            run.body = QStringLiteral("Hola {{name}}, tenemos novedades para ti.");
            run.createdAtMs = now.addDays(-7 * k).toMSecsSinceEpoch();
            run.startsAtMs = run.createdAtMs + 1000;
            run.targets = listTargets(s, list);
            // The time passed in lies beyond the last due time, so the run comes out finished.
            // With three recipients and an interval of 5, the last is due 10 seconds after the
            // start and the call is made for second 20. Seconds are full ones here, whatever
            // bulkSendSecondMs says.
            advanceRun(run, 1000, run.startsAtMs + qint64(run.targets.size() + 1) * run.intervalSeconds * 1000);
            list.runs.insert(list.runs.begin(), std::move(run));
        }
    }
    if (s.workspace(QStringLiteral("w1"))) {
        // It gets no members, since listTargets() finds its chats by their unread messages.
        ChatListRec dynamic;
        dynamic.id = s.newId(QStringLiteral("cl"));
        dynamic.workspaceId = QStringLiteral("w1");
        dynamic.name = QStringLiteral("Sin responder");
        dynamic.kind = QStringLiteral("dynamic");
        dynamic.description = QStringLiteral("Chats con mensajes sin leer");
        s.chatLists.push_back(std::move(dynamic));
    }
}

} // namespace qm::demo
