// The start menu and the hub in a real window under Xvfb, landscape and portrait: the screenshot
// shows each corner button, the big buttons and panels in their colours, with their text drawn.
#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/HarnessRun.h"

namespace bf {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* d = stbi_load(path.c_str(), &w, &h, &n, 3);
        if (!d) return false;
        px.assign(d, d + static_cast<size_t>(w) * h * 3);
        stbi_image_free(d);
        return true;
    }
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // Pixels of nearly white text (the labels are white with a dark outline) in a box.
    int whitePixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                auto c = at(x, y);
                if (c[0] > 225 && c[1] > 225 && c[2] > 225) ++n;
            }
        return n;
    }
};

bool red(std::array<int, 3> c) { return c[0] > 190 && c[1] < 110 && c[2] < 110; }
bool green(std::array<int, 3> c) { return c[1] > c[0] + 60 && c[1] > c[2] + 60; }
bool orange(std::array<int, 3> c) { return c[0] > 200 && c[1] > 90 && c[1] < 190 && c[2] < 90; }
bool purple(std::array<int, 3> c) { return c[2] > 180 && c[0] > 110 && c[1] < 110; }
bool darkBlue(std::array<int, 3> c) { return c[2] > c[0] + 40 && c[0] + c[1] + c[2] < 330; }

std::string str(std::array<int, 3> c) {
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    }
    // A window run of a scene at a size; the last frame's picture.
    Picture shoot(int scene, int w, int h, double seconds = 2.5) {
        const std::string name =
            std::to_string(scene) + "_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(int(seconds * 10));
        fs::path shot = dir / (name + ".png");
        // No app-open ad over the launch; a fresh game offers its first daily reward over the
        // screen: claim it and close the panel.
        fs::path script = dir / "close_daily.json";
        std::ofstream(script) << R"([{"t": 0.4, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"},
                                     {"t": 0.8, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/CloseButton"}])";
        std::string cmd = "xvfb-run -a -s \"-screen 0 1300x1300x24\" " + std::string(BF_BINARY_DIR) +
                          "/brinkfall --scene " + std::to_string(scene) + " --size " + std::to_string(w) + "x" +
                          std::to_string(h) + " --seconds " + std::to_string(seconds) + " --ads appopen_fill=0 --input-script " + script.string() +
                          " --screenshot " + shot.string() + " --data-dir " +
                          (dir / ("data" + name)).string() + " > " + (dir / (name + ".txt")).string() + " 2>&1";
        int st = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(st), 0) << cmd;
        Picture p;
        EXPECT_TRUE(p.load(shot.string())) << shot;
        EXPECT_EQ(p.w, w);
        EXPECT_EQ(p.h, h);
        return p;
    }
    TempDir dir{"menu_shots"};
};

// Both screens use one canvas unit per pixel at these sizes, so the places below are the scene's own.
TEST_F(Screenshots, TheStartMenuReadsInLandscapeAndPortrait) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Picture p = shoot(0, w, h);
        if (p.px.empty()) continue;
        EXPECT_TRUE(red(p.at(62, 95))) << "exit button, below its cross " << str(p.at(62, 95));
        EXPECT_TRUE(darkBlue(p.at(w - 60, 62))) << "coin bar " << str(p.at(w - 60, 62));
        EXPECT_TRUE(orange(p.at(w / 2 - 230, 178))) << "title " << str(p.at(w / 2 - 230, 178));
        EXPECT_GT(p.whitePixels(w / 2 - 200, 128, w / 2 + 200, 228), 1500) << "the title's letters";
        EXPECT_TRUE(green(p.at(w / 2 + 150, h - 270))) << "PLAY button " << str(p.at(w / 2 + 150, h - 270));
        EXPECT_GT(p.whitePixels(w / 2 - 60, h - 300, w / 2 + 150, h - 240), 600) << "the word PLAY";
        EXPECT_GT(p.whitePixels(w / 2 + 20, h - 175, w / 2 + 250, h - 125), 300) << "the GAMES tab's label";
    }
}

TEST_F(Screenshots, TheHubReadsInLandscapeAndPortrait) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // After the opening sweep, with the on-screen controls shown.
        Picture p = shoot(1, w, h, 4.5);
        if (p.px.empty()) continue;
        EXPECT_TRUE(purple(p.at(62, 62 + 30))) << "home button " << str(p.at(62, 92));
        EXPECT_TRUE(darkBlue(p.at(w - 60, 62))) << "coin bar " << str(p.at(w - 60, 62));
        EXPECT_TRUE(darkBlue(p.at(w / 2 - 235, 154))) << "hint " << str(p.at(w / 2 - 235, 154));
        EXPECT_GT(p.whitePixels(w / 2 - 230, 130, w / 2 + 230, 178), 600) << "the hint's words";
        // The jump button sits 110 units in from the corner of the 24-unit safe margin.
        EXPECT_TRUE(orange(p.at(w - 134, h - 74))) << "jump button " << str(p.at(w - 134, h - 74));
        EXPECT_GT(p.whitePixels(w - 194, h - 159, w - 74, h - 109), 200) << "the word JUMP";
    }
}

}  // namespace
}  // namespace bf
