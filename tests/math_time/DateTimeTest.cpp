/*
 * Checks DateTime, a calendar moment held as a count of ticks from 0001-01-01, and TimeSpan, a
 * signed length of time in the same ticks, ten million to the second. Fixed values tie the tick
 * count to the calendar parts and the text form, and a walk over four centuries then checks the
 * days between them. The remaining tests cover what happens at the edges: moments and spans stop
 * at their limits instead of wrapping, impossible dates are refused, and text is parsed strictly.
 * Subtracting two moments gives a span, and adding that span back must restore the moment exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/math/DateTime.h"
#include "platform/math/TimeSpan.h"

namespace bf {
namespace {

// One moment in each of its forms. ticks and the two day numbers are expected results, while the
// calendar fields also serve as input to the constructor.
struct KnownMoment {
    const char* text;
    int year, month, day, hour, minute, second;
    int64_t ticks;
    int dayOfWeek;  // 0 = Sunday
    int dayOfYear;
};

// Tick values fixed independently of the code under test: 0001-01-01 is 0 and every other value is
// days since then times 864000000000 plus the time of day (worked out with a separate calendar tool).
const KnownMoment Known[] = {
    {"0001-01-01T00:00:00", 1, 1, 1, 0, 0, 0, 0LL, 1, 1},
    {"0001-12-31T23:59:59", 1, 12, 31, 23, 59, 59, 315359990000000LL, 1, 365},
    {"1600-02-29T00:00:00", 1600, 2, 29, 0, 0, 0, 504645984000000000LL, 2, 60},
    {"1900-03-01T00:00:00", 1900, 3, 1, 0, 0, 0, 599317056000000000LL, 4, 60},
    {"1970-01-01T00:00:00", 1970, 1, 1, 0, 0, 0, 621355968000000000LL, 4, 1},
    {"2000-01-01T00:00:00", 2000, 1, 1, 0, 0, 0, 630822816000000000LL, 6, 1},
    {"2000-02-29T12:00:00", 2000, 2, 29, 12, 0, 0, 630874224000000000LL, 2, 60},
    {"2000-12-31T00:00:00", 2000, 12, 31, 0, 0, 0, 631138176000000000LL, 0, 366},
    {"2024-02-29T00:00:00", 2024, 2, 29, 0, 0, 0, 638447616000000000LL, 4, 60},
    {"2026-12-23T10:00:00", 2026, 12, 23, 10, 0, 0, 639336168000000000LL, 3, 357},
    {"9999-12-31T00:00:00", 9999, 12, 31, 0, 0, 0, 3155378112000000000LL, 5, 365},
};

TEST(DateTime, KnownTicksAndCalendarParts) {
    // Each row is checked in three directions: parts to ticks, ticks to parts and text, and text
    // back to the moment. An error made the same way in both conversions would still show against
    // the fixed tick value.
    for (const auto& k : Known) {
        SCOPED_TRACE(k.text);
        const DateTime d(k.year, k.month, k.day, k.hour, k.minute, k.second);
        EXPECT_EQ(d.ticks(), k.ticks);
        const DateTime back = DateTime::fromTicks(k.ticks);
        EXPECT_EQ(back.year(), k.year);
        EXPECT_EQ(back.month(), k.month);
        EXPECT_EQ(back.day(), k.day);
        EXPECT_EQ(back.hour(), k.hour);
        EXPECT_EQ(back.minute(), k.minute);
        EXPECT_EQ(back.second(), k.second);
        EXPECT_EQ(back.dayOfWeek(), k.dayOfWeek);
        EXPECT_EQ(back.dayOfYear(), k.dayOfYear);
        EXPECT_EQ(back.toString(), k.text);
        auto parsed = DateTime::parse(k.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, d);
    }
}

TEST(DateTime, EveryDayRoundTripsThroughItsParts) {
    // Walks day by day over several 400-year boundaries and leap rules, checking continuity.
    DateTime d(1599, 1, 1);
    int expectedDayOfYear = 1;
    // The 149650 days lead from 1599 into 2008. On the way lie 1600 and 2000, which are leap
    // years, and 1700, 1800 and 1900, which are not.
    for (int i = 0; i < 365 * 410; ++i) {
        const int y = d.year(), m = d.month(), day = d.day();
        // d stays at midnight because whole days are added, so rebuilding it from year, month and
        // day alone must give the same ticks.
        ASSERT_EQ(DateTime(y, m, day).ticks(), d.ticks()) << d.toString();
        ASSERT_EQ(d.dayOfYear(), expectedDayOfYear) << d.toString();
        const DateTime next = d.addDays(1);
        // The count restarts when the year changes, not after a fixed number of days, so a leap
        // year has to reach 366 by itself.
        expectedDayOfYear = next.year() != y ? 1 : expectedDayOfYear + 1;
        d = next;
    }
}

TEST(DateTime, MinAndMaxAndClamping) {
    EXPECT_EQ(DateTime::minValue().ticks(), 0);
    EXPECT_EQ(DateTime().ticks(), 0);
    // Seven decimals show the last tick before the year 10000.
    EXPECT_EQ(DateTime::maxValue().toString(), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(DateTime::fromTicks(-5), DateTime::minValue());
    EXPECT_EQ(DateTime::fromTicks(INT64_MAX), DateTime::maxValue());
    EXPECT_EQ(DateTime::minValue().addHours(-1), DateTime::minValue());
    EXPECT_EQ(DateTime::maxValue().addDays(1), DateTime::maxValue());
    // Adding the largest span would overflow the 64-bit sum, so the limit has to be applied
    // without first computing a wrapped value.
    EXPECT_EQ(DateTime(2000, 1, 1) + TimeSpan(INT64_MAX), DateTime::maxValue());
    // INT64_MIN has no positive counterpart in 64 bits, so subtraction can't simply negate the
    // span and add it. The result must still be the latest moment.
    EXPECT_EQ(DateTime(2000, 1, 1) - TimeSpan(INT64_MIN), DateTime::maxValue());
    EXPECT_EQ(DateTime(2000, 1, 1) + TimeSpan(INT64_MIN), DateTime::minValue());
}

TEST(DateTime, InvalidComponentsNameNoMoment) {
    // The columns are year, month, day, hour, minute, second and millisecond, with one impossible
    // value in each row. 1900-02-29 is among them because a year divisible by 100 is a leap year
    // only if 400 divides it too.
    const int bad[][7] = {
        {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0},
        {10000, 1, 1, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(DateTime::tryMake(b[0], b[1], b[2], b[3], b[4], b[5], b[6]).has_value())
            << b[0] << "-" << b[1] << "-" << b[2] << " " << b[3] << ":" << b[4] << ":" << b[5] << "." << b[6];
        // The constructor can't report failure and gives the earliest moment instead, which looks
        // the same as a real 0001-01-01. tryMake is the way to tell them apart.
        EXPECT_EQ(DateTime(b[0], b[1], b[2], b[3], b[4], b[5], b[6]), DateTime::minValue());
    }
    EXPECT_TRUE(DateTime::tryMake(2000, 2, 29).has_value());
    EXPECT_TRUE(DateTime::tryMake(2024, 12, 31, 23, 59, 59, 999).has_value());
}

TEST(DateTime, ArithmeticAcrossMonthsYearsAndLeapDays) {
    const DateTime eve(2023, 12, 31, 23, 0, 0);
    EXPECT_EQ(eve.addHours(1).toString(), "2024-01-01T00:00:00");
    EXPECT_EQ(DateTime(2024, 2, 28, 12).addDays(1).toString(), "2024-02-29T12:00:00");
    EXPECT_EQ(DateTime(2023, 2, 28, 12).addDays(1).toString(), "2023-03-01T12:00:00");
    EXPECT_EQ(DateTime(2024, 3, 1).addSeconds(-1).toString(), "2024-02-29T23:59:59");
    EXPECT_EQ(DateTime(2024, 1, 1).addHours(1.5).toString(), "2024-01-01T01:30:00");
    // A quarter of a millisecond is 2500 ticks, or .0002500 in seven decimals; the text drops the
    // zeros at the end.
    EXPECT_EQ(DateTime(2024, 1, 1).addMilliseconds(0.25).toString(), "2024-01-01T00:00:00.00025");
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, 7).millisecond(), 7);

    const DateTime a(2026, 12, 23, 10, 0, 0);
    const DateTime b(2026, 12, 24, 9, 30, 0);
    EXPECT_DOUBLE_EQ((b - a).totalHours(), 23.5);
    EXPECT_DOUBLE_EQ((a - b).totalHours(), -23.5);
    // The difference is kept in whole ticks, so going there and back is exact, unlike a trip
    // through the hours held as a double.
    EXPECT_EQ(a + (b - a), b);
    EXPECT_EQ(b - (b - a), a);
    EXPECT_LT(a, b);
    EXPECT_GE(b, a);
    EXPECT_NE(a, b);
    EXPECT_EQ(b.date().toString(), "2026-12-24T00:00:00");
    EXPECT_EQ(b.timeOfDay(), TimeSpan(9, 30, 0));

    DateTime c = a;
    c += TimeSpan::fromDays(2);
    c -= TimeSpan::fromHours(12);
    // 23 December 10:00 plus two days is the 25th at 10:00, and twelve hours less is the 24th at
    // 22:00.
    EXPECT_EQ(c.toString(), "2026-12-24T22:00:00");
}

TEST(DateTime, ParseAcceptsTheLocalIsoForms) {
    const struct {
        const char* text;
        const char* expected;
    } good[] = {
        {"2026-12-23T10:00:00", "2026-12-23T10:00:00"},
        {"2026-12-23", "2026-12-23T00:00:00"},
        {"2026-12-23T10:05", "2026-12-23T10:05:00"},
        {"2026-12-23 10:05:07", "2026-12-23T10:05:07"},
        {"2026-12-23T10:00:00.5", "2026-12-23T10:00:00.5"},
        {"2026-12-23T10:00:00.1234567", "2026-12-23T10:00:00.1234567"},
        {"2026-12-23T10:00:00.0000001", "2026-12-23T10:00:00.0000001"},
        {"2026-12-23T10:00:00.000", "2026-12-23T10:00:00"},
        {"2024-02-29T23:59:59.9999999", "2024-02-29T23:59:59.9999999"},
    };
    for (const auto& g : good) {
        auto d = DateTime::parse(g.text);
        ASSERT_TRUE(d.has_value()) << g.text;
        EXPECT_EQ(d->toString(), g.expected) << g.text;
        // The printed form may differ from the text given, as with ".000", which is dropped, but
        // it must parse to the same moment.
        EXPECT_EQ(DateTime::parse(d->toString()), d) << g.text;
    }
    // Fields need their full number of digits, a fraction has one to seven, and nothing may stand
    // before or after. Time zone suffixes are refused too, because these are local times and
    // dropping the offset would silently shift the moment.
    const char* bad[] = {
        "", "2026", "2026-12", "26-12-23", "2026-1-23", "2026-12-23T", "2026-12-23T10", "2026-12-23T10:0",
        "2026-12-23T10:00:0", "2026-12-23T10:00:00.", "2026-12-23T10:00:00.12345678", "2026-12-23T10:00:00Z",
        "2026-12-23T10:00:00+01:00", "2026-02-30", "2023-02-29", "0000-01-01", "2026-12-23T24:00:00",
        "2026-12-23T10:60:00", "2026-12-23x", " 2026-12-23", "2026-12-23T10:00:00 ", "2026/12/23", "abcd-ef-gh",
    };
    for (const char* b : bad) EXPECT_FALSE(DateTime::parse(b).has_value()) << '"' << b << '"';
}

TEST(TimeSpan, PartsTotalsAndSigns) {
    const TimeSpan s(1, 2, 3, 4, 5);  // 1 day 02:03:04.005
    EXPECT_EQ(s.days(), 1);
    EXPECT_EQ(s.hours(), 2);
    EXPECT_EQ(s.minutes(), 3);
    EXPECT_EQ(s.seconds(), 4);
    EXPECT_EQ(s.milliseconds(), 5);
    // 1 day 02:03:04.005 is 93784.005 seconds, which times 10000000 gives 937840050000.
    EXPECT_EQ(s.ticks(), 937840050000LL);
    EXPECT_DOUBLE_EQ(s.totalSeconds(), 93784.005);
    EXPECT_DOUBLE_EQ(s.totalHours(), 93784.005 / 3600.0);
    EXPECT_EQ(s.toString(), "1.02:03:04.005");

    const TimeSpan n = -TimeSpan::fromHours(1.5);
    // Each part carries the sign of the whole: minus one and a half hours is -1 hour and -30
    // minutes, not -2 hours and +30 minutes.
    EXPECT_EQ(n.hours(), -1);
    EXPECT_EQ(n.minutes(), -30);
    EXPECT_EQ(n.seconds(), 0);
    EXPECT_EQ(n.days(), 0);
    EXPECT_DOUBLE_EQ(n.totalHours(), -1.5);
    EXPECT_EQ(n.duration(), TimeSpan::fromMinutes(90));
    EXPECT_EQ(n.toString(), "-01:30:00");

    const TimeSpan day = TimeSpan::fromHours(47.0);
    EXPECT_EQ(day.days(), 1);
    EXPECT_EQ(day.hours(), 23);
    // With three arguments they are hours, minutes and seconds. Parts may exceed their usual range
    // and carry over, so 59 minutes and 60 seconds make one hour.
    EXPECT_EQ(TimeSpan(0, 59, 60).hours(), 1);
    EXPECT_EQ(TimeSpan().toString(), "00:00:00");
    // The magnitude of the smallest value does not fit in a signed 64-bit number, so printing
    // can't rely on negating it first.
    EXPECT_EQ(TimeSpan(INT64_MIN).toString(), "-10675199.02:48:05.4775808");
}

TEST(TimeSpan, FromUnitsRoundsAndClamps) {
    EXPECT_EQ(TimeSpan::fromSeconds(1.5).ticks(), 15'000'000);
    EXPECT_EQ(TimeSpan::fromSeconds(-0.00000005).ticks(), -1);  // half a tick rounds away from zero
    EXPECT_EQ(TimeSpan::fromMilliseconds(1).ticks(), 10'000);
    EXPECT_EQ(TimeSpan::fromDays(1), TimeSpan::fromHours(24));
    EXPECT_EQ(TimeSpan::fromMinutes(60), TimeSpan::fromHours(1));
    // Not-a-number has no nearest span and becomes zero, while values that are merely too large
    // stop at the end of the range on their side.
    EXPECT_EQ(TimeSpan::fromHours(std::nan("")), TimeSpan::zero());
    EXPECT_EQ(TimeSpan::fromDays(1e300).ticks(), INT64_MAX);
    EXPECT_EQ(TimeSpan::fromDays(-1e300).ticks(), INT64_MIN);
}

TEST(TimeSpan, ArithmeticAndOrdering) {
    TimeSpan a = TimeSpan::fromHours(2);
    const TimeSpan b = TimeSpan::fromMinutes(30);
    EXPECT_EQ(a + b, TimeSpan(2, 30, 0));
    EXPECT_EQ(b - a, -TimeSpan(1, 30, 0));
    a -= b;
    EXPECT_EQ(a, TimeSpan(1, 30, 0));
    a += b;
    EXPECT_EQ(a, TimeSpan::fromHours(2));
    EXPECT_LT(-a, b);
    EXPECT_GT(a, b);
    EXPECT_LE(b, b);
    // 23.999 hours is 3.6 seconds short of a day, so fractions of an hour must survive the
    // conversion for this order to hold.
    EXPECT_LT(TimeSpan::fromHours(23.999), TimeSpan::fromDays(1));
}

}  // namespace
}  // namespace bf
