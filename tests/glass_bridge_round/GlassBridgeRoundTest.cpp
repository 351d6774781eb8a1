// Whole Glass Bridge rounds through the headless harness: the autopilot wins, a player who does
// nothing runs out of time, a player who runs straight ahead keeps falling and loses, a seeded
// round repeats its golden run; and the scene as a window draws at 1280x720 and 720x1280.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

using bf::testing::HarnessRun;
using bf::testing::TempDir;
using bf::testing::runFresh;
namespace fs = std::filesystem;

int count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

int plays(const HarnessRun& r, const std::string& clip) {
    int n = 0;
    if (r.dump.contains("audio"))
        for (const auto& e : r.dump["audio"]["events"])
            if (e.value("kind", "") == "play" && e.value("clip", "") == clip) ++n;
    return n;
}

bool hubInBuild() {
    std::ifstream in(std::string(BF_SOURCE_DIR) + "/assets/scenes/build.json");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded()) return false;
    for (const auto& e : j["scenes"])
        if (e.value("index", -1) == 1) return true;
    return false;
}

}  // namespace

// The matchmaking screen in front of the round closes at once: these runs time the round itself.
constexpr const char* kRound = "--scene 4 --online --set FakeConnectingScreen.waitTime=0 ";

// The frame of the first log line holding `text` in a log file (-1: none).
long long frameOf(const fs::path& log, const std::string& text) {
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos) return std::stoll(line.substr(0, line.find(' ')));
    return -1;
}

// The autopilot remembers the lit tiles, crosses before the countdown ends and wins; the coins it
// picked up are stored and shown. Then it takes the hub button and the tour goes on. A seeded run
// repeats exactly, so a second run of the same seed stops on the win panel to look at it.
TEST(GlassBridgeRound, TheAutopilotCrossesOnTheRememberedTilesAndWins) {
    TempDir dir("gb_win");
    for (int seed : {1, 4, 9}) {
        SCOPED_TRACE(seed);
        const std::string name = "win" + std::to_string(seed);
        const fs::path log = dir / (name + ".log");
        HarnessRun tour = runFresh(dir, name, std::string(kRound) + "--autoplay --seconds 75 --seed " +
                                                  std::to_string(seed) + " --log-file " + log.string());
        ASSERT_EQ(tour.status, 0) << tour.output;
        EXPECT_TRUE(tour.hasEvent("Start_Glass_Bridge"));
        EXPECT_TRUE(tour.hasEvent("Win_Glass_Bridge"));
        EXPECT_FALSE(tour.hasEvent("Fail_Glass_Bridge")) << "it never fell";
        const long long won = frameOf(log, "info Win_Glass_Bridge");
        ASSERT_GT(won, 0);
        if (hubInBuild()) {
            EXPECT_GT(frameOf(log, "Loaded scene \"Lobby\""), won) << "the hub button took it back to the hub";
            EXPECT_EQ(tour.dump["autopilot"]["pilots"]["Hub"]["visits"], 1);
        }

        HarnessRun r = runFresh(dir, name + "_panel", std::string(kRound) + "--autoplay --seed " + std::to_string(seed) +
                                                          " --frames " + std::to_string(won + 30));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.dump["scene"]["index"], 4);
        EXPECT_TRUE(r.active("Canvas/WinPanel"));
        EXPECT_FALSE(r.active("Canvas/GameOverPanel"));
        EXPECT_FALSE(r.active("Canvas/GamePlayPanel"));
        EXPECT_TRUE(r.active("WinCamera"));
        EXPECT_FALSE(r.active("PlayerCamera"));
        EXPECT_EQ(r.text("Canvas/LobbyPanel/NpcCounter"), "Players Joined: 9/9");
        const long long coins = r.storedInt("Coins");
        EXPECT_GE(tour.storedInt("Coins"), coins) << "the coins of the round stay stored (the next round may add some)";
        EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/TotalCoins"), "Total Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/CollectedCoins"), "Collected Coins: " + std::to_string(coins));
        EXPECT_EQ(plays(r, "Win"), 1);
        EXPECT_EQ(plays(r, "CoinPick"), coins);
        EXPECT_EQ(count(r.output, "[info] Win_Glass_Bridge\n"), 1) << "one win event";
        EXPECT_NE(r.text("Canvas/GamePlayPanel/TimerCard/TimerText"), "Time: 0") << "won before the countdown ended";
        const auto& pilot = r.dump["autopilot"]["pilots"]["GlassBridge"];
        EXPECT_EQ(pilot["rememberedSafeTiles"].size(), 14u) << "every row's lit tile was seen";
        EXPECT_EQ(pilot["surface"], 14);
    }
}

