// The game's flow through the harness: start menu, hub, portals, a round and back, the skip-level
// reward, the one ad manager, the matchmaking screen, and the autopilot's tour of the game.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/PrefsKeys.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/support/HarnessRun.h"

namespace bf {
namespace {

using testing::HarnessRun;
using testing::runFresh;
using testing::runHarness;
using testing::TempDir;
namespace fs = std::filesystem;

// The build indices of the scenes loaded during a run, in order.
std::vector<int> loadedScenes(const std::string& output) {
    std::vector<int> out;
    const std::string marker = "(build index ";
    for (size_t at = output.find("Loaded scene \""); at != std::string::npos; at = output.find("Loaded scene \"", at + 1)) {
        size_t end = output.find('\n', at);
        size_t m = output.find(marker, at);
        if (m == std::string::npos || (end != std::string::npos && m > end)) continue;
        out.push_back(std::atoi(output.c_str() + m + marker.size()));
    }
    return out;
}

// The mini-games (2 to 6) present in the build table.
std::set<int> builtGames() {
    std::ifstream in(std::string(BF_SOURCE_DIR) + "/assets/scenes/build.json");
    nlohmann::json t = nlohmann::json::parse(in);
    std::set<int> out;
    for (const auto& e : t["scenes"])
        if (e["index"].get<int>() >= 2 && e["index"].get<int>() <= 6) out.insert(e["index"].get<int>());
    return out;
}

int countComponents(const HarnessRun& r, const std::string& type) {
    int n = 0;
    for (const auto& o : r.dump["objects"])
        for (const auto& c : o["components"])
            if (c.value("type", "") == type) ++n;
    return n;
}

// Whether the component of that type on the dumped object is enabled (false when there is none).
bool componentEnabled(const HarnessRun& r, const std::string& path, const std::string& type) {
    const nlohmann::json* o = r.object(path);
    if (!o) return false;
    for (const auto& c : (*o)["components"])
        if (c.value("type", "") == type) return c.value("enabled", false);
    return false;
}

// A copy of the game's assets (links to every file) whose build table leaves out one scene.
fs::path assetsWithout(const TempDir& dir, int missingIndex) {
    const fs::path src = fs::path(BF_SOURCE_DIR) / "assets";
    const fs::path out = dir / "assets";
    fs::create_directories(out / "scenes");
    for (const auto& e : fs::directory_iterator(src))
        if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), out / e.path().filename());
    for (const auto& e : fs::directory_iterator(src / "scenes"))
        if (e.path().filename() != "build.json") fs::create_symlink(e.path(), out / "scenes" / e.path().filename());
    std::ifstream in(src / "scenes" / "build.json");
    nlohmann::json table = nlohmann::json::parse(in);
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& e : table["scenes"])
        if (e["index"].get<int>() != missingIndex) kept.push_back(e);
    table["scenes"] = kept;
    std::ofstream(out / "scenes" / "build.json") << table.dump(1);
    return out;
}

fs::path writeScript(const TempDir& dir, const std::string& name, const nlohmann::json& events) {
    fs::path p = dir / (name + ".json");
    std::ofstream(p) << events.dump();
    return p;
}

TEST(GameFlow, MenuToHubToColoredFloorWinAndBackWithTheSameCoinsInMenuAndHub) {
    TempDir dir("flow_round");
    fs::path data = dir / "data";
    HarnessRun tour = runHarness(data, dir / "tour.json", "--online --autoplay --seed 1 --seconds 75");
    ASSERT_EQ(tour.status, 0) << tour.output;
    std::vector<int> scenes = loadedScenes(tour.output);
    ASSERT_GE(scenes.size(), 4u) << tour.output;
    EXPECT_EQ(std::vector<int>(scenes.begin(), scenes.begin() + 4), (std::vector<int>{0, 1, 2, 1}))
        << "menu, hub, Colored Floor, back to the hub";
    EXPECT_TRUE(tour.hasEvent("Win_Colored_Floor"));
    EXPECT_FALSE(tour.hasEvent("Fail_Colored_Floor"));
    const long long coins = tour.storedInt(PrefsKeys::Coins, -1);
    EXPECT_GE(coins, 0);

    // The stored total is what both the menu and the hub show.
    HarnessRun menu = runHarness(data, dir / "menu.json", "--scene 0 --frames 3");
    HarnessRun hub = runHarness(data, dir / "hub.json", "--scene 1 --frames 3");
    ASSERT_EQ(menu.status, 0) << menu.output;
    ASSERT_EQ(hub.status, 0) << hub.output;
    EXPECT_EQ(menu.text("Canvas/CoinBar/CoinText"), std::to_string(coins));
    EXPECT_EQ(hub.text("Canvas/CoinBar/CoinText"), std::to_string(coins));
}

