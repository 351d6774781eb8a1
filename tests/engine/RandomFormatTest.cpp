#include <gtest/gtest.h>

#include "platform/engine/Format.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"

namespace bf {

TEST(Random, RangesFollowTheBoundRulesAndRepeatUnderASeed) {
    Random::initState(7);
    bool sawZero = false, sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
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
    EXPECT_EQ(Random::range(4, 4), 4);
    Random::initState(99);
    uint64_t a = Random::next();
    Random::initState(99);
    EXPECT_EQ(Random::next(), a);
}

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

TEST(Math, RotationConventions) {
    // +90 about y turns +z into +x; Euler angles apply z, then x, then y and read back in [0, 360).
    Vector3 v = Quaternion::euler(0, 90, 0) * Vector3::forward();
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_NEAR(v.z, 0, 1e-6f);
    Vector3 e = Quaternion::euler(30, -45, 10).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3f);
    EXPECT_NEAR(e.y, 315, 1e-3f);
    EXPECT_NEAR(e.z, 10, 1e-3f);
    Quaternion look = Quaternion::lookRotation({1, 0, 0});
    EXPECT_NEAR(look.eulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(Vector3(0.000001f, 0, 0).normalized(), Vector3::zero());
    EXPECT_TRUE(Mathf::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::approximately(1.0f, 1.0001f));
    EXPECT_EQ(Vector3::moveTowards({0, 0, 0}, {0, 0, 1}, 2.0f), Vector3(0, 0, 1));
    EXPECT_NEAR(Quaternion::angle(Quaternion::identity(), Quaternion::rotateTowards(Quaternion::identity(), Quaternion::euler(0, 90, 0), 30)), 30, 1e-3f);
}

}  // namespace bf
