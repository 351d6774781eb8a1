// The ads in a real window under Xvfb: the launch app-open ad as a full-screen overlay with its
// close button (pressed by the input script as a tap would), and the bottom banner as a marked
// strip at the bottom, in landscape and portrait.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/HarnessRun.h"

namespace bf::testing {

namespace {

struct Shot {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Shot() {
        if (px) stbi_image_free(px);
    }
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* q = px + (static_cast<size_t>(y) * w + x) * 3;
        return {q[0], q[1], q[2]};
    }
};

// Runs the start menu in a window of that size and takes a screenshot at `at` seconds.
bool shoot(const TempDir& dir, const std::string& name, int w, int h, const std::string& args, const std::string& script,
           double at, Shot& out) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::ofstream(dir / (name + ".json")) << script;
    const fs::path shot = dir / (name + ".png");
    const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 " + size + "x24\" " + std::string(BF_BINARY_DIR) +
                            "/brinkfall --scene 0 --online --size " + size + " " + args + " --input-script " +
                            (dir / (name + ".json")).string() + " --screenshot-at " + std::to_string(at) +
                            " --seconds " + std::to_string(at + 0.2) + " --screenshot " + shot.string() +
                            " --data-dir " + (dir / (name + "_data")).string() + " > " +
                            (dir / (name + ".txt")).string() + " 2>&1";
    if (WEXITSTATUS(std::system(cmd.c_str())) != 0) return false;
    int n = 0;
    out.px = stbi_load(shot.string().c_str(), &out.w, &out.h, &n, 3);
    return out.px && out.w == w && out.h == h;
}

// The daily reward would open over the menu on a fresh install: claim and close it first.
const char* kClaim = R"([{"t": 0.5, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"},
                         {"t": 1.0, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/CloseButton"}])";

}  // namespace

TEST(AdsWindow, TheLaunchAppOpenAdCoversTheScreenUntilItsCloseButtonIsPressed) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("ads_window_appopen");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The card is 80 % of the width (at most 720) and 70 % of the height (at most 460), centred;
        // the close button is a dark disc in the top-right corner.
        const int s = std::clamp(static_cast<int>(std::min(w, h) * 0.08), 36, 64);
        const int closeX = w - s - s * 2 / 5 + s / 2, closeY = s * 2 / 5 + s / 2;
        const int cardH = std::min(static_cast<int>(h * 0.7), 460);
        Shot up;
        ASSERT_TRUE(shoot(dir, "up" + std::to_string(w), w, h, "", "[]", 1.5, up));
        const auto card = up.at(w / 2 - std::min(static_cast<int>(w * 0.8), 720) / 2 + 12, h / 2 + cardH / 2 - 12);
        for (int c : card) EXPECT_GT(c, 220) << "the white ad card";
        const auto close = up.at(closeX - s / 4, closeY);  // beside the cross, on the disc
        for (int c : close) EXPECT_LT(c, 110) << "the dark close button";

        // Closed by a tap on its cross; the menu's own buttons work again afterwards.
        Shot closed;
        const std::string script = R"([{"t": 1.2, "overlay": "close"},
            {"t": 1.5, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"},
            {"t": 2.0, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/CloseButton"}])";
        const std::string name = "closed" + std::to_string(w);
        ASSERT_TRUE(shoot(dir, name, w, h, "", script, 2.6, closed));
        const auto after = closed.at(w / 2 - std::min(static_cast<int>(w * 0.8), 720) / 2 + 12, h / 2 + cardH / 2 - 12);
        EXPECT_FALSE(after[0] > 220 && after[1] > 220 && after[2] > 220) << "the ad card is gone";
        std::ifstream log(dir / (name + ".txt"));
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("closeAd() -> "), std::string::npos);
        EXPECT_EQ(text.find("an ad or dialog covers the screen"), std::string::npos) << "the presses came after it";
    }
}

TEST(AdsWindow, TheBottomBannerIsAMarkedStripAtTheBottom) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("ads_window_banner");
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Shot shot;
        ASSERT_TRUE(shoot(dir, "banner" + std::to_string(w), w, h, "--ads appopen_fill=0", kClaim, 4.0, shot));
        // Full width, 90 pixels high at these widths (a sixth of the width, at most 90), with a
        // blue-to-teal fill and a yellow "Ad" badge in its top-left corner.
        const auto fill = shot.at(w / 4, h - 20);
        EXPECT_LT(fill[0], 80);
        EXPECT_GT(fill[2], 140);
        const auto badge = shot.at(8, h - 90 + 8);
        EXPECT_GT(badge[0], 200);
        EXPECT_GT(badge[1], 160);
        EXPECT_LT(badge[2], 110);
        const auto above = shot.at(w / 4, h - 100);
        EXPECT_FALSE(above[0] < 80 && above[2] > 140 && above[1] > 90 && above[1] < 200) << "nothing above the strip";
    }
}

}  // namespace bf::testing
