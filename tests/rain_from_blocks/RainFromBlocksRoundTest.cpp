// Whole Rain From Blocks rounds through the headless harness: the autopilot outlasts the bots and
// wins, an idle player sees the lobby, the countdown and the rain on schedule, a player who stands
// on a column under a fast rain is crushed three times, and a seeded round repeats exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

// The matchmaking screen in front of the round closes at once: these runs time the round itself.
constexpr const char* kNoMatchmaking = "--set FakeConnectingScreen.waitTime=0";
// Every frame's screen, laid out at phone and desktop sizes in both orientations.
constexpr const char* kLayout = " --check-layout 640x360,1280x720,2560x1440,360x640,720x1280,1440x2560";

using bf::testing::HarnessRun;
using bf::testing::runFresh;
using bf::testing::TempDir;

const nlohmann::json* manager(const HarnessRun& r) {
    const nlohmann::json* o = r.object("GameManager");
    if (!o) return nullptr;
    for (const auto& c : (*o)["components"])
        if (c.value("type", "") == "GameManagerRainingBlocks") return &c["settings"];
    return nullptr;
}

int countLines(const std::string& output, const std::string& text) {
    int n = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
    return n;
}

int blocksIn(const HarnessRun& r) {
    int n = 0;
    for (const auto& o : r.dump["objects"]) {
        const std::string path = o.value("path", "");
        if (path.rfind("Arena/RBBlock", 0) == 0 && path.find('/', 6) == std::string::npos) ++n;
    }
    return n;
}

// The frame number of the first log line holding the text, or -1.
long long frameOf(const std::string& output, const std::string& text) {
    const size_t at = output.find(text);
    if (at == std::string::npos) return -1;
    const size_t line = output.rfind('\n', at);
    return std::stoll(output.substr(line == std::string::npos ? 0 : line + 1));
}

}  // namespace

TEST(RainFromBlocksRound, TheAutopilotOutlastsEveryBotAndWins) {
    TempDir dir("rb_win");
    for (int seed : {3, 4}) {
        SCOPED_TRACE(seed);
        const std::string args = std::string("--scene 3 --online --autoplay ") + kNoMatchmaking + " --seed " + std::to_string(seed);
        // The whole round, and on into the hub: the autopilot takes the win panel's hub button.
        const auto log = dir / ("win" + std::to_string(seed) + ".log");
        HarnessRun all =
            runFresh(dir, "win" + std::to_string(seed), args + " --seconds 85 --log-file " + log.string() + kLayout);
        ASSERT_EQ(all.status, 0) << all.output;
        EXPECT_EQ(all.dump["layoutProblems"], nlohmann::json::array()) << "lobby, play, win panel and the hub after it";
        std::ifstream in(log);
        const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const long long won = frameOf(lines, "Game Won! All NPCs destroyed, player alive!");
        ASSERT_GT(won, 0) << lines;
        EXPECT_GT(frameOf(lines, "Loaded scene \"Lobby\""), won) << "from the win panel to the hub";
        EXPECT_TRUE(all.hasEvent("Start_Rain_From_Blocks"));
        EXPECT_TRUE(all.hasEvent("Win_Rain_From_Blocks"));
        EXPECT_EQ(countLines(lines, "Game Won! All NPCs destroyed, player alive!"), 1);
        const long long coins = all.storedInt("Coins");
        EXPECT_GT(coins, 0) << "coins picked up on the stacks are kept";

        // The same seeded round again, stopped on the frame of the win, before the hub button is taken.
        HarnessRun r = runFresh(dir, "won" + std::to_string(seed), args + " --frames " + std::to_string(won));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.active("Canvas/WinPanel"));
        EXPECT_FALSE(r.active("Canvas/GameOverPanel"));
        EXPECT_FALSE(r.active("Canvas/GamePlayPanel"));
        EXPECT_FALSE(r.active("Canvas/LobbyPanel"));
        EXPECT_TRUE(r.active("WinCamera"));
        EXPECT_FALSE(r.active("PlayerCamera"));
        const nlohmann::json* m = manager(r);
        ASSERT_TRUE(m);
        EXPECT_EQ((*m)["npcCount"], 0);
        EXPECT_GE((*m)["lives"].get<int>(), 1);
        EXPECT_FALSE((*m)["isGameActive"].get<bool>());
        EXPECT_EQ(r.text("Canvas/LobbyPanel/NpcCounter"), "NPCs: 0/20") << "the last crushed bot wrote it";
        EXPECT_EQ(r.text("Canvas/GamePlayPanel/AliveCard/AliveText"), "01/21");
        EXPECT_EQ(r.storedInt("Coins"), coins);
        EXPECT_EQ((*m)["CoinCount"].get<long long>(), coins) << "a fresh data folder: every stored coin is this round's";
        EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/TotalCoins"), "Total Coins: " + std::to_string(coins));
        EXPECT_EQ(r.text("Canvas/WinPanel/Card/CollectedCoins"), "Collected Coins: " + std::to_string(coins));
        EXPECT_TRUE(r.hasEvent("Win_Rain_From_Blocks"));
        EXPECT_EQ(countLines(r.output, "Player hit, lives remaining"), 3 - (*m)["lives"].get<int>());
        const auto& pilot = r.dump["autopilot"]["pilots"]["RainFromBlocks"];
        EXPECT_GT(pilot["flees"].get<int>(), 0) << "it stepped off columns blocks were heading for";
        EXPECT_GT(pilot["jumps"].get<int>(), 0) << "it climbed";
    }
}

