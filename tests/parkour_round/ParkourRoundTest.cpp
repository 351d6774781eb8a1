// Whole Parkour runs through the headless harness: the autopilot runs the course to the goal, an
// idle player stays at the start, a player who walks off the course falls and is offered a restart,
// the checkpoint is kept across launches, and a seeded run repeats its golden hashes.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/HarnessRun.h"

namespace {

using bf::testing::HarnessRun;
using bf::testing::TempDir;

const nlohmann::json& position(const HarnessRun& r, const std::string& path) {
    static const nlohmann::json none = nlohmann::json::array({0, 0, 0});
    const nlohmann::json* o = r.object(path);
    return o ? (*o)["position"] : none;
}

TEST(ParkourRound, TheAutopilotRunsTheCourseToTheGoalAndWins) {
    TempDir dir("pk_win");
    // 4 s of matchmaking, then the goal is reached after about 48 s; the autopilot reads the win
    // panel for 2 s before it taps.
    HarnessRun r = bf::testing::runFresh(dir, "win", "--scene 6 --online --autoplay --seconds 53.5 --check-layout "
                                                     "640x360,1280x720,2560x1440,360x640,720x1280,1440x2560");
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(r.dump.contains("layoutProblems"));
    EXPECT_TRUE(r.dump["layoutProblems"].empty()) << r.dump["layoutProblems"].dump(1);
    EXPECT_TRUE(r.active("Canvas/WinPanel"));
    EXPECT_FALSE(r.active("Canvas/SkipPanel"));
    EXPECT_TRUE(r.hasEvent("Start_Parkour"));
    EXPECT_TRUE(r.hasEvent("Win_Parkour"));
    EXPECT_FALSE(r.hasEvent("Fail_Parkour"));
    const long long coins = r.storedInt("Coins");
    EXPECT_GE(coins, 10) << "coins lie along the route";
    EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: " + std::to_string(coins));
    EXPECT_EQ(r.text("Canvas/WinPanel/Card/TotalCoins"), "Total Coins: " + std::to_string(coins));
    EXPECT_EQ(r.text("Canvas/WinPanel/Card/CollectedCoins"), "Collected Coins: " + std::to_string(coins));
    // The goal's checkpoint is numbered 0: the next visit starts the course from the beginning.
    EXPECT_EQ(r.storedInt("SpawnPoint", -1), 0);
    EXPECT_GT(position(r, "Player")[2].get<double>(), 220.0);
}

TEST(ParkourRound, AnIdlePlayerStaysAtTheStartWhileTheCourseMoves) {
    TempDir dir("pk_idle");
    HarnessRun r = bf::testing::runFresh(dir, "idle", "--scene 6 --online --seconds 12");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NEAR(position(r, "Player")[2].get<double>(), 0.0, 0.5);
    EXPECT_FALSE(r.active("Canvas/SkipPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_TRUE(r.hasEvent("Start_Parkour"));
    EXPECT_EQ(r.storedInt("SpawnPoint", -1), 0);
    // The moving platform is away from where the scene put it at some point of its cycle, and the
    // runners have left their starts.
    EXPECT_GT(position(r, "Runner1")[2].get<double>(), 10.0);
}

TEST(ParkourRound, WalkingOffTheCourseFallsIntoTheWaterAndOffersARestart) {
    TempDir dir("pk_fall");
    const auto script = dir / "walk_left.json";
    std::ofstream(script) << R"([{"t": 4.5, "axis": "Horizontal", "value": -1}, {"t": 6.5, "axis": "Horizontal", "value": 0}])";
    // After the 4 s of matchmaking the player walks off the left edge.
    HarnessRun r = bf::testing::runFresh(dir, "fall", "--scene 6 --online --seconds 10 --input-script " + script.string());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.active("Canvas/SkipPanel"));
    EXPECT_TRUE(r.hasEvent("Fail_Parkour"));
    EXPECT_EQ(r.storedInt("DeadCount"), 1);
    EXPECT_EQ(r.storedInt("ParkourLevel"), -1);
}

TEST(ParkourRound, TheCheckpointIsKeptAcrossLaunches) {
    TempDir dir("pk_keep");
    const auto data = dir / "data";
    HarnessRun first = bf::testing::runHarness(data, dir / "first.json", "--scene 6 --online --autoplay --seconds 28");
    ASSERT_EQ(first.status, 0) << first.output;
    const long long saved = first.storedInt("SpawnPoint", 0);
    ASSERT_GE(saved, 2);
    HarnessRun second = bf::testing::runHarness(data, dir / "second.json", "--scene 6 --online --seconds 5");
    ASSERT_EQ(second.status, 0) << second.output;
    const std::string cp = saved <= 1 ? "Levels/Level0/Checkpoint" + std::to_string(saved)
                                      : (saved <= 3 ? "Levels/Level1/Checkpoint" : "Levels/Level2/Checkpoint") +
                                            std::to_string(saved);
    EXPECT_NEAR(position(second, "Player")[2].get<double>(), position(second, cp)[2].get<double>(), 1.0) << cp;
}

TEST(ParkourRound, ASeededRunMatchesItsGoldenRun) {
    TempDir dir("pk_golden");
    HarnessRun r = bf::testing::runFresh(dir, "golden", "--scene 6 --online --autoplay --seed 3 --frames 1800 --hash-at 300,900,1800");
    ASSERT_EQ(r.status, 0) << r.output;
    bf::testing::expectGolden(r, "parkour");
}

}  // namespace
