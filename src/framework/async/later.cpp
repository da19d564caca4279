/*
 * Queues work in a map under rising ids and lets a zero timer run each by its id; finishPending()
 * drains what the timers have not reached.
 */
#include "framework/async/later.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

namespace qm::async {

namespace {

// The work not run yet, by a number of its own (user-interface thread only).
std::map<quint64, std::function<void()>>& waiting()
{
    // Never freed, so work run late at exit still finds the map.
    static auto* work = new std::map<quint64, std::function<void()>>;
    return *work;
}

void run(quint64 id)
{
    auto& all = waiting();
    const auto it = all.find(id);
    if (it == all.end())
        return;
    // Taken out of the map before it runs, since the work may itself call later() or
    // finishPending(); a second run of the same id then finds nothing.
    const std::function<void()> work = std::move(it->second);
    all.erase(it);
    work();
}

} // namespace

void later(std::function<void()> work)
{
    static quint64 lastId = 0;
    static const bool atExit = [] {
        qAddPostRoutine(finishPending);
        return true;
    }();
    (void)atExit;
    const quint64 id = ++lastId;
    waiting().emplace(id, std::move(work));
    QTimer::singleShot(0, QCoreApplication::instance(), [id] { run(id); });
}

void finishPending()
{
    while (!waiting().empty())
        run(waiting().begin()->first);
}

} // namespace qm::async
