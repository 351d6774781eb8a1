/*
 * Converts between a tick count and calendar parts, and reads and writes the ISO text form.
 * Building a date goes through tryMake, which checks the components and turns whole days plus time
 * of day into ticks; civilFromTicks does the reverse for the calendar getters and toString.
 * Arithmetic ends in addClamped, so results stay in the representable range. The month table and
 * the leap-year rule are shared by both directions and must agree.
 */
#include "platform/math/DateTime.h"

#include <cstdio>
#include <limits>

namespace bf {

namespace {

// Row 1 is for leap years. The 13th entry is the length of the year: it gives December its day
// count and stops the month search in civilFromTicks.
constexpr int DaysBeforeMonth[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};
constexpr int64_t DaysPer400Years = 146097;
constexpr int64_t DaysPer100Years = 36524;
constexpr int64_t DaysPer4Years = 1461;

// Days from 0001-01-01 to the first day of the year.
int64_t daysBeforeYear(int year) {
    // Counts 365 days per finished year plus its leap days. For 2001, y is 2000: 730000 + 500 - 20
    // + 5 = 730485.
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

struct Civil {
    int year = 1;
    int month = 1;
    int day = 1;
    int dayOfYear = 1;
};

// Peels whole 400-, 100-, 4- and 1-year blocks off the day number, leaving n as the zero-based day
// of the year. Each step needs the remainder of the one before, so the order matters.
Civil civilFromTicks(int64_t ticks) {
    int64_t n = ticks / TimeSpan::TicksPerDay;
    const int64_t y400 = n / DaysPer400Years;
    n -= y400 * DaysPer400Years;
    int64_t y100 = n / DaysPer100Years;
    // Four centuries are 146096 days, one short of the cycle, so day 146096 divides to 4 and would
    // otherwise land in the next year.
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * DaysPer100Years;
    const int64_t y4 = n / DaysPer4Years;
    n -= y4 * DaysPer4Years;
    int64_t y1 = n / 365;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * 365;

    Civil c;
    c.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    c.dayOfYear = static_cast<int>(n) + 1;
    const int* before = DaysBeforeMonth[DateTime::isLeapYear(c.year) ? 1 : 0];
    // n is zero-based: n = 31 is not below before[1], so it moves on to February, day 1.
    int m = 1;
    while (n >= before[m]) ++m;
    c.month = m;
    c.day = static_cast<int>(n - before[m - 1]) + 1;
    return c;
}

// Handles sums that overflow 64 bits by the direction of delta; sums that fit but leave the date
// range are clamped by fromTicks.
DateTime addClamped(int64_t ticks, int64_t delta) {
    int64_t sum = 0;
    if (__builtin_add_overflow(ticks, delta, &sum)) {
        return delta > 0 ? DateTime::maxValue() : DateTime::minValue();
    }
    return DateTime::fromTicks(sum);
}

// Reads exactly `count` decimal digits at text[pos].
bool readDigits(std::string_view text, size_t pos, size_t count, int& out) {
    // On failure out keeps its old value, because it is written only after every digit has passed.
    if (pos + count > text.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

}  // namespace

bool DateTime::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::daysInMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    const int* before = DaysBeforeMonth[isLeapYear(year) ? 1 : 0];
    return before[month] - before[month - 1];
}

std::optional<DateTime> DateTime::tryMake(int year, int month, int day, int hour, int minute, int second,
                                          int millisecond) {
    // The month is tested before daysInMonth is asked, and a day of 29 February passes only in a
    // leap year.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        return std::nullopt;
    }
    const int64_t days = daysBeforeYear(year) + DaysBeforeMonth[isLeapYear(year) ? 1 : 0][month - 1] + (day - 1);
    const int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                          minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                          millisecond * TimeSpan::TicksPerMillisecond;
    return fromTicks(ticks);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // When the components are rejected, ticks_ keeps its initial 0, which is minValue().
    if (auto d = tryMake(year, month, day, hour, minute, second, millisecond)) ticks_ = d->ticks_;
}

// Each calendar getter repeats the whole split, so code needing several parts does better with one
// civilFromTicks call, as toString does.
int DateTime::year() const { return civilFromTicks(ticks_).year; }
int DateTime::month() const { return civilFromTicks(ticks_).month; }
int DateTime::day() const { return civilFromTicks(ticks_).day; }
int DateTime::dayOfYear() const { return civilFromTicks(ticks_).dayOfYear; }
// 0001-01-01 was a Monday.
int DateTime::dayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }

DateTime DateTime::add(TimeSpan span) const { return addClamped(ticks_, span.ticks()); }
DateTime DateTime::operator-(TimeSpan span) const {
    // The most negative 64-bit value has no positive counterpart, so negating it would overflow.
    // Subtracting such a span moves far past the last date anyway.
    if (span.ticks() == std::numeric_limits<int64_t>::min()) return maxValue();
    return addClamped(ticks_, -span.ticks());
}
DateTime DateTime::addDays(double days) const { return add(TimeSpan::fromDays(days)); }
DateTime DateTime::addHours(double hours) const { return add(TimeSpan::fromHours(hours)); }
DateTime DateTime::addMinutes(double minutes) const { return add(TimeSpan::fromMinutes(minutes)); }
DateTime DateTime::addSeconds(double seconds) const { return add(TimeSpan::fromSeconds(seconds)); }
DateTime DateTime::addMilliseconds(double milliseconds) const {
    return add(TimeSpan::fromMilliseconds(milliseconds));
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!readDigits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !readDigits(text, 5, 2, mo) ||
        text[7] != '-' || !readDigits(text, 8, 2, d)) {
        return std::nullopt;
    }
    int64_t fraction = 0;
    size_t pos = 10;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
        // The digit check runs first and proves that the hour is present; the length test then
        // guards the read of the colon.
        if (!readDigits(text, pos + 1, 2, h) || pos + 3 >= text.size() || text[pos + 3] != ':' ||
            !readDigits(text, pos + 4, 2, mi)) {
            return std::nullopt;
        }
        pos += 6;
        if (pos < text.size()) {
            if (text[pos] != ':' || !readDigits(text, pos + 1, 2, s)) return std::nullopt;
            pos += 3;
            if (pos < text.size()) {
                if (text[pos] != '.') return std::nullopt;
                ++pos;
                const size_t digits = text.size() - pos;
                if (digits < 1 || digits > 7) return std::nullopt;
                // The scale drops tenfold before each digit is added: ".25" gives 2 * 1000000 + 5
                // * 100000 = 2500000 ticks. Seven digits bring it down to 1, hence the limit.
                int64_t scale = TimeSpan::TicksPerSecond;
                for (size_t i = 0; i < digits; ++i) {
                    const char c = text[pos + i];
                    if (c < '0' || c > '9') return std::nullopt;
                    scale /= 10;
                    fraction += (c - '0') * scale;
                }
            }
        }
    }
    auto base = tryMake(y, mo, d, h, mi, s);
    if (!base) return std::nullopt;
    return base->addTicks(fraction);
}

std::string DateTime::toString() const {
    const Civil c = civilFromTicks(ticks_);
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day, hour(), minute(),
                          second());
    unsigned fraction = static_cast<unsigned>(ticks_ % TimeSpan::TicksPerSecond);
    if (fraction != 0) {
        int digits = 7;
        // Each trailing zero removed also narrows the field, and the zero padding restores leading
        // zeros: 500000 ticks become 5 with two digits, printed as ".05".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        n += std::snprintf(buf + n, sizeof buf - n, ".%0*u", digits, fraction);
    }
    return std::string(buf, static_cast<size_t>(n));
}

}  // namespace bf
