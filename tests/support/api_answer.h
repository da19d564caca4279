#pragma once

#include "core/api_error.h"

#include <boost/json/parse.hpp>

namespace qm::test {

// An answer as the HTTP client hands it over: the status, the body's bytes,
// and the body parsed as JSON when it is JSON.
inline ApiResponse apiAnswer(int status, const char* body = "")
{
    ApiResponse r;
    r.status = status;
    r.body = body;
    boost::system::error_code ec;
    auto parsed = boost::json::parse(body, ec);
    if (!ec)
        r.json = std::move(parsed);
    return r;
}

} // namespace qm::test
