// Whole Colored Floor rounds through the headless harness: the autopilot wins, a player who does
// nothing keeps standing at the start, a player who walks onto a wrong tile falls.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/HarnessRun.h"

namespace {

namespace fs = std::filesystem;

struct Round {
    int status = -1;
    std::string output;
    nlohmann::json dump;

    const nlohmann::json* object(const std::string& path) const {
        for (const auto& o : dump["objects"])
            if (o.value("path", "") == path) return &o;
        return nullptr;
    }
    bool active(const std::string& path) const {
        const nlohmann::json* o = object(path);
        return o && o->value("active", false);
    }
    std::string text(const std::string& path) const { return dump["ui"]["texts"][path].value("text", ""); }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : dump["sdk"]["analytics"]) out.push_back(e.value("name", ""));
        return out;
    }
};

constexpr const char* kNoMatchmaking = "--set FakeConnectingScreen.waitTime=0";

Round play(const std::string& name, const std::string& args) {
    fs::path dir = fs::temp_directory_path() / ("bf_cf_" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The matchmaking screen in front of the round closes at once: these runs time the round itself.
    std::string cmd = std::string(BF_BINARY_DIR) + "/brinkfall --headless --scene 2 --online " + kNoMatchmaking + " --data-dir " +
                      (dir / "data").string() + " --dump-state " + (dir / "dump.json").string() + " " + args + " 2>&1";
    Round r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(dir / "dump.json");
    r.dump = nlohmann::json::parse(in, nullptr, false);
    return r;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Every frame of a round is laid out at the smallest, common and largest windows of both
// orientations; the layout rule promises no overlap, nothing off the window and no clipped text.
const std::string kEveryWindow =
    " --check-layout 640x360,1280x720,1920x1080,2560x1440,360x640,720x1280,1080x1920,1440x2560";

void expectCleanLayout(const Round& r) {
    ASSERT_TRUE(r.dump.contains("layoutProblems"));
    EXPECT_TRUE(r.dump["layoutProblems"].empty()) << r.dump["layoutProblems"].dump(1);
}

}  // namespace

TEST(ColorFloorRound, TheAutopilotReachesTheFinishAndWins) {
    for (int seed : {1, 4}) {
        SCOPED_TRACE(seed);
        Round r = play("win" + std::to_string(seed), "--autoplay --seconds 70 --seed " + std::to_string(seed) +
                                                         (seed == 1 ? kEveryWindow : ""));
        ASSERT_EQ(r.status, 0) << r.output;
        ASSERT_TRUE(r.dump.is_object());
        if (seed == 1) expectCleanLayout(r);
        // After the win the autopilot takes the panel's hub button, and the hub sends it into the
        // next round: the run ends in a second round, with the first one's coins counted.
        EXPECT_NE(r.output.find("Loaded scene \"Lobby\""), std::string::npos);
        EXPECT_EQ(r.dump["autopilot"]["pilots"]["Hub"]["visits"], 1);
        EXPECT_EQ(r.dump["scene"]["index"], 2);
        int coins = r.dump["stored"].value("Coins", 0);
        EXPECT_EQ(r.text("Canvas/CoinBar/CoinText"), "Coins: " + std::to_string(coins));
        auto ev = r.events();
        EXPECT_TRUE(has(ev, "Start_Colored_Floor"));
        EXPECT_TRUE(has(ev, "Win_Colored_Floor"));
        EXPECT_FALSE(has(ev, "Fail_Colored_Floor"));
    }
}

// The matchmaking screen in front of the round follows the same layout rule.
TEST(ColorFloorRound, TheMatchmakingScreenFitsEveryWindow) {
    Round r = play("matchmaking", "--seconds 1 --set FakeConnectingScreen.waitTime=4" + kEveryWindow);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(r.active("Matchmaking/Screen/Card"));
    expectCleanLayout(r);
}

// A seeded headless round repeats exactly: every object ends where it ended before.
TEST(ColorFloorRound, ASeededRoundRepeats) {
    Round a = play("repeat_a", "--autoplay --seconds 30 --seed 7");
    Round b = play("repeat_b", "--autoplay --seconds 30 --seed 7");
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    ASSERT_EQ(a.dump["objects"].size(), b.dump["objects"].size());
    for (size_t i = 0; i < a.dump["objects"].size(); ++i) {
        const auto& oa = a.dump["objects"][i];
        const auto& ob = b.dump["objects"][i];
        ASSERT_EQ(oa["path"], ob["path"]);
        EXPECT_EQ(oa["position"], ob["position"]) << oa["path"];
    }
}

TEST(ColorFloorRound, WithoutInputThePlayerStaysAtTheStartAndTheRoundGoesOn) {
    Round r = play("idle", "--seconds 40 --seed 3");
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json* p = r.object("Player");
    ASSERT_TRUE(p);
    // Bots joining around the player may nudge it, but it stays on the start platform.
    EXPECT_NEAR((*p)["position"][2].get<double>(), -4.0, 1.5);
    EXPECT_GT((*p)["position"][1].get<double>(), 0.5);
    EXPECT_TRUE(r.active("Canvas/GamePlayPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_FALSE(r.active("Canvas/GameOverPanel"));
    EXPECT_FALSE(has(r.events(), "Fail_Colored_Floor"));
}

TEST(ColorFloorRound, WalkingOntoAWrongTileFallsOntoTheKillFloorAndEndsTheRound) {
    fs::path script = fs::temp_directory_path() / ("bf_cf_fall_" + std::to_string(::getpid()) + ".json");
    // Lean on the barrier during the countdown, then keep walking over the field: when the
    // tiles of the other colours vanish the player is over one of them, or walks into a hole.
    std::ofstream(script) << R"([{"t": 12.0, "axis": "Vertical", "value": 1}])";
    Round r = play("fall", "--seconds 26 --seed 2 --input-script " + script.string() + kEveryWindow);
    ASSERT_EQ(r.status, 0) << r.output;
    expectCleanLayout(r);
    EXPECT_TRUE(r.active("Canvas/GameOverPanel"));
    EXPECT_FALSE(r.active("Canvas/WinPanel"));
    EXPECT_FALSE(r.active("Canvas/CF2_Panel"));
    EXPECT_TRUE(r.active("FailCamera"));
    const nlohmann::json* p = r.object("Player");
    ASSERT_TRUE(p);
    EXPECT_LT((*p)["position"][1].get<double>(), -3.0);
    auto ev = r.events();
    EXPECT_TRUE(has(ev, "Fail_Colored_Floor"));
    EXPECT_FALSE(has(ev, "Win_Colored_Floor"));
    fs::remove(script);
}

// The seeded autopilot round against its stored golden hashes of every transform.
TEST(ColorFloorRound, ASeededRoundMatchesItsGoldenRun) {
    bf::testing::TempDir dir("cf_golden");
    bf::testing::HarnessRun r =
        bf::testing::runFresh(dir, "golden", std::string("--scene 2 --online --autoplay --seed 7 --frames 1800 --hash-at 300,900,1800 ") + kNoMatchmaking);
    ASSERT_EQ(r.status, 0) << r.output;
    bf::testing::expectGolden(r, "color_floor");
}
