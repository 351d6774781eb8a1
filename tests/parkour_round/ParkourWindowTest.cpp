// The Parkour course in a real window under Xvfb, at a landscape and a portrait phone size: the
// course card, the coin count and the jump button sit in their corners, inside the safe margin.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// One pixel per canvas unit at both sizes; the 24-unit safe margin; the cards are the pill colour
// (0.18, 0.2, 0.45); the jump button (1.0, 0.55, 0.12) is centred 110 units in from the corner.
TEST(ParkourWindow, TheCornerPanelsShowInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::array<int, 3> pill{46, 51, 115}, jump{255, 140, 31};
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        bf::testing::TempDir dir("pk_window_" + size);
        const auto shot = dir / "shot.png";
        const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 " + size + "x24\" " + std::string(BF_BINARY_DIR) +
                                "/brinkfall --scene 6 --online --size " + size +
                                " --set FakeConnectingScreen.waitTime=0 --seconds 1.5 --screenshot " + shot.string() +
                                " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
        ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
        int iw = 0, ih = 0, n = 0;
        unsigned char* px = stbi_load(shot.string().c_str(), &iw, &ih, &n, 3);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(iw, w);
        ASSERT_EQ(ih, h);
        auto at = [&](int x, int y) {
            const unsigned char* q = px + (static_cast<size_t>(y) * iw + x) * 3;
            return std::array<int, 3>{q[0], q[1], q[2]};
        };
        EXPECT_LT(distance(at(24 + 280, 24 + 45), pill), 60) << "course card, top left";
        EXPECT_LT(distance(at(w - 24 - 240 + 12, 24 + 42), pill), 60) << "coin count, top right (left of its icon)";
        EXPECT_LT(distance(at(w - 24 - 110, h - 24 - 110 + 50), jump), 90) << "jump button, bottom right";
        stbi_image_free(px);
    }
}

}  // namespace
