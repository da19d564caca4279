#pragma once

// Whole numbers from outside (a server's counts, a damaged file) that must
// never overflow: conversions and sums that stop at the ends of the range.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace qm {

// A real truncated towards zero, clamped to the 64-bit range; NaN gives 0.
inline std::int64_t truncateToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    // 2^63 is exactly representable; anything at or above it is clamped.
    constexpr double limit = 9223372036854775808.0;
    if (d >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (d < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(d));
}

// A real rounded to the nearest whole number (halves away from zero), clamped
// to the 64-bit range; NaN gives 0.
inline std::int64_t roundToInt64(double d)
{
    return std::isnan(d) ? 0 : truncateToInt64(std::round(d));
}

// The value when it is a finite number; infinity and NaN are no value.
inline std::optional<double> finiteOrNone(double d)
{
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

// The value held within [lo, hi]; NaN gives lo.
inline double clampedReal(double d, double lo, double hi)
{
    return std::isnan(d) ? lo : std::clamp(d, lo, hi);
}

// The share of `part` in `whole` in per cent, rounded (halves away from
// zero) and clamped to the 64-bit range; 0 when `whole` is below 1.
inline std::int64_t percentOf(std::int64_t part, std::int64_t whole)
{
    if (whole < 1)
        return 0;
    return roundToInt64(static_cast<double>(part) / static_cast<double>(whole) * 100.0);
}

// a + b, held at the end of the range it would pass.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace qm