TEST(GameFlow, TheSkipLevelRewardLandsInTheHub) {
    TempDir dir("flow_skip");
    // From the menu's GAMES tab into Colored Floor, walk off the start into a hole, then take the
    // game-over panel's skip button: the rewarded ad plays and its reward opens the hub.
    fs::path script = writeScript(dir, "skip", nlohmann::json::array({
        {{"t", 0.3}, {"ui", "Canvas/Tabs/GamesTab"}},
        {{"t", 0.6}, {"ui", "Canvas/Pages/GamesPage/Card/List/Game2"}},
        {{"t", 12.6}, {"axis", "Vertical"}, {"value", 1}},
        {{"t", 30.0}, {"axis", "Vertical"}, {"value", 0}},
        {{"t", 30.5}, {"ui", "Canvas/GameOverPanel/Card/SkipButton"}},
    }));
    HarnessRun r = runFresh(dir, "run", "--online --seed 3 --seconds 40 --set FakeConnectingScreen.waitTime=0 --input-script " +
                                            script.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(loadedScenes(r.output), (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(r.hasEvent("Fail_Colored_Floor"));
    EXPECT_NE(r.output.find("rewardedAdReceivedReward"), std::string::npos);
    EXPECT_LT(r.output.find("rewardedAdReceivedReward"), r.output.rfind("Loaded scene \"Lobby\""));
    EXPECT_EQ(r.dump["scene"]["index"], 1);
}

TEST(GameFlow, ThereIsExactlyOneAdManagerAfterTenSceneLoads) {
    TempDir dir("flow_ads");
    // PLAY (through the loading bar) into the hub, the hub's home button back to the menu, five times.
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < 5; ++i) {
        events.push_back({{"t", 0.5 + 4.0 * i}, {"ui", "Canvas/Pages/HomePage/PlayButton"}});
        events.push_back({{"t", 3.5 + 4.0 * i}, {"ui", "Canvas/TopLeft/HomeButton"}});
    }
    // No full-screen ad over the screens, so that every press lands.
    HarnessRun r = runFresh(dir, "run", "--online --ads fill=0,appopen_fill=0 --seconds 21 --input-script " +
                                            writeScript(dir, "loads", events).string());
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<int> scenes = loadedScenes(r.output);
    ASSERT_EQ(scenes.size(), 11u) << r.output;  // the start scene and ten loads
    EXPECT_EQ(scenes.back(), 0);
    EXPECT_EQ(countComponents(r, "AdsManger1"), 1);
    const nlohmann::json* ads = r.object("AdsManager");
    ASSERT_TRUE(ads);
    EXPECT_TRUE((*ads)["active"].get<bool>());
}

TEST(GameFlow, TheMatchmakingScreenPausesTheRoundThenLetsItRun) {
    TempDir dir("flow_match");
    struct Case {
        const char* when;
        int frames;
        double timeScale;
        bool screen;
        double gameTime;
    } cases[] = {{"during the wait", 120, 0.0, true, 0.0}, {"after the wait", 360, 1.0, false, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        HarnessRun r = runFresh(dir, std::to_string(c.frames), "--scene 2 --online --frames " + std::to_string(c.frames));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.dump["timeScale"].get<double>(), c.timeScale);
        EXPECT_EQ(r.active("Matchmaking"), c.screen);
        EXPECT_NEAR(r.dump["time"].get<double>(), c.gameTime, 0.05);
        EXPECT_EQ(r.text("Matchmaking/Screen/Card/ConnectingText"), "CONNECTING...");
    }
}

TEST(GameFlow, WithLoadingSkipStoredTheRoundStartsAtOnce) {
    TempDir dir("flow_skipscreen");
    fs::path data = dir / "data";
    fs::create_directories(data);
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(KeyValueStore::pathIn(data.string())));
        store.setInt(PrefsKeys::LoadingSkip, 1);
        ASSERT_TRUE(store.save());
    }
    HarnessRun r = runHarness(data, dir / "dump.json", "--scene 2 --online --frames 60");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.dump["timeScale"].get<double>(), 1.0);
    EXPECT_FALSE(r.active("Matchmaking"));
    EXPECT_NEAR(r.dump["time"].get<double>(), 1.0, 0.05) << "no second of the round was paused";
}

