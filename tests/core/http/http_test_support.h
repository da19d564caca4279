#pragma once

#include "core/api_client.h"
#include "core/create_api_client.h"
#include "support/loopback_http_server.h"
#include "support/settle.h"
#include "support/temp_root.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>

namespace qm::test {

// The response of a settled request; fails the test when the request raised.
inline ApiResponse responseOf(const Settled<ApiResponse>& settled)
{
    if (const auto* failure = std::get_if<2>(&settled)) {
        try {
            std::rethrow_exception(*failure);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "request raised: " << e.what();
        }
        return {};
    }
    if (const auto* response = std::get_if<1>(&settled))
        return *response;
    ADD_FAILURE() << "request did not settle";
    return {};
}

// The ApiFailure a settled request raised; fails the test when it did not.
inline std::optional<ApiFailure> failureOf(const Settled<ApiResponse>& settled)
{
    if (const auto* failure = std::get_if<2>(&settled)) {
        try {
            std::rethrow_exception(*failure);
        } catch (const ApiFailure& f) {
            return f;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "raised something other than ApiFailure: " << e.what();
            return std::nullopt;
        }
    }
    ADD_FAILURE() << "request returned a response with status " << std::get<1>(settled).status;
    return std::nullopt;
}

inline QCoro::Task<bool> completed(QCoro::Task<> task)
{
    co_await task;
    co_return true;
}

// Runs a task without a value to its end; fails the test when it raised.
inline void waitDone(QCoro::Task<> task)
{
    const auto settled = waitSettled(completed(std::move(task)));
    if (const auto* failure = std::get_if<2>(&settled)) {
        try {
            std::rethrow_exception(*failure);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "task raised: " << e.what();
        }
    }
}

// The client and jar made by createApiClient against `base`, with the cookie
// folders under a fresh temporary root.
inline ApiClientAndJar makeClient(const QUrl& base, ApiTimeouts timeouts = {})
{
    ApiClientSetup setup;
    setup.baseUrl = base;
    setup.timeouts = timeouts;
    auto settled = waitSettled(createApiClient(setup));
    return std::get<1>(settled);
}

} // namespace qm::test
