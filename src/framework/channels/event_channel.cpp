/*
 * Keeps a list of listeners per channel name and calls them in the order they were added; entries
 * whose context is gone are dropped at the channel's next delivery.
 */
#include "framework/channels/event_channel.h"

#include <algorithm>

namespace qm::channels {

EventRegistry& EventRegistry::instance()
{
    static EventRegistry registry;
    return registry;
}

void EventRegistry::listen(const QString& channel, QObject* context, Listener listener)
{
    if (context && listener)
        listeners_[channel].push_back(Entry{context, std::move(listener)});
}

void EventRegistry::deliver(const QString& channel, const QVariant& event)
{
    auto it = listeners_.find(channel);
    if (it == listeners_.end())
        return;
    auto& entries = it->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.context; }),
                  entries.end());
    // A copy: a listener may add or end listeners while it runs.
    const std::vector<Entry> now = entries;
    // The context is checked again before each call, because an earlier listener may have deleted
    // it. A listener added during this round first hears a later event.
    for (const Entry& e : now)
        if (e.context)
            e.listener(event);
}

} // namespace qm::channels
