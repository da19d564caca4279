#include "faults.h"

namespace qm::demo {

void Faults::arm(QString method, QString path, int status, json::value body, int times)
{
    faults_.push_back(Fault{std::move(method), std::move(path), status, std::move(body), times});
}

std::optional<HttpResponse> Faults::take(const QString& method, const QString& encodedPath)
{
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->method != method || it->path != encodedPath)
            continue;
        HttpResponse answer = HttpResponse::json(it->status, it->body);
        if (--it->remaining <= 0)
            faults_.erase(it);
        return answer;
    }
    return std::nullopt;
}

} // namespace qm::demo
