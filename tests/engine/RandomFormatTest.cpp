/*
 * Pins down the number rules that game code relies on: random ranges and seeding, text formatting,
 * approximate equality and rotation conventions. The tests need no engine, and most run a table of
 * inputs and wanted results through one loop. Format::of and the toString methods are tested with
 * the same values, because both have to round and show signs alike.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace bf {

TEST(Random, RangesFollowTheBoundRulesAndRepeatUnderASeed) {
    // A fixed seed makes the 2000 draws the same in each run, so a failure can be repeated.
    Random::initState(7);
    bool sawZero = false, sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        // The integer upper bound is excluded and the float one below is included. For 0 and 3 the
        // possible results are 0, 1 and 2, and the two flags prove that both ends do come up.
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        float f = Random::range(-5.0f, 5.0f);
        ASSERT_GE(f, -5.0f);
        ASSERT_LE(f, 5.0f);
        sawZero |= v == 0;
        sawTwo |= v == 2;
        ASSERT_LE(Random::insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_LE(Random::insideUnitSphere().sqrMagnitude(), 1.0f);
    }
    EXPECT_TRUE(sawZero && sawTwo);
    // An empty integer range gives its lower bound instead of failing.
    EXPECT_EQ(Random::range(4, 4), 4);
    Random::initState(99);
    uint64_t a = Random::next();
    // Setting the same seed again has to bring back the same first number.
    Random::initState(99);
    EXPECT_EQ(Random::next(), a);
}

// The table covers the kinds of placeholder: F1 turns 0.25 into 0.3, D2 pads 5 to 05, the pattern
// 00 rounds 7.5 up to 08, and doubled braces stand for single ones. A percent sign is ordinary
// text. A small negative such as -0.001 loses its sign once it rounds to zero.
TEST(Format, GameTextsFormatLikeTheGameExpects) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {Format::of("Overlap % -> Y:{0:F1} | X:{1:F1}", 12.345f, 0.25), "Overlap % -> Y:12.3 | X:0.3"},
        {Format::of("{0:D2}:{1:D2}", 5, 12), "05:12"},
        {Format::of("{0:00}", 7.5f), "08"},
        {Format::of("Players Joined: {0}/{1}", 3, 20), "Players Joined: 3/20"},
        {Format::of("{0} {1} {2}", 0.5f, 2.0f, 1.75f), "0.5 2 1.75"},
        {Format::of("Log{0}", true), "LogTrue"},
        {Format::of("{0}", Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)"},
        {Format::of("{0}", Quaternion::identity()), "(0.00000, 0.00000, 0.00000, 1.00000)"},
        {Format::of("{0:F2}", -0.001), "0.00"},
        {Format::of("{{x}} {0}", 1), "{x} 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, EveryFixedPointFormRoundsHalvesAwayFromZeroAndNeverShowsMinusZero) {
    // 0.125, 0.375, 2.5, 0.0625 and 0.015625 are exact in binary, so each is a true tie at the
    // places shown; 0.005f and 1.005f lie a little below their ties, so they round down.
    struct Case {
        // Names the row in the failure output. The carry row shows why rounding must reach the
        // whole part: 9.999 at two places becomes 10.00.
        const char* what;
        std::string got, want;
    } cases[] = {
        {"vector ties", Vector3(0.125f, 0.375f, 2.5f).toString(), "(0.13, 0.38, 2.50)"},
        {"vector negative ties", Vector3(-0.125f, -0.375f, -2.5f).toString(), "(-0.13, -0.38, -2.50)"},
        {"vector negative zero", Vector3(-0.0f, -0.001f, -0.004f).toString(), "(0.00, 0.00, 0.00)"},
        {"vector carry", Vector3(9.999f, 0.995f, 99.999f).toString(), "(10.00, 1.00, 100.00)"},
        {"vector exact value", Vector3(0.005f, 1.005f, 0.0f).toString(), "(0.00, 1.00, 0.00)"},
        {"vector2", Vector2(0.125f, -0.0f).toString(), "(0.13, 0.00)"},
        {"quaternion ties", Quaternion(0.015625f, -0.015625f, 0.0f, 1.0f).toString(),
         "(0.01563, -0.01563, 0.00000, 1.00000)"},
        {"quaternion negative zero", Quaternion(-0.0f, -0.000001f, 0.0f, 1.0f).toString(),
         "(0.00000, 0.00000, 0.00000, 1.00000)"},
        {"colour", Color(0.0625f, -0.0f, 1.0f, 0.5f).toString(), "RGBA(0.063, 0.000, 1.000, 0.500)"},
        {"game F2 agrees with the vector", Format::of("{0:F2} {1:F2} {2:F2}", 0.125f, 0.375f, 2.5f), "0.13 0.38 2.50"},
        {"game F0 tie", Format::of("{0:F0} {1:F0}", 2.5, -2.5), "3 -3"},
        {"game F2 negative zero", Format::of("{0:F2}", -0.0), "0.00"},
        {"vector in a game text", Format::of("at {0}", Vector3(0.125f, 0, 0)), "at (0.13, 0.00, 0.00)"},
        // Plain floats keep their shortest round-trip form.
        {"plain floats", Format::of("{0} {1} {2}", 0.125f, 2.5f, -0.0f), "0.125 2.5 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(Math, ApproximateEqualityOfNumbersAndVectors) {
    // Eight times the smallest positive float, about 1.1e-44. Next to zero a relative tolerance
    // shrinks to nothing, so this floor decides: half of it still counts as equal, 1e-30 does not.
    const float tiny = 8.0f * std::numeric_limits<float>::denorm_min();
    struct Case {
        const char* what;
        Vector3 a, b;
        // The two tests differ in kind: approximately is relative to the size of the values,
        // within is a plain distance, 0.00001 unless one is given. 1000 and 1000.0001 are
        // relatively close but about 0.0001 apart, so only the first holds; 0 and 1e-30 are the
        // reverse.
        bool approximately, within;
    } cases[] = {
        {"identical", {1, 2, 3}, {1, 2, 3}, true, true},
        {"one part in ten million", {1000, 0, 0}, {1000.0001f, 0, 0}, true, false},
        {"one part in ten thousand", {1, 0, 0}, {1.0001f, 0, 0}, false, false},
        {"near zero, under the floor", {0, 0, 0}, {0, tiny * 0.5f, 0}, true, true},
        {"near zero, over the floor", {0, 0, 0}, {0, 1e-30f, 0}, false, true},
        {"a positional step just under 0.00001", {5, 0, 5}, {5, 0, 5.000009f}, false, true},
        {"a positional step of 0.00002", {5, 0, 5}, {5, 0.00002f, 5}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Vector3::approximately(c.a, c.b), c.approximately);
        EXPECT_EQ(Vector3::approximately(c.b, c.a), c.approximately) << "symmetric";
        EXPECT_EQ(Vector3::within(c.a, c.b), c.within);
        // The wanted result is worked out here because the table's column is for three dimensions.
        // Dropping z can change the answer.
        EXPECT_EQ(Vector2::within(Vector2(c.a.x, c.a.y), Vector2(c.b.x, c.b.y)), (Vector2(c.a.x, c.a.y) - Vector2(c.b.x, c.b.y)).magnitude() < 0.00001f);
    }
    EXPECT_TRUE(Vector3::within({0, 0, 0}, {0, 0, 0.4f}, 0.5f)) << "a chosen distance";
    EXPECT_TRUE(Vector2::approximately({1, 2}, {1.0000001f, 2}));
}

TEST(Math, RotationConventions) {
    // +90 about y turns +z into +x; Euler angles apply z, then x, then y and read back in [0, 360).
    Vector3 v = Quaternion::euler(0, 90, 0) * Vector3::forward();
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_NEAR(v.z, 0, 1e-6f);
    Vector3 e = Quaternion::euler(30, -45, 10).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3f);
    // Angles read back in the range from 0 up to 360, so -45 returns as 315.
    EXPECT_NEAR(e.y, 315, 1e-3f);
    EXPECT_NEAR(e.z, 10, 1e-3f);
    Quaternion look = Quaternion::lookRotation({1, 0, 0});
    EXPECT_NEAR(look.eulerAngles().y, 90, 1e-3f);
    // A vector this short has no dependable direction, so it normalizes to zero rather than to
    // unit length.
    EXPECT_EQ(Vector3(0.000001f, 0, 0).normalized(), Vector3::zero());
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
    // The step of 2 is longer than the distance of 1, and the result stops at the target instead
    // of passing it.
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {0, 0, 1}, 2.0f), Vector3(0, 0, 1));
    // From 0 towards 90 degrees with a step of 30, the turn made is the step itself.
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::rotateTowards(Quaternion::identity(), Quaternion::euler(0, 90, 0), 30)), 30, 1e-3f);
}

}  // namespace bf
