#pragma once

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace qm::log {

// Both logs stay off the console by default, so that a user's terminal shows
// what matters to them; a developer switches them on with a logging rule, for
// example QT_LOGGING_RULES="quelmar.debug=true;ActionCable.debug=true".

// The tagged debug print: one line "[tag] text" on the debug output
// (category "quelmar", rule "quelmar.debug=true").
void debug(const QString& tag, const QString& text);

// The named developer log (e.g. "ActionCable"): a logging category per name,
// each switched on by its own rule ("ActionCable.debug=true").
void developer(const char* name, const QString& text);
const QLoggingCategory& category(const char* name);

// Every line written by either log also reaches the installed sinks; tests use
// this to read the exact lines. A sink receives the full line: "[tag] text" for
// the debug print, "name: text" for the developer log.
using Sink = std::function<void(const QString& line)>;

class ScopedSink {
public:
    explicit ScopedSink(Sink sink);
    ~ScopedSink();
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    int id_;
};

// Collects every line while it lives.
class Capture {
public:
    Capture();
    const QStringList& lines() const { return lines_; }
    bool contains(const QString& needle) const;

private:
    QStringList lines_;
    ScopedSink sink_;
};

} // namespace qm::log
