#pragma once

// Helpers for the records held by shared pointer to immutable data (Card,
// BoardColumn, Board): one empty instance per type, and copy-on-change.

#include <memory>
#include <utility>

namespace qm::detail {

// The one shared empty value of D (what a default-constructed record holds).
template <class D> const std::shared_ptr<const D>& emptyShared()
{
    static const auto empty = std::make_shared<const D>();
    return empty;
}

// A fresh copy of `from` with `change` applied; the fields it does not touch
// (implicitly shared lists and texts) keep sharing their data with `from`.
template <class D, class F> std::shared_ptr<const D> changedCopy(const D& from, F&& change)
{
    auto copy = std::make_shared<D>(from);
    std::forward<F>(change)(*copy);
    return copy;
}

} // namespace qm::detail