TEST(GameFlow, AnOpenPortalLoadsItsGameAndAGateKeepsThePlayerOut) {
    TempDir dir("flow_portals");
    // Placed in Colored Floor's doorway, the player is taken to its scene at once.
    HarnessRun open = runFresh(dir, "open", "--scene 1 --frames 30 --set Player:Transform.position=[-20,1,10.5]");
    ASSERT_EQ(open.status, 0) << open.output;
    EXPECT_EQ(loadedScenes(open.output), (std::vector<int>{1, 2}));
    for (int i = 2; i <= 6; ++i) EXPECT_FALSE(open.active("Portals/Portal" + std::to_string(i) + "/Gate")) << i;

    // A build without Glass Bridge (index 4): its portal's gate closes it, and walking at it only
    // pushes against the gate, while walking the same way into a built game's portal loads it.
    const fs::path assets = assetsWithout(dir, 4);
    fs::path walk = writeScript(dir, "walk", nlohmann::json::array({{{"t", 0.2}, {"axis", "Vertical"}, {"value", 1}}}));
    struct Case {
        int portal;
        std::vector<int> scenes;
        bool gate;
    } cases[] = {{4, {1}, true}, {3, {1, 3}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("portal " + std::to_string(c.portal));
        const int x = (c.portal - 4) * 10;
        HarnessRun r = runFresh(dir, "walk" + std::to_string(c.portal),
                                "--assets '" + assets.string() + "' --scene 1 --seconds 6 --set Player:Transform.position=[" +
                                    std::to_string(x) + ",1,5] --input-script " + walk.string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(loadedScenes(r.output), c.scenes);
        if (!c.gate) continue;
        EXPECT_TRUE(r.active("Portals/Portal4/Gate"));
        EXPECT_FALSE(r.active("Portals/Portal3/Gate"));
        const nlohmann::json* p = r.object("Player");
        ASSERT_TRUE(p);
        EXPECT_LT((*p)["position"][2].get<double>(), 10.5 - 1.0) << "stopped at the gate, short of the doorway";
        EXPECT_GT((*p)["position"][2].get<double>(), 7.0) << "it did walk up to the gate";
    }
}

TEST(GameFlow, TheHubOpensWithASweepThenHandsOverToTheControls) {
    TempDir dir("flow_intro");
    // The player holds "forward" from the start: nothing moves until the sweep has ended.
    fs::path walk = writeScript(dir, "walk", nlohmann::json::array({{{"t", 0.1}, {"axis", "Vertical"}, {"value", 1}}}));
    struct Case {
        const char* when;
        int frames;
        bool intro;
    } cases[] = {{"during the sweep", 150, true}, {"after it", 240, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        HarnessRun r = runFresh(dir, std::to_string(c.frames),
                                "--scene 1 --frames " + std::to_string(c.frames) + " --input-script " + walk.string());
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.active("Intro/IntroCamera/Lens"), c.intro);
        EXPECT_EQ(componentEnabled(r, "Canvas/Controls", "Canvas"), !c.intro) << "the controls show after the sweep";
        EXPECT_EQ(componentEnabled(r, "Player", "ThirdPersonInput"), !c.intro);
        const nlohmann::json* p = r.object("Player");
        ASSERT_TRUE(p);
        if (c.intro)
            EXPECT_NEAR((*p)["position"][2].get<double>(), -3.0, 0.05) << "the player stands still during the sweep";
        else
            EXPECT_GT((*p)["position"][2].get<double>(), -3.0 + 1.0) << "then walks";
    }

    // Back in the hub a second time in the same launch: no sweep, the controls are there at once.
    nlohmann::json events = nlohmann::json::array({
        {{"t", 0.5}, {"ui", "Canvas/Pages/HomePage/PlayButton"}},
        {{"t", 6.5}, {"ui", "Canvas/TopLeft/HomeButton"}},
        {{"t", 7.0}, {"ui", "Canvas/Pages/HomePage/PlayButton"}},
    });
    HarnessRun again = runFresh(dir, "again", "--online --ads fill=0,appopen_fill=0 --seconds 10.5 --input-script " +
                                                  writeScript(dir, "again", events).string());
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(loadedScenes(again.output), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_NE(again.output.find("Hub intro skipped"), std::string::npos) << again.output;
    EXPECT_FALSE(again.active("Intro/IntroCamera"));
    EXPECT_TRUE(componentEnabled(again, "Canvas/Controls", "Canvas"));
    EXPECT_TRUE(componentEnabled(again, "Player", "ThirdPersonInput"));
}

TEST(GameFlow, TheAutopilotToursTheMiniGamesInTurnAndReturnsToTheHubEachTime) {
    TempDir dir("flow_tour");
    // A few rounds of the tour (the full round of every game takes far longer than a test may).
    HarnessRun r = runFresh(dir, "tour", "--online --autoplay --seed 2 --seconds 300");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("autopilot: cannot press"), std::string::npos);
    std::vector<int> scenes = loadedScenes(r.output);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(scenes[0], 0);
    EXPECT_EQ(scenes[1], 1);
    std::vector<int> order;
    for (size_t i = 2; i < scenes.size(); ++i) {
        if (scenes[i] < 2) continue;
        order.push_back(scenes[i]);
        if (i + 1 < scenes.size()) {
            EXPECT_EQ(scenes[i + 1], 1) << "after the round of scene " << scenes[i];
        }
    }
    // The tour goes round the built games in build-index order.
    const std::set<int> built = builtGames();
    const std::vector<int> cycle(built.begin(), built.end());
    ASSERT_GE(order.size(), std::min<size_t>(2, cycle.size()));
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], cycle[k % cycle.size()]) << k;
}

}  // namespace
}  // namespace bf
