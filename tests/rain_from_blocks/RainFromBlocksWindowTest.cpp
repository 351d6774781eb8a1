// Scene 3 in a real window under Xvfb, in landscape and in portrait: the round's head-up display
// (the hearts, the alive counter, the coin bar) sits in its corners over the arena, whatever the
// window's shape. One bot joins at once and the countdown is cut short, so that play is on after a
// few frames however fast the window runs; no block falls, so nothing can end the round.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

struct Shot {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Shot() {
        if (px) stbi_image_free(px);
    }
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
        return {p[0], p[1], p[2]};
    }
    template <typename F>
    int count(int x0, int y0, int x1, int y1, F f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(at(x, y)) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(RainFromBlocksWindow, TheHeadUpDisplayReadsInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    bf::testing::TempDir dir("rb_window");
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        const auto png = dir / ("rain_" + size + ".png");
        const std::string cmd =
            bf::testing::xvfbRun() + " -s \"-screen 0 1280x1280x24\" " + std::string(BF_BINARY_DIR) +
            "/brinkfall --scene 3 --size " + size + " --online --autoplay --frames 40 --screenshot " + png.string() +
            " --set FakeConnectingScreen.waitTime=0 --set GameManagerRainingBlocks.maxNpcCount=1"
            " --set GameManagerRainingBlocks.startDelay=0.01 --set GameManagerRainingBlocks.initialSpawnInterval=1000"
            " --data-dir " + (dir / ("data" + size)).string() + " > " + (dir / "out.txt").string() + " 2>&1";
        ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
        Shot s;
        int n = 0;
        s.px = stbi_load(png.string().c_str(), &s.w, &s.h, &n, 3);
        ASSERT_NE(s.px, nullptr);
        ASSERT_EQ(s.w, w);
        ASSERT_EQ(s.h, h);
        // The canvas keeps its scale of 1 at both shapes: the cards are 20 px from their corners.
        auto red = [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 100 && c[2] < 110; };
        auto gold = [](std::array<int, 3> c) { return c[0] > 220 && c[1] > 160 && c[2] < 100; };
        auto sky = [](std::array<int, 3> c) { return c[0] < 120 && c[1] < 190 && c[2] > 200; };
        EXPECT_GT(s.count(24, 24, 236, 100, red), 800) << "the hearts in the top-left card";
        EXPECT_GT(s.count(20, 114, 240, 184, red), 3000) << "the alive counter's red card under them";
        EXPECT_GT(s.count(w - 250, 26, w - 190, 98, gold), 800) << "the coin icon in the top-right card";
        // The arena fills the middle of the picture (bright floor and blocks, not sky).
        EXPECT_LT(s.count(w / 4, h * 2 / 5, w * 3 / 4, h * 3 / 5, sky), (w / 2) * (h / 5) / 3);
    }
}