// Nobody touches the controls: the bots cross, the countdown runs out, the game-over panel shows
// and "Fail" plays once; the player never fell, so no fail event. Its restart button reloads the
// round by the scene's name.
TEST(GlassBridgeRound, AnIdleRoundRunsOutOfTimeAndRestartReloadsIt) {
    TempDir dir("gb_idle");
    std::ofstream(dir / "restart.json") << R"([{"t": 84.0, "ui": "Canvas/GameOverPanel/Card/RestartButton"}])";
    HarnessRun over = runFresh(dir, "over", std::string(kRound) + "--seconds 83 --seed 3");
    ASSERT_EQ(over.status, 0) << over.output;
    EXPECT_TRUE(over.active("Canvas/GameOverPanel"));
    EXPECT_FALSE(over.active("Canvas/WinPanel"));
    EXPECT_FALSE(over.active("Canvas/GamePlayPanel"));
    EXPECT_EQ(over.text("Canvas/GamePlayPanel/TimerCard/TimerText"), "Time: 0");
    EXPECT_EQ(over.text("Canvas/LobbyPanel/NpcCounter"), "Players Joined: 9/9");
    EXPECT_EQ(plays(over, "Fail"), 1);
    EXPECT_GE(plays(over, "BreakGlass"), 1) << "bots broke tiles";
    EXPECT_FALSE(over.hasEvent("Fail_Glass_Bridge"));
    EXPECT_FALSE(over.hasEvent("Win_Glass_Bridge"));
    const nlohmann::json* p = over.object("Player");
    ASSERT_TRUE(p);
    EXPECT_LT((*p)["position"][2].get<double>(), -4.0) << "still on the start platform";

    HarnessRun again = runFresh(dir, "again", std::string(kRound) + "--seconds 85 --seed 3 --input-script " +
                                                  (dir / "restart.json").string());
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(count(again.output, "Loaded scene \"GlassBridge\" (build index 4)"), 2);
    EXPECT_TRUE(again.active("Canvas/LobbyPanel"));
    EXPECT_FALSE(again.active("Canvas/GameOverPanel"));
    EXPECT_EQ(again.text("Canvas/GamePlayPanel/TimerCard/TimerText"), "Time: 01:00");
}

