// Falling Plates in a real window under Xvfb, in landscape and in portrait: the corner cards, the
// hint and the bright plates are where they belong, and read.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

using bf::testing::TempDir;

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
    // Pixels in a box that satisfy a test.
    template <typename F>
    int count(int x0, int y0, int x1, int y1, F&& f) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += f(at(x, y)) ? 1 : 0;
        return n;
    }
};

bool dark(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 330 && c[2] > c[0] + 30; }
bool bright(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 640; }
bool vivid(const std::array<int, 3>& c) {
    const int hi = std::max({c[0], c[1], c[2]}), lo = std::min({c[0], c[1], c[2]});
    return hi - lo > 110 && hi > 170;
}

// A short round in a window (a brief matchmaking screen, three bots), screenshot in play.
void shoot(const TempDir& dir, int w, int h, Shot& out) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const auto file = dir / ("shot_" + size + ".png");
    const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 " + size + "x24\" " + std::string(BF_BINARY_DIR) +
                            "/brinkfall --scene 5 --online --autoplay --size " + size + " --seconds 6 --screenshot " +
                            file.string() + " --data-dir " + (dir / ("data_" + size)).string() +
                            " --set FakeConnectingScreen.waitTime=0.5 --set GameManagerFallingBlocks.requiredNpcCount=3 > " +
                            (dir / ("out_" + size + ".txt")).string() + " 2>&1";
    const int st = std::system(cmd.c_str());
    ASSERT_EQ(WEXITSTATUS(st), 0) << cmd;
    int n = 0;
    out.px = stbi_load(file.string().c_str(), &out.w, &out.h, &n, 3);
    ASSERT_NE(out.px, nullptr);
    ASSERT_EQ(out.w, w);
    ASSERT_EQ(out.h, h);
}

TEST(FallingPlatesWindow, TheRoundReadsInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("fp_window");
    struct Case {
        int w, h;
    } cases[] = {{1280, 720}, {720, 1280}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Shot s;
        shoot(dir, c.w, c.h, s);
        if (HasFatalFailure()) return;
        // At this size the canvas is 1280x720 in landscape and 720x1280 in portrait: one pixel a unit.
        // The alive card in the top-left corner and the coin bar in the top-right one, with text.
        for (int x0 : {22, c.w - 268}) {
            EXPECT_GT(s.count(x0, 24, x0 + 246, 100, dark), 6000) << "card at x " << x0;
            EXPECT_GT(s.count(x0, 24, x0 + 246, 100, bright), 300) << "text at x " << x0;
        }
        // The hint under them: a light pill across the middle with dark letters.
        const int cx = c.w / 2;
        EXPECT_GT(s.count(cx - 250, 128, cx + 250, 180, bright), 12000);
        EXPECT_GT(s.count(cx - 200, 140, cx + 200, 170, [](const auto& p) { return p[0] + p[1] + p[2] < 300; }), 400);
        // The bright plates fill much of the lower half.
        EXPECT_GT(s.count(0, c.h / 2, c.w, c.h, vivid), c.w * c.h / 8);
    }
}

}  // namespace
