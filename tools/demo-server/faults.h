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
    void arm(QString method, QString path, int status, json::value body, int times);
    void clear() { faults_.clear(); }
    // The forced answer for this request, if one is armed; uses one of its times.
    std::optional<HttpResponse> take(const QString& method, const QString& encodedPath);

private:
    struct Fault {
        QString method;
        QString path;
        int status = 500;
        json::value body;
        int remaining = 1;
    };
    std::vector<Fault> faults_;
};

} // namespace qm::demo
