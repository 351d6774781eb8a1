#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace bf {

/// A signed length of time counted in ticks of 100 nanoseconds, e.g. the time since the last
/// daily-reward claim. The parts (days, hours, ...) are truncated towards zero and carry the sign
/// of the span, so -1.5 hours has hours() == -1 and minutes() == -30.
class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    /// The zero span.
    constexpr TimeSpan() = default;
    /// A span of exactly this many ticks.
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    /// A span of hours, minutes and seconds (each may be negative).
    constexpr TimeSpan(int64_t hours, int64_t minutes, int64_t seconds)
        : ticks_(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    /// A span of days, hours, minutes, seconds and milliseconds (each may be negative).
    constexpr TimeSpan(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds = 0)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
                 milliseconds * TicksPerMillisecond) {}

    /// Spans from a (fractional) count of units, rounded to the nearest tick; NaN gives zero and
    /// values beyond the tick range are clamped to it.
    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);
    static TimeSpan fromMilliseconds(double milliseconds);
    static constexpr TimeSpan fromTicks(int64_t ticks) { return TimeSpan(ticks); }
    static constexpr TimeSpan zero() { return TimeSpan(); }

    /// The tick count (100 ns units), negative for negative spans.
    constexpr int64_t ticks() const { return ticks_; }

    /// Whole parts of the span, truncated towards zero, with the span's sign.
    constexpr int64_t days() const { return ticks_ / TicksPerDay; }
    /// Hours part, -23..23.
    constexpr int hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    /// Minutes part, -59..59.
    constexpr int minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    /// Seconds part, -59..59.
    constexpr int seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    /// Milliseconds part, -999..999.
    constexpr int milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

    /// The whole span in (fractional) units.
    double totalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    double totalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    double totalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    double totalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    /// The span without its sign.
    constexpr TimeSpan duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan& operator+=(TimeSpan o) { ticks_ += o.ticks_; return *this; }
    constexpr TimeSpan& operator-=(TimeSpan o) { ticks_ -= o.ticks_; return *this; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    /// Text form "[-][d.]hh:mm:ss[.f...]" (fraction without trailing zeros), e.g. "1.02:03:04.5", "-00:30:00".
    std::string toString() const;

private:
    int64_t ticks_ = 0;
};

}  // namespace bf
