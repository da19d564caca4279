#pragma once

#include "http.h"

#include <optional>
#include <vector>

namespace qm::demo {

// Answers forced by a test in place of the real ones: the next `times`
// requests with that method and path get the given status and body, whatever
// their session and workspace. Only a server started with --test-controls
// takes them (see endpoints/test_control_endpoints.cpp).
class Faults {
public:
    // When the forced answer replaces the real one: before the request is
    // handled (nothing happens on the server), or after it was handled (what
    // it did stays, as behind a gateway that lost the answer).
    enum class When { Instead, AfterHandling };
    // What reaches the client: the forced status and body, or nothing at all
    // (the connection is closed without an answer).
    enum class Outcome { Answer, DropConnection };

    struct Fault {
        QString method;
        QString path;
        int status = 500;
        json::value body;
        int remaining = 1;
        When when = When::Instead;
        Outcome outcome = Outcome::Answer;

        HttpResponse response() const;
    };

    void arm(Fault fault);
    void clear() { faults_.clear(); }
    // The fault armed for this request, if any; uses one of its times.
    std::optional<Fault> take(const QString& method, const QString& encodedPath);

private:
    std::vector<Fault> faults_;
};

} // namespace qm::demo
