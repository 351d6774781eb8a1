// The start menu, the hub and the matchmaking screen lay out from 640x360 to 2560x1440, in
// landscape and portrait: every block on screen, no two blocks over each other, every label's
// text inside its rectangle and clear of its button's icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Services.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"

namespace bf {
namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}, {720, 1280}, {360, 640}, {1080, 1920}};

// One screen state to check: the scene, what to show first, and the blocks that must not overlap.
struct ScreenState {
    const char* name;
    int scene;
    std::vector<std::pair<const char*, bool>> show;
    std::vector<const char*> blocks;
};

const ScreenState kStates[] = {
    {"menu home", 0, {}, {"Canvas/Title", "Canvas/ExitButton", "Canvas/CoinBar", "Canvas/Pages/HomePage/PlayButton", "Canvas/Tabs"}},
    {"menu games",
     0,
     {{"Canvas/Pages/HomePage", false}, {"Canvas/Pages/GamesPage", true}},
     {"Canvas/Title", "Canvas/ExitButton", "Canvas/CoinBar", "Canvas/Pages/GamesPage/Card", "Canvas/Tabs"}},
    {"menu game list",
     0,
     {{"Canvas/Pages/HomePage", false}, {"Canvas/Pages/GamesPage", true}},
     {"Canvas/Pages/GamesPage/Card/Title", "Canvas/Pages/GamesPage/Card/List/Game2", "Canvas/Pages/GamesPage/Card/List/Game3",
      "Canvas/Pages/GamesPage/Card/List/Game4", "Canvas/Pages/GamesPage/Card/List/Game5",
      "Canvas/Pages/GamesPage/Card/List/Game6"}},
    {"menu loading",
     0,
     {{"Canvas/LoadingPanel", true}},
     {"Canvas/LoadingPanel/Title", "Canvas/LoadingPanel/Bar", "Canvas/LoadingPanel/Tip"}},
    {"hub", 1, {}, {"Canvas/TopLeft", "Canvas/Hint", "Canvas/CoinBar", "Canvas/Controls/Joystick", "Canvas/Controls/JumpButton"}},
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

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        EngineConfig cfg;
        cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        engine = std::make_unique<Engine>(cfg);
        engine->setService<KeyValueStore>(&store);
        engine->setService<Device>(&device);
        options.headless = true;
        ServiceSetup setup;
        setup.headless = true;
        setup.options = &options;
        std::string error;
        ASSERT_TRUE(installServices(*engine, setup, error)) << error;
    }
    void TearDown() override {
        engine.reset();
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
        auto underABlock = [&](const GameObject* go) {
            for (const char* path : s.blocks) {
                const std::string p = path;
                const std::string mine = go->path();
                if (mine == p || mine.rfind(p + "/", 0) == 0) return true;
            }
            return false;
        };
        for (Text* t : engine->findObjectsOfType<Text>()) {
            if (t->plainText().empty() || !underABlock(t->gameObject())) continue;
            UiPlacement p;
            if (!UiLayout::placementOf(t->gameObject(), p) || !p.canvas || p.canvas->isWorldSpace()) continue;
            UiRect r;
            ASSERT_TRUE(pixels(t->gameObject(), r));
            const float unit = UiLayout::pixelsPerUnit(p.canvas);
            const Vector2 ink = TextLayout::estimate(t->plainText(), t->fontSize * unit, t->bold);
            const std::string what = t->gameObject()->path() + " \"" + t->plainText() + "\"";
            EXPECT_LE(ink.x, r.width + 1.0f) << what << " is wider than its rectangle " << str(r);
            EXPECT_LE(ink.y, r.height + 1.0f) << what << " is taller than its rectangle " << str(r);
            EXPECT_GE(r.x, -0.5f) << what;
            EXPECT_LE(r.x + r.width, size.w + 0.5f) << what;
            // The text itself stays clear of an icon beside it on the same button.
            float left = r.x + (r.width - ink.x) * 0.5f;
            if (t->alignment == TextAnchor::MiddleLeft || t->alignment == TextAnchor::UpperLeft ||
                t->alignment == TextAnchor::LowerLeft)
                left = r.x;
            const UiRect inkRect(left, r.y + (r.height - ink.y) * 0.5f, ink.x, ink.y);
            Transform* parent = t->transform()->parent();
            Transform* icon = parent ? parent->find("Icon") : nullptr;
            UiRect ir;
            if (icon && icon->gameObject()->activeInHierarchy() && pixels(icon->gameObject(), ir)) {
                EXPECT_FALSE(overlap(inkRect, ir)) << what << " " << str(inkRect) << " runs into its icon " << str(ir);
            }
        }
    }

    KeyValueStore store;
    Device device;
    Options options;
    std::unique_ptr<Engine> engine;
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
        for (const Size& size : kSizes) checkState(s, size);
    }
}

}  // namespace
}  // namespace bf