// Nobody touches the controls: bots join one every half second, the countdown runs, and blocks
// rain on the schedule (the first 3 s into play, then at a shrinking interval).
TEST(RainFromBlocksRound, AnIdleRoundRunsTheLobbyTheCountdownAndTheRainOnSchedule) {
    TempDir dir("rb_idle");
    HarnessRun r = runFresh(dir, "idle", std::string("--scene 3 --online --seconds 40 --seed 5 ") + kNoMatchmaking);
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json* m = manager(r);
    ASSERT_TRUE(m);
    EXPECT_FALSE((*m)["isLobbyActive"].get<bool>());
    EXPECT_FALSE(r.active("Canvas/LobbyPanel"));
    EXPECT_FALSE(r.active("Canvas/CountdownPanel"));
    EXPECT_FALSE(r.active("Canvas/LobbyPanel/NpcCounter"));
    EXPECT_NE(r.output.find("Lobby phase ended, starting game!"), std::string::npos);
    EXPECT_NE(r.output.find("Game started!"), std::string::npos);
    EXPECT_TRUE(r.hasEvent("Start_Rain_From_Blocks"));
    EXPECT_FALSE(r.hasEvent("Win_Rain_From_Blocks"));
    // Twenty bots joined in 19 half-second steps after the first; 5 s of countdown followed.
    const double playTime = (*m)["gameTime"].get<double>();
    EXPECT_NEAR(playTime, 40.0 - 9.5 - 5.0, 0.1);
    // The spawn schedule, stepped with the harness's frame time.
    int expected = 0;
    double t = 0.0, timer = 3.0;
    const double dt = 1.0 / 60.0;
    while (t + dt / 2 < playTime) {
        t += dt;
        timer -= dt;
        if (timer <= 0.0) {
            ++expected;
            timer = 3.0 + (0.5 - 3.0) * std::min(1.0, t / 60.0);
        }
    }
    EXPECT_NEAR(blocksIn(r), expected, 1);
    EXPECT_GE((*m)["CounterCubes"].get<int>(), expected - 2) << "all but the last ones have landed";
    const int lives = (*m)["lives"].get<int>();
    EXPECT_EQ(countLines(r.output, "Player hit, lives remaining"), 3 - lives);
    if (lives > 0) {
        const int bots = (*m)["npcCount"].get<int>();
        EXPECT_EQ(r.text("Canvas/GamePlayPanel/AliveCard/AliveText"), "Alive: " + std::to_string(bots + 1) + "/21");
    }
}

// Standing on a column while blocks come every half second: crushed three times, game over.
TEST(RainFromBlocksRound, StandingUnderTheRainLosesTheRound) {
    TempDir dir("rb_loss");
    const auto script = dir / "walk.json";
    std::ofstream(script) << R"([{"t": 0.5, "axis": "Horizontal", "value": 1}, {"t": 0.85, "axis": "Horizontal", "value": 0}])";
    HarnessRun r = runFresh(dir, "loss",
                            std::string("--scene 3 --online --seconds 28 --seed 4 ") + kNoMatchmaking + " --input-script " + script.string() +
                                " --set GameManagerRainingBlocks.initialSpawnInterval=0.5" + kLayout);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.dump["layoutProblems"], nlohmann::json::array()) << "the game-over panel too";
    const nlohmann::json* m = manager(r);
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["lives"], 0);
    EXPECT_TRUE(r.active("Canvas/GameOverPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_FALSE(r.active("Canvas/GamePlayPanel"));
    EXPECT_TRUE(r.active("WinCamera"));
    EXPECT_EQ(r.object("Player"), nullptr) << "the crushed player is removed";
    EXPECT_EQ(countLines(r.output, "Player hit, lives remaining"), 2);
    EXPECT_NE(r.output.find("Player destroyed, no lives remaining"), std::string::npos);
    EXPECT_TRUE(r.hasEvent("Fail_Rain_From_Blocks"));
    EXPECT_FALSE(r.hasEvent("Win_Rain_From_Blocks"));
    EXPECT_EQ(r.text("Canvas/GameOverPanel/Card/TotalCoins"), "Total Coins: " + std::to_string(r.storedInt("Coins")));
    const int bots = (*m)["npcCount"].get<int>();
    EXPECT_GT(bots, 0);
    EXPECT_EQ(r.text("Canvas/GamePlayPanel/AliveCard/AliveText"), "Alive: " + std::to_string(bots) + "/21");
}

// The seeded autopilot round against its stored golden hashes of every transform.
TEST(RainFromBlocksRound, ASeededRoundMatchesItsGoldenRun) {
    TempDir dir("rb_golden");
    HarnessRun r = runFresh(dir, "golden", "--scene 3 --online --autoplay --seed 7 --frames 2400 --hash-at 600,1200,2400");
    ASSERT_EQ(r.status, 0) << r.output;
    bf::testing::expectGolden(r, "rain_from_blocks");
}
