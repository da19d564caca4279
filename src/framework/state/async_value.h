#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace qm::state {

// The text of a failure: what() of a std::exception, "unknown error" otherwise.
QString describeException(const std::exception_ptr& error);

// The state of an asynchronous provider: loading, data or error.
//
//  - loading:   the first fetch runs; no value, no error.
//  - data:      a value; while it is fetched again the value stays and
//               isReloading() (and isLoading()) is true.
//  - error:     the fetch failed; the failure and its text. A failed refetch
//               replaces the value by the error: hasValue() is then false.
//
// A fetch that starts from an error starts from plain loading (the error is
// dropped). Values are copied out by value() or valueOrNull(); T need not be
// default-constructible.
template <typename T>
class AsyncValue {
public:
    using ValueType = T;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.value_.emplace(std::move(value));
        return v;
    }
    static AsyncValue error(std::exception_ptr error, QString message)
    {
        AsyncValue v;
        v.error_ = std::move(error);
        v.message_ = std::move(message);
        return v;
    }
    static AsyncValue error(std::exception_ptr error)
    {
        QString text = describeException(error);
        return AsyncValue::error(std::move(error), std::move(text));
    }

    // A fetch runs: the first one (no value) or a refetch (value kept).
    bool isLoading() const { return (!value_ && !error_) || reloading_; }
    // A refetch runs while the previous value is still shown.
    bool isReloading() const { return reloading_; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_ != nullptr; }

    // The value; throws std::logic_error when there is none.
    const T& value() const
    {
        if (!value_) {
            throw std::logic_error("AsyncValue holds no value");
        }
        return *value_;
    }
    const T* valueOrNull() const { return value_ ? &*value_ : nullptr; }

    std::exception_ptr error() const { return error_; }
    const QString& errorMessage() const { return message_; }
    // Rethrows the held failure; does nothing when there is none.
    void rethrowError() const
    {
        if (error_) {
            std::rethrow_exception(error_);
        }
    }

    // This state with a refetch running: a value stays (isReloading), anything
    // else becomes plain loading.
    AsyncValue asReloading() const
    {
        if (!value_) {
            return loading();
        }
        AsyncValue v = *this;
        v.reloading_ = true;
        return v;
    }

    // Calls one of the three with the state: data(const T&), error(std::exception_ptr,
    // const QString&), loading(). A reloading value goes to data.
    template <typename OnData, typename OnError, typename OnLoading>
    auto when(OnData&& onData, OnError&& onError, OnLoading&& onLoading) const
    {
        if (value_) {
            return onData(*value_);
        }
        if (error_) {
            return onError(error_, message_);
        }
        return onLoading();
    }

private:
    AsyncValue() = default;

    std::optional<T> value_;
    std::exception_ptr error_;
    QString message_;
    bool reloading_ = false;
};

} // namespace qm::state