// Running straight ahead after the gates open: the player falls through gaps and breaking tiles,
// is put back at the start each time (a fail event each), and the round ends on time.
TEST(GlassBridgeRound, RunningBlindlyAheadFallsAgainAndAgainAndLosesOnTime) {
    TempDir dir("gb_blind");
    std::ofstream(dir / "run.json") << R"([{"t": 17.0, "axis": "Vertical", "value": 1}])";
    HarnessRun r = runFresh(dir, "blind", std::string(kRound) + "--seconds 80 --seed 2 --input-script " +
                                              (dir / "run.json").string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.hasEvent("Fail_Glass_Bridge"));
    EXPECT_FALSE(r.hasEvent("Win_Glass_Bridge"));
    EXPECT_TRUE(r.active("Canvas/GameOverPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_EQ(plays(r, "Fail"), 1);
}

// The seeded autopilot round against its stored golden hashes of every transform.
TEST(GlassBridgeRound, ASeededRoundMatchesItsGoldenRun) {
    TempDir dir("gb_golden");
    HarnessRun r = runFresh(dir, "golden", "--scene 4 --online --autoplay --seed 7 --frames 2400 --hash-at 300,1200,2400");
    ASSERT_EQ(r.status, 0) << r.output;
    bf::testing::expectGolden(r, "glass_bridge");
}

// The lobby in a real window, landscape and portrait: sky at the top, the navy lobby card at the
// top centre, the pink start platform under the player, the orange jump button at the bottom right.
TEST(GlassBridgeRound, TheLobbyDrawsInAWindowInLandscapeAndPortrait) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir dir("gb_window");
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{1280, 720}, Case{720, 1280}}) {
        SCOPED_TRACE(c.w);
        const std::string size = std::to_string(c.w) + "x" + std::to_string(c.h);
        const fs::path shot = dir / ("shot_" + size + ".png");
        const std::string cmd = bf::testing::xvfbRun() + " -s \"-screen 0 1280x1280x24\" " + std::string(BF_BINARY_DIR) +
                                "/brinkfall --scene 4 --set FakeConnectingScreen.waitTime=0 --size " + size +
                                " --seconds 2.5 --screenshot " + shot.string() +
                                " --data-dir " + (dir / ("data" + size)).string() + " > " +
                                (dir / ("out" + size + ".txt")).string() + " 2>&1";
        ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(shot.string().c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        auto at = [&](double fx, double fy) {
            const int x = static_cast<int>(fx * (w - 1)), y = static_cast<int>(fy * (h - 1));
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // The lobby card: dark navy, with the yellow join counter on it.
        // Its top edge: the safe margin (24) and the top row (96) above it, at one pixel per unit.
        const double cardTop = 120.0 / c.h;
        auto card = at(0.5, cardTop + 0.02);
        EXPECT_LT(card[0] + card[1], 200) << "navy lobby card";
        EXPECT_GT(card[2], card[0]);
        int bright = 0;
        for (double fx = 0.3; fx < 0.7; fx += 0.004) {
            auto t = at(fx, (120.0 + 95.0) / c.h);
            if (t[0] > 200 && t[1] > 170 && t[2] < 130) ++bright;
        }
        EXPECT_GT(bright, 3) << "the counter's yellow letters";
        // The start platform's pink checker right in front of the player.
        auto floor = at(0.5, 0.92);
        EXPECT_GT(floor[0], floor[1] + 40) << "pink floor";
        // The jump button.
        // (below its label; the button's corner sits 34 units in from the window's corner)
        auto jump = at(1.0 - (34.0 + 85.0) / c.w, 1.0 - (34.0 + 30.0) / c.h);
        EXPECT_GT(jump[0], 200);
        EXPECT_GT(jump[0], jump[2] + 100) << "orange jump button";
        stbi_image_free(px);
    }
}

// Every state of the screen (matchmaking, lobby, walk, race, win; and the game-over panel) laid
// out at six window sizes: nothing overlaps, is cut off or leaves the window. The progress markers
// are the one exception: they race along the same track and pass each other by design.
TEST(GlassBridgeRound, EveryScreenOfTheRoundLaysOutAtEveryWindowSize) {
    TempDir dir("gb_layout");
    const std::string sizes = " --check-layout 640x360,1280x720,2560x1440,360x640,720x1280,1440x2560";
    struct Case {
        const char* name;
        std::string args;
        const char* endPanel;
    };
    // The autopilot's round, up to a second after its win panel came (before it goes to the hub).
    HarnessRun first = runFresh(dir, "find", "--scene 4 --online --autoplay --seconds 60 --seed 1 --log-file " +
                                                 (dir / "find.log").string());
    ASSERT_EQ(first.status, 0) << first.output;
    const long long won = frameOf(dir / "find.log", "info Win_Glass_Bridge");
    ASSERT_GT(won, 0);
    for (const Case& c : {Case{"won", "--scene 4 --online --autoplay --seed 1 --frames " + std::to_string(won + 60),
                               "Canvas/WinPanel"},
                          Case{"timeUp", std::string(kRound) + "--seconds 84 --seed 1", "Canvas/GameOverPanel"}}) {
        SCOPED_TRACE(c.name);
        HarnessRun r = runFresh(dir, c.name, c.args + sizes);
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.active(c.endPanel));
        ASSERT_TRUE(r.dump.contains("layoutProblems"));
        int markers = 0;
        for (const auto& p : r.dump["layoutProblems"]) {
            const std::string what = p.value("problem", "");
            if (what.find("SpriteOnProgress") != std::string::npos && what.find(" overlaps ") != std::string::npos &&
                what.find("leaves") == std::string::npos) {
                ++markers;
                continue;
            }
            ADD_FAILURE() << p.dump();
        }
        EXPECT_GT(markers, 0) << "the markers were checked too";
    }
}
