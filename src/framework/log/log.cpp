#include "framework/log/log.h"

#include <QDebug>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qm::log {
namespace {

struct Sinks {
    std::mutex mutex;
    std::map<int, Sink> sinks;
    int next = 1;
};

// The registries below are never destroyed: objects that end during the
// program's exit (after main returns, in any order) may still log.
Sinks& sinks()
{
    static Sinks* s = new Sinks;
    return *s;
}

void dispatch(const QString& line)
{
    std::map<int, Sink> copy;
    {
        std::lock_guard lock(sinks().mutex);
        copy = sinks().sinks;
    }
    for (auto& [id, sink] : copy)
        sink(line);
}

// Both logs are for developers: off on the console unless a logging rule
// switches them on (QT_LOGGING_RULES="quelmar.debug=true;ActionCable.debug=true").
// Installed sinks get every line whatever the rules say.
Q_LOGGING_CATEGORY(debugPrint, "quelmar", QtInfoMsg)

} // namespace

void debug(const QString& tag, const QString& text)
{
    const QString line = QStringLiteral("[%1] %2").arg(tag, text);
    qCDebug(debugPrint).noquote() << line;
    dispatch(line);
}

const QLoggingCategory& category(const char* name)
{
    // Categories live for the whole process, exit included (never
    // destroyed); names are interned here so the category keeps a valid pointer.
    struct Registry {
        std::mutex mutex;
        std::map<std::string, std::unique_ptr<std::string>> names;
        std::map<std::string, std::unique_ptr<QLoggingCategory>> categories;
    };
    static Registry* registry = new Registry;
    auto& names = registry->names;
    auto& categories = registry->categories;
    std::lock_guard lock(registry->mutex);
    auto it = categories.find(name);
    if (it != categories.end())
        return *it->second;
    auto& stored = names[name];
    stored = std::make_unique<std::string>(name);
    auto cat = std::make_unique<QLoggingCategory>(stored->c_str(), QtInfoMsg);
    auto& ref = *cat;
    categories.emplace(name, std::move(cat));
    return ref;
}

void developer(const char* name, const QString& text)
{
    qCDebug(category(name)).noquote() << text;
    dispatch(QStringLiteral("%1: %2").arg(QString::fromUtf8(name), text));
}

ScopedSink::ScopedSink(Sink sink)
{
    std::lock_guard lock(sinks().mutex);
    id_ = sinks().next++;
    sinks().sinks.emplace(id_, std::move(sink));
}

ScopedSink::~ScopedSink()
{
    std::lock_guard lock(sinks().mutex);
    sinks().sinks.erase(id_);
}

Capture::Capture()
    : sink_([this](const QString& line) { lines_.append(line); })
{
}

bool Capture::contains(const QString& needle) const
{
    for (const auto& l : lines_)
        if (l.contains(needle))
            return true;
    return false;
}

} // namespace qm::log
