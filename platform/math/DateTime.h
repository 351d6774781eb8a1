#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/TimeSpan.h"

namespace bf {

/// A local wall-clock date and time, e.g. the moment of a daily-reward claim. Held as a tick count:
/// 100-nanosecond units since midnight of 1 January of year 1 in the proleptic Gregorian calendar,
/// with no time zone. Representable are 0001-01-01T00:00:00 (ticks 0) to 9999-12-31T23:59:59.9999999;
/// every operation that would leave that range is clamped to it.
class DateTime {
public:
    /// Ticks of the latest representable moment, 9999-12-31T23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    /// The earliest representable moment (ticks 0).
    constexpr DateTime() = default;
    /// The moment of the given calendar components (month 1-12, day 1-31, hour 0-23, ...).
    /// Components that name no real moment (a 30 February, hour 24, year 0) give minValue();
    /// use tryMake() to tell.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    /// The moment of the given components, or nothing when they name no real moment.
    static std::optional<DateTime> tryMake(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0);
    /// The moment of a tick count, clamped to the representable range.
    static constexpr DateTime fromTicks(int64_t ticks) {
        DateTime d;
        d.ticks_ = ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks);
        return d;
    }
    /// The earliest representable moment: 0001-01-01T00:00:00, ticks 0.
    static constexpr DateTime minValue() { return DateTime(); }
    /// The latest representable moment: 9999-12-31T23:59:59.9999999.
    static constexpr DateTime maxValue() { return fromTicks(MaxTicks); }

    /// Whether the year has a 29 February.
    static bool isLeapYear(int year);
    /// Number of days of the month (1-12) in the year; 0 for an invalid month.
    static int daysInMonth(int year, int month);

    /// Reads an ISO-8601 local date-time: "2026-12-23T10:00:00", with an optional fraction of a
    /// second of 1 to 7 digits ("...T10:00:00.25"), seconds optional ("...T10:00"), a space allowed
    /// instead of the 'T', or a date alone ("2026-12-23", midnight). No zone suffix is accepted.
    /// Gives nothing for any other text.
    static std::optional<DateTime> parse(std::string_view text);
    /// Text form "2026-12-23T10:00:00", followed by ".f..." without trailing zeros when the moment
    /// has a fraction of a second; parse() reads it back exactly.
    std::string toString() const;

    /// The tick count (100 ns units since 0001-01-01T00:00:00).
    constexpr int64_t ticks() const { return ticks_; }

    /// Calendar parts of the moment.
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    /// Day of the week, 0 = Sunday to 6 = Saturday.
    int dayOfWeek() const;
    /// Day of the year, 1 to 366.
    int dayOfYear() const;
    /// Midnight at the start of the same day.
    constexpr DateTime date() const { return fromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
    /// Time since midnight of the same day.
    constexpr TimeSpan timeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    /// The moment a span later (earlier when negative), clamped to the representable range.
    DateTime add(TimeSpan span) const;
    /// The moment a (fractional) number of units later, rounded to the nearest tick and clamped.
    DateTime addDays(double days) const;
    DateTime addHours(double hours) const;
    DateTime addMinutes(double minutes) const;
    DateTime addSeconds(double seconds) const;
    DateTime addMilliseconds(double milliseconds) const;
    DateTime addTicks(int64_t ticks) const { return add(TimeSpan(ticks)); }

    /// The span from o to this moment (negative when o is later).
    constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    DateTime operator+(TimeSpan span) const { return add(span); }
    DateTime operator-(TimeSpan span) const;
    DateTime& operator+=(TimeSpan span) { return *this = *this + span; }
    DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    int64_t ticks_ = 0;
};

}  // namespace bf
