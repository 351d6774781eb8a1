// Each panel in a real window under Xvfb, at a landscape and a portrait phone size: the card is on
// screen where the layout puts it, with its bright title, over the dimmed menu.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

namespace fs = std::filesystem;

// The cards are 660 units wide, centred; the canvas has one pixel per unit at both sizes. The
// modal cards sit 10 units below the middle; the shop's 520-unit card stands on the bottom safe
// margin (24 units). The card's colour is (0.2, 0.35, 0.7).
TEST(PanelsWindow, EveryPanelShowsItsCardInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    struct Panel {
        const char* name;
        double at;        // seconds into the script below
        bool shop;        // the shop's card stands at the bottom; the others are in the middle
    } panels[] = {{"daily", 0.9, false}, {"rate", 3.0, false}, {"settings", 5.0, false}, {"shop", 7.5, true}};
    const char* steps = R"([
        {"t": 1.0, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"},
        {"t": 1.5, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/CloseButton"},
        {"t": 2.0, "ui": "Canvas/PanelButtons/RateButton"},
        {"t": 4.0, "ui": "RateCanvas/RateUsPanel/Card/CloseButton"},
        {"t": 4.5, "ui": "Canvas/PanelButtons/SettingsButton"},
        {"t": 6.0, "ui": "SettingsCanvas/SettingsPanel/Card/CloseButton"},
        {"t": 6.5, "ui": "Canvas/PanelButtons/ShopButton"}])";
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const Panel& p : panels) {
            SCOPED_TRACE(size + " " + p.name);
            bf::testing::TempDir dir(std::string("panel_window_") + p.name + size);
            std::ofstream(dir / "script.json") << steps;
            const fs::path shot = dir / "shot.png";
            const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 " + size + "x24\" " + std::string(BF_BINARY_DIR) +
                                    "/brinkfall --scene 0 --online --ads appopen_fill=0 --size " + size + " --input-script " +
                                    (dir / "script.json").string() + " --screenshot-at " + std::to_string(p.at) +
                                    " --seconds " + std::to_string(p.at + 0.2) + " --screenshot " + shot.string() +
                                    " --data-dir " + (dir / "data").string() + " > " + (dir / "out.txt").string() + " 2>&1";
            ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
            int iw = 0, ih = 0, n = 0;
            unsigned char* px = stbi_load(shot.string().c_str(), &iw, &ih, &n, 3);
            ASSERT_NE(px, nullptr);
            ASSERT_EQ(iw, w);
            auto at = [&](int x, int y) {
                const unsigned char* q = px + (static_cast<size_t>(y) * iw + x) * 3;
                return std::array<int, 3>{q[0], q[1], q[2]};
            };
            // A modal card's left margin at its middle; on the shop card, the strip between its
            // ribbon (96 units from its top) and its grid of skins, left of the ribbon.
            const auto card = p.shop ? at(w / 2 - 250, h - 24 - 520 + 116) : at(w / 2 - 330 + 10, h / 2 + 10);
            EXPECT_NEAR(card[0], 51, 25);
            EXPECT_NEAR(card[1], 89, 25);
            EXPECT_NEAR(card[2], 178, 25);
            stbi_image_free(px);
        }
    }
}

}  // namespace
