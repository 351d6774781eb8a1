// Colored Floor in a real window under Xvfb, at a landscape and a portrait phone size: the called
// colour's swatch and its name are on screen in full, clear of every other panel.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

struct Box {
    int x0, y0, x1, y1;  // window pixels, top-left origin, x1/y1 exclusive
};

int distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

}  // namespace

// Where the colour card sits follows from the scene's layout: the canvas is 1280x720 units in a
// landscape window and 720x1280 in a portrait one (one pixel per unit at both sizes), the card is
// 460x150, centred at the top, 100 units below the 24-unit safe margin; the 110-unit swatch is
// centred 85 units from its left edge, the 280x64 name label 300 units from it and 22 above its
// middle.
TEST(ColorFloorWindow, TheCalledColourAndItsNameShowInFullInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    struct Case {
        int w, h;
    } cases[] = {{1280, 720}, {720, 1280}};
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        SCOPED_TRACE(size);
        bf::testing::TempDir dir("cf_window_" + size);
        const fs::path shotFile = dir / "shot.png", dump = dir / "dump.json";
        // No matchmaking wait, no bots (no lobby) and a one-second countdown, so that the first call
        // is on screen at once.
        const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 " + size + "x24\" " + std::string(BF_BINARY_DIR) +
                                "/brinkfall --scene 2 --online --seed 3 --size " + size +
                                " --set 'GameManager:ColorFloorGameManager.npcPrefabs=[]'"
                                " --set GameManager:ColorFloorGameManager.startDelayTimer=1"
                                " --set FakeConnectingScreen.waitTime=0"
                                " --seconds 2.5 --screenshot " + shotFile.string() + " --dump-state " + dump.string() +
                                " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
        const int st = std::system(cmd.c_str());
        ASSERT_EQ(WEXITSTATUS(st), 0) << std::ifstream(dir / "out.txt").rdbuf();
        std::ifstream in(dump);
        const nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(d.is_object());
        const std::string name = d["ui"]["texts"]["Canvas/GamePlayPanel/ColorCard/ColorName"].value("text", "");
        ASSERT_FALSE(name.empty()) << "a colour is called";
        const auto& tint = d["ui"]["images"]["Canvas/GamePlayPanel/ColorCard/ColorSwatch"]["color"];
        const std::array<int, 3> swatch{static_cast<int>(tint[0].get<double>() * 255 + 0.5),
                                        static_cast<int>(tint[1].get<double>() * 255 + 0.5),
                                        static_cast<int>(tint[2].get<double>() * 255 + 0.5)};

        Shot shot;
        int n = 0;
        unsigned char* px = stbi_load(shotFile.string().c_str(), &shot.w, &shot.h, &n, 3);
        ASSERT_NE(px, nullptr);
        shot.px.assign(px, px + static_cast<size_t>(shot.w) * shot.h * 3);
        stbi_image_free(px);
        ASSERT_EQ(shot.w, c.w);
        ASSERT_EQ(shot.h, c.h);

        const int cardLeft = (c.w - 460) / 2, cardTop = 24 + 100, middle = cardTop + 75;
        const Box swatchBox{cardLeft + 30, middle - 55, cardLeft + 140, middle + 55};
        const Box nameBox{cardLeft + 160, middle - 22 - 32, cardLeft + 440, middle - 22 + 32};

        // The swatch: its rim (outside the symbol in its middle, inside its rounded corners) shows
        // the called colour all round.
        int rim = 0, rimMatching = 0;
        for (int y = swatchBox.y0 + 20; y < swatchBox.y1 - 20; ++y)
            for (int x = swatchBox.x0 + 4; x < swatchBox.x0 + 12; ++x) {
                ++rim;
                rimMatching += distance(shot.at(x, y), swatch) < 40;
                ++rim;
                rimMatching += distance(shot.at(swatchBox.x1 - 1 - (x - swatchBox.x0), y), swatch) < 40;
            }
        for (int x = swatchBox.x0 + 20; x < swatchBox.x1 - 20; ++x)
            for (int y = swatchBox.y0 + 4; y < swatchBox.y0 + 12; ++y) {
                ++rim;
                rimMatching += distance(shot.at(x, y), swatch) < 40;
                ++rim;
                rimMatching += distance(shot.at(x, swatchBox.y1 - 1 - (y - swatchBox.y0)), swatch) < 40;
            }
        EXPECT_GT(rimMatching, rim * 95 / 100) << name << ": " << rimMatching << " of " << rim << " rim pixels";

        // The name: dark letters on the light card, every letter inside the label and none cut
        // off; the card around them is not covered by anything else.
        int left = c.w, right = -1, light = 0, all = 0;
        for (int y = nameBox.y0; y < nameBox.y1; ++y)
            for (int x = nameBox.x0 - 10; x < nameBox.x1 + 10; ++x) {
                const auto p = shot.at(x, y);
                const int sum = p[0] + p[1] + p[2];
                ++all;
                if (sum > 600) ++light;
                if (sum < 300) left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(right, 0) << "no letters of " << name;
        EXPECT_GT(light, all / 2) << "the card behind the name shows";
        EXPECT_GT(left, nameBox.x0) << name << " starts inside its label";
        EXPECT_LT(right, nameBox.x1 - 1) << name << " ends inside its label";
        // Each letter is roughly 0.5 to 0.8 of the 54-unit size wide: the whole word is drawn.
        const int width = right - left + 1;
        EXPECT_GT(width, static_cast<int>(name.size()) * 20) << name << " is " << width << " pixels wide";
    }
}
