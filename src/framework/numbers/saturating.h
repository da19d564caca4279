#pragma once

// Whole numbers from outside (a server's counts, a damaged file) that must
// never overflow: conversions and sums that stop at the ends of the range.

#include <cmath>
#include <cstdint>
#include <limits>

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

// a + b, held at the end of the range it would pass.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace qm
