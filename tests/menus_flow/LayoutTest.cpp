// The start menu, the hub and the matchmaking screen lay out from 640x360 to 2560x1440, in
// landscape and portrait: each screen's main blocks on the window and apart, and the platform's
// layout rule (no overlapping pieces, no clipped text) satisfied everywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {
namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}, {720, 1280}, {360, 640}, {1080, 1920}};

// One screen state to check: the scene, what to show first (as its buttons do), the blocks that
// must not overlap, and how long the scene runs before the check.
struct ScreenState {
    const char* name;
    int scene;
    std::vector<std::pair<const char*, bool>> show;
    std::vector<const char*> blocks;
    float seconds = 0.0f;
};

const ScreenState kStates[] = {
    {"menu home", 0, {}, {"Canvas/Title", "Canvas/ExitButton", "Canvas/CoinBar", "Canvas/Pages/HomePage/PlayButton", "Canvas/Tabs"}},
    {"menu games",
     0,
     {{"Canvas/Pages/HomePage", false}, {"Canvas/Pages/GamesPage", true}, {"Canvas/PanelButtons", false}},
     {"Canvas/Title", "Canvas/ExitButton", "Canvas/CoinBar", "Canvas/Pages/GamesPage/Card", "Canvas/Tabs"}},
    {"menu game list",
     0,
     {{"Canvas/Pages/HomePage", false}, {"Canvas/Pages/GamesPage", true}, {"Canvas/PanelButtons", false}},
     {"Canvas/Pages/GamesPage/Card/Title", "Canvas/Pages/GamesPage/Card/List/Game2", "Canvas/Pages/GamesPage/Card/List/Game3",
      "Canvas/Pages/GamesPage/Card/List/Game4", "Canvas/Pages/GamesPage/Card/List/Game5",
      "Canvas/Pages/GamesPage/Card/List/Game6"}},
    {"menu loading",
     0,
     {{"Loading", true}},
     {"Loading/Screen/Title", "Loading/Screen/Bar", "Loading/Screen/Tip"}},
    // During the opening sweep the controls are hidden; after it they join the screen.
    {"hub intro", 1, {}, {"Canvas/TopLeft", "Canvas/Hint", "Canvas/CoinBar"}},
    {"hub", 1, {}, {"Canvas/TopLeft", "Canvas/Hint", "Canvas/CoinBar", "Canvas/Controls/Joystick", "Canvas/Controls/JumpButton"},
     4.0f},
    {"matchmaking", 2, {}, {"Matchmaking/Screen/Card"}},
};

bool overlap(const UiRect& a, const UiRect& b) {
    const float e = 0.5f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

std::string str(const UiRect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height)) + ")";
}

class Layout : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.assetsDir = testing::gameAssetsDir()});
        options.headless = true;
        ServiceSetup setup;
        setup.headless = true;
        setup.options = &options;
        std::string error;
        ASSERT_TRUE(installServices(*engine, setup, error)) << error;
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        UiScreen::reset();
    }

    // The object's rectangle in window pixels for the current screen size.
    bool pixels(const GameObject* go, UiRect& out) {
        UiPlacement p;
        if (!UiLayout::placementOf(go, p) || !p.canvas) return false;
        return UiLayout::toScreen(p.canvas, p.canvasRect(), out);
    }

    void checkState(const ScreenState& s, const Size& size) {
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
        UiScreen::setSize(size.w, size.h);
        std::vector<UiRect> rects;
        for (const char* path : s.blocks) {
            GameObject* go = engine->findByPath(path, true);
            ASSERT_TRUE(go) << path;
            ASSERT_TRUE(go->activeInHierarchy()) << path;
            UiRect r;
            ASSERT_TRUE(pixels(go, r)) << path;
            EXPECT_GE(r.x, -0.5f) << path << " " << str(r);
            EXPECT_GE(r.y, -0.5f) << path << " " << str(r);
            EXPECT_LE(r.x + r.width, size.w + 0.5f) << path << " " << str(r);
            EXPECT_LE(r.y + r.height, size.h + 0.5f) << path << " " << str(r);
            for (size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(overlap(r, rects[i])) << path << " " << str(r) << " lies over " << s.blocks[i] << " "
                                                   << str(rects[i]);
            rects.push_back(r);
        }
        // The platform's own rule over the whole screen: overlapping pieces, clipped text (measured
        // generously, as the widest font would draw it), pieces off the window.
        UiSystem* ui = engine->system<UiSystem>();
        ASSERT_TRUE(ui);
        for (const std::string& p : ui->layoutProblems(size.w, size.h)) ADD_FAILURE() << p;
    }

    Options options;
};

TEST_F(Layout, EveryScreenFitsFromSmallLandscapeToLargePortrait) {
    for (const ScreenState& s : kStates) {
        ASSERT_TRUE(engine->loadSceneFileNow(engine->sceneFile(s.scene), s.scene)) << s.name;
        engine->runFrame(1.0f / 60.0f);
        for (const auto& [path, on] : s.show) {
            GameObject* go = engine->findByPath(path, true);
            ASSERT_TRUE(go) << path;
            go->setActive(on);
        }
        engine->runFrame(1.0f / 60.0f);
        for (int f = 0; f < static_cast<int>(s.seconds * 60.0f); ++f) engine->runFrame(1.0f / 60.0f);
        for (const Size& size : kSizes) checkState(s, size);
    }
}

}  // namespace
}  // namespace bf
