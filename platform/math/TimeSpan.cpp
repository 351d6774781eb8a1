/*
 * Turns fractional unit counts into whole ticks and prints a tick count as text. The from...
 * functions differ only in the ticks per unit they hand to fromUnits, which does the rounding and
 * range handling.
 */
#include "platform/math/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace bf {

namespace {
TimeSpan fromUnits(double value, int64_t ticksPerUnit) {
    // NaN fails both limit comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (std::isnan(value)) return TimeSpan();
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit) return TimeSpan(std::numeric_limits<int64_t>::max());
    if (ticks <= -limit) return TimeSpan(std::numeric_limits<int64_t>::min());
    return TimeSpan(static_cast<int64_t>(ticks));
}
}  // namespace

TimeSpan TimeSpan::fromDays(double days) { return fromUnits(days, TicksPerDay); }
TimeSpan TimeSpan::fromHours(double hours) { return fromUnits(hours, TicksPerHour); }
TimeSpan TimeSpan::fromMinutes(double minutes) { return fromUnits(minutes, TicksPerMinute); }
TimeSpan TimeSpan::fromSeconds(double seconds) { return fromUnits(seconds, TicksPerSecond); }
TimeSpan TimeSpan::fromMilliseconds(double milliseconds) { return fromUnits(milliseconds, TicksPerMillisecond); }

std::string TimeSpan::toString() const {
    // Work on the magnitude as unsigned so that the most negative span prints correctly.
    const bool negative = ticks_ < 0;
    const uint64_t t = negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    const uint64_t days = t / TicksPerDay;
    const unsigned hours = static_cast<unsigned>(t / TicksPerHour % 24);
    const unsigned minutes = static_cast<unsigned>(t / TicksPerMinute % 60);
    const unsigned seconds = static_cast<unsigned>(t / TicksPerSecond % 60);
    unsigned fraction = static_cast<unsigned>(t % TicksPerSecond);

    // The longest text, for the most negative span, is 26 characters, so nothing is cut off.
    char buf[64];
    int n = 0;
    if (negative) buf[n++] = '-';
    if (days != 0) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", hours, minutes, seconds);
    if (fraction != 0) {
        // A full fraction has seven digits. Each stripped zero also lowers the print width, which
        // keeps the leading zeros: 50,000 ticks become 5 with width 3, printed as ".005". The loop
        // ends because fraction is not zero.
        int digits = 7;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        n += std::snprintf(buf + n, sizeof buf - n, ".%0*u", digits, fraction);
    }
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace bf
