#pragma once

// Events that platform plugins send on named channels (a network change, a
// link handed over by a later start of the program). Listeners are called on
// the user-interface thread while their context object lives.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <unordered_map>
#include <vector>

namespace qm::channels {

class EventRegistry {
public:
    static EventRegistry& instance();

    using Listener = std::function<void(const QVariant& event)>;
    // Calls `listener` with each event of `channel` until `context` is gone.
    void listen(const QString& channel, QObject* context, Listener listener);
    // Hands an event to the channel's listeners.
    void deliver(const QString& channel, const QVariant& event);

private:
    struct Entry {
        QPointer<QObject> context;
        Listener listener;
    };
    std::unordered_map<QString, std::vector<Entry>> listeners_;
};

} // namespace qm::channels
