// Whole Falling Plates rounds through the headless harness: the autopilot outlasts every bot and
// wins, an idle player's round runs on its own, a player who walks off the edge falls and fails,
// and a seeded round repeats its golden hashes.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/HarnessRun.h"

namespace {

using bf::testing::HarnessRun;
using bf::testing::TempDir;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The frame of the first log line holding `text` ("FRAME TIME LEVEL TEXT"), or -1.
long frameOf(const std::string& log, const std::string& text) {
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(text) != std::string::npos) return std::stol(line.substr(0, line.find(' ')));
    return -1;
}

TEST(FallingPlatesRound, TheAutopilotOutlastsEveryBotWinsAndGoesBackToTheHub) {
    for (int seed : {1, 4}) {
        SCOPED_TRACE(seed);
        TempDir dir("fp_win" + std::to_string(seed));
        const std::string args = "--scene 5 --online --autoplay --seed " + std::to_string(seed);
        const auto logFile = dir / "round.log";
        HarnessRun whole = bf::testing::runFresh(dir, "whole", args + " --seconds 80 --log-file " + logFile.string());
        ASSERT_EQ(whole.status, 0) << whole.output;
        const std::string log = readFile(logFile);
        const long play = frameOf(log, "Falling Plates: play starts with 7 bots");
        const long lastOut = frameOf(log, "Falling Plates: the last bot is out");
        const long win = frameOf(log, "Falling Plates: win panel");
        const long hub = frameOf(log, "Loaded scene \"Lobby\" (build index 1)");
        ASSERT_GT(play, 0) << log;
        ASSERT_GT(lastOut, play);
        EXPECT_EQ(win - lastOut, 180) << "the win panel follows three seconds after the last bot";
        EXPECT_GT(hub, win) << "the autopilot presses the hub button";
        EXPECT_EQ(frameOf(log, "Falling Plates: fail panel"), -1);
        EXPECT_TRUE(whole.hasEvent("Start_Falling_Plates"));
        EXPECT_TRUE(whole.hasEvent("Win_Falling_Plates"));
        EXPECT_FALSE(whole.hasEvent("Fail_Falling_Plates"));

        // The same seeded round once more, stopped a second after the win panel appeared.
        HarnessRun r = bf::testing::runFresh(dir, "panel", args + " --frames " + std::to_string(win + 60));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.active("Canvas/WinPanel"));
        EXPECT_FALSE(r.active("Canvas/FailPanel"));
        EXPECT_FALSE(r.active("Canvas/GameplayPanel"));
        EXPECT_TRUE(r.active("WinCamera"));
        EXPECT_FALSE(r.active("PlayerCamera"));
        EXPECT_EQ(r.text("Canvas/GameplayPanel/AliveCard/AliveText"), "Alive: 1/8");
        const long long coins = r.storedInt("Coins");
        // The same run stopped on arrival in the hub (the tour goes on into the next game after
        // that): nothing more was won between the panel and the hub, and the hub shows it.
        HarnessRun back = bf::testing::runFresh(dir, "hub", args + " --frames " + std::to_string(hub + 1));
        ASSERT_EQ(back.status, 0) << back.output;
        EXPECT_EQ(back.dump["scene"]["index"], 1);
        EXPECT_EQ(back.storedInt("Coins"), coins);
        EXPECT_EQ(back.text("Canvas/CoinBar/CoinText"), std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/TotalCoins"), "Total Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/CollectedCoins"), "Collected Coins: " + std::to_string(coins));
        EXPECT_GE(coins, 1) << "the autopilot picks up the coins it can reach";
    }
}

// Nobody steers the player: the bots join, play starts, and the plates the bots touch fall around
// it. Whatever happens to the player, the round ends in exactly one of the two ways.
TEST(FallingPlatesRound, AnIdlePlayersRoundRunsOnItsOwn) {
    TempDir dir("fp_idle");
    const auto logFile = dir / "idle.log";
    HarnessRun r = bf::testing::runFresh(dir, "idle", "--scene 5 --online --seed 3 --seconds 60 --log-file " + logFile.string());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string log = readFile(logFile);
    EXPECT_GT(frameOf(log, "Falling Plates: play starts with 7 bots"), 0);
    EXPECT_TRUE(r.hasEvent("Start_Falling_Plates"));
    EXPECT_EQ(r.text("Canvas/LobbyPanel/NpcCountText").rfind("Players Joined: ", 0), 0u);
    const bool won = r.active("Canvas/WinPanel"), failed = r.active("Canvas/FailPanel");
    EXPECT_NE(won, failed) << "one end panel";
    EXPECT_EQ(r.hasEvent("Win_Falling_Plates"), won);
    EXPECT_EQ(r.hasEvent("Fail_Falling_Plates"), failed);
    EXPECT_FALSE(r.active("Canvas/LobbyPanel"));
    // No coin is picked up by standing still on the start plate.
    EXPECT_EQ(r.storedInt("Coins"), 0);
    EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: 0");
}

TEST(FallingPlatesRound, WalkingOffTheEdgeFallsIntoTheWaterAndFails) {
    TempDir dir("fp_fall");
    const auto script = dir / "walk_north.json";
    // 4 s of matchmaking and 7 s of lobby; then straight ahead, over the edge of the top layer.
    std::ofstream(script) << R"([{"t": 12.0, "axis": "Vertical", "value": 1}, {"t": 14.5, "axis": "Vertical", "value": 0}])";
    HarnessRun r = bf::testing::runFresh(dir, "fall", "--scene 5 --online --seed 2 --seconds 25 --input-script " + script.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.active("Canvas/FailPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_FALSE(r.active("Canvas/GameplayPanel"));
    EXPECT_TRUE(r.active("WinCamera"));
    const nlohmann::json* p = r.object("Player");
    ASSERT_TRUE(p);
    EXPECT_LT((*p)["position"][1].get<double>(), -18.0) << "down at the water";
    EXPECT_GT((*p)["position"][2].get<double>(), 12.0) << "beyond the north edge";
    EXPECT_TRUE(r.hasEvent("Fail_Falling_Plates"));
    EXPECT_FALSE(r.hasEvent("Win_Falling_Plates"));
    EXPECT_EQ(r.text("Canvas/FailPanel/Card/TotalCoins"), "Total Coins: 0");
}

// The seeded autopilot round against its stored golden hashes of every transform.
TEST(FallingPlatesRound, ASeededRoundMatchesItsGoldenRun) {
    TempDir dir("fp_golden");
    HarnessRun r = bf::testing::runFresh(dir, "golden", "--scene 5 --online --autoplay --seed 7 --frames 1800 --hash-at 300,900,1800");
    ASSERT_EQ(r.status, 0) << r.output;
    bf::testing::expectGolden(r, "falling_plates");
}

}  // namespace
