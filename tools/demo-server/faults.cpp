/*
 * Keeps the armed faults in the order they were armed and gives a request the oldest one with
 * exactly its method and path.
 */
#include "faults.h"

namespace qm::demo {

HttpResponse Faults::Fault::response() const
{
    HttpResponse answer = HttpResponse::json(status, body);
    answer.dropConnection = outcome == Outcome::DropConnection;
    return answer;
}

void Faults::arm(Fault fault)
{
    faults_.push_back(std::move(fault));
}

std::optional<Faults::Fault> Faults::take(const QString& method, const QString& encodedPath)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->method != method || it->path != encodedPath)
            continue;
        // Copied first, because the erase below destroys the element when its last use is spent.
        Fault taken = *it;
        if (--it->remaining <= 0)
            faults_.erase(it);
        return taken;
    }
    return std::nullopt;
}

} // namespace qm::demo
