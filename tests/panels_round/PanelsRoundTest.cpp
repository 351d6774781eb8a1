// The shop, the daily reward and the settings through the harness, as a player meets them: coins
// won in a round buy a skin that the player then wears in the hub; a day later the next reward is
// due; volumes survive a killed game. Plus every panel's layout at every window size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/HarnessRun.h"

namespace {

using bf::testing::HarnessRun;
using bf::testing::TempDir;

// Plays whole games in a separate process: each test writes its button presses and slider moves to
// a JSON file with script(), puts that path on the harness command line, then checks the stored
// values, texts and active objects the run reports. Where a test follows a player over several
// runs, the runs share one data directory, so what one run stores is where the next begins and
// their order matters. The layout and rating tests need no earlier progress and go through
// runFresh.
std::string script(const TempDir& dir, const std::string& name, const std::string& json) {
    const auto path = dir / (name + ".json");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before a game is started on it.
    std::ofstream(path) << json;
    return path.string();
}

TEST(PanelsRound, CoinsWonInColoredFloorBuyASkinThatThePlayerWearsInTheHub) {
    TempDir dir("panels_shop");
    const auto data = dir / "data";
    // Two rounds of Colored Floor, each played to its win and back to the hub.
    long long coins = 0;
    // Both rounds use the same data directory. coins is overwritten, not summed: it holds the
    // stored total after the last round, which is what the menu run starts with.
    for (int round = 0; round < 2; ++round) {
        HarnessRun r = bf::testing::runHarness(data, dir / "round.json", "--scene 2 --online --autoplay --seed 1 --seconds 40");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(r.hasEvent("Win_Colored_Floor")) << round;
        coins = r.storedInt("Coins");
    }
    // The purchase below takes 2 coins, so with fewer the later checks would fail for a reason
    // that has nothing to do with the shop.
    ASSERT_GE(coins, 2) << "the rounds bring the price of the first skin";
    // Selecting the skin and buying it are separate presses, in that order, and the last press at
    // 2.5 s falls inside the 3 seconds of the run.
    const std::string buy = script(dir, "buy", R"([
        {"t": 1.0, "ui": "Canvas/PanelButtons/ShopButton"},
        {"t": 1.5, "ui": "ShopCanvas/ShopPanel/Card/Grid/Skin1"},
        {"t": 2.0, "ui": "ShopCanvas/ShopPanel/Card/BuyButton"},
        {"t": 2.5, "ui": "ShopCanvas/ShopPanel/Card/CloseButton"}])");
    HarnessRun menu = bf::testing::runHarness(data, dir / "menu.json", "--scene 0 --online --ads appopen_fill=0 --seconds 3 --input-script " + buy);
    ASSERT_EQ(menu.status, 0) << menu.output;
    // An exact difference shows that the price was taken once: a total of 2 must end at 0. The
    // text on the coin bar is checked against the same number, so the display has to follow the
    // store.
    EXPECT_EQ(menu.storedInt("Coins"), coins - 2);
    EXPECT_EQ(menu.storedInt("PlayerBought_1"), 1);
    EXPECT_EQ(menu.storedInt("SelectedPlayer"), 1);
    EXPECT_EQ(menu.text("Canvas/CoinBar/CoinText"), std::to_string(coins - 2));
    EXPECT_FALSE(menu.active("ShopCanvas/ShopPanel"));
    EXPECT_TRUE(menu.active("Hero/Skin1"));
    // This run gets no input, so it can know the chosen skin only from what the menu run left in
    // the data directory.
    HarnessRun hub = bf::testing::runHarness(data, dir / "hub.json", "--scene 1 --online --seconds 1");
    ASSERT_EQ(hub.status, 0) << hub.output;
    EXPECT_TRUE(hub.active("Player/Skin1"));
    // The default skin has to be off as well, or the player would wear two at once.
    EXPECT_FALSE(hub.active("Player/Skin0"));
}

TEST(PanelsRound, DayOneIsClaimedAndTwentyFiveHoursLaterDayTwoIsDue) {
    TempDir dir("panels_daily");
    const auto data = dir / "data";
    // The same press is sent in all three runs; only the clock given with --now differs.
    const std::string claim = script(dir, "claim", R"([{"t": 1.0, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"}])");
    HarnessRun first = bf::testing::runHarness(data, dir / "first.json",
                                               "--scene 0 --online --ads appopen_fill=0 --seconds 2 --now 2026-12-24T10:00:00 --input-script " + claim);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_EQ(first.storedInt("DayIndex"), 1);
    EXPECT_EQ(first.storedInt("Coins"), 100);
    EXPECT_NE(first.output.find("Day 1 Reward: 100 Coins"), std::string::npos);
    // The claim comes 1 s into a 2 s run, so slightly less than 24 hours remain, and the timer
    // shows whole minutes: 23:59:59 reads as 23H 59M.
    EXPECT_EQ(first.text("DailyCanvas/DailyReward/DailyRewardPanel/Card/TimerCard/Timer"), "23H 59M");
    HarnessRun early = bf::testing::runHarness(data, dir / "early.json",
                                               "--scene 0 --online --ads appopen_fill=0 --seconds 2 --now 2026-12-25T09:00:00 --input-script " + claim);
    // The claim press was sent in this run too, so an unchanged index shows that it had no effect.
    EXPECT_EQ(early.storedInt("DayIndex"), 1) << "23 hours later nothing is due";
    EXPECT_FALSE(early.active("DailyCanvas/DailyReward/DailyRewardPanel"));
    HarnessRun second = bf::testing::runHarness(data, dir / "second.json",
                                                "--scene 0 --online --ads appopen_fill=0 --seconds 2 --now 2026-12-25T11:00:00 --input-script " + claim);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_EQ(second.storedInt("DayIndex"), 2);
    EXPECT_EQ(second.storedInt("CarShuffle"), 1);
    // Day two pays with a CarShuffle instead of coins, so the total stays at the 100 of day one.
    EXPECT_EQ(second.storedInt("Coins"), 100);
}

TEST(PanelsRound, BothVolumesSurviveAGameKilledRightAfterTheChange) {
    TempDir dir("panels_volume");
    const auto data = dir / "data";
    const std::string change = script(dir, "volumes", R"([
        {"t": 0.5, "ui": "Canvas/PanelButtons/SettingsButton"},
        {"t": 1.0, "slider": "SettingsCanvas/SettingsPanel/Card/MusicRow/MusicSlider", "value": 0.3},
        {"t": 1.1, "slider": "SettingsCanvas/SettingsPanel/Card/SoundRow/SoundSlider", "value": 0.6}])");
    // The test starts the game itself because it needs the process id to kill it in the middle of
    // a run.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A very long run with a frame of real time per frame, killed once the change is in.
        const std::string bin = std::string(BF_BINARY_DIR) + "/brinkfall";
        execl(bin.c_str(), bin.c_str(), "--headless", "--scene", "0", "--online", "--ads", "appopen_fill=0", "--seconds", "100000", "--data-dir",
              data.c_str(), "--input-script", change.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit ends the child at once, without running the exit
        // handlers copied from the test process or going on with the test.
        _exit(127);
    }
    // Wait until the store shows the slider writes (the store is written within milliseconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // SIGKILL cannot be caught, so the game gets no chance to save on its way out; only what it
    // has already written counts. The wait above reaches past the last slider step at 1.1 s.
    kill(pid, SIGKILL);
    int st = 0;
    waitpid(pid, &st, 0);
    // Proves that the game was still running when it was killed. A failed start would have ended
    // with code 127, not by a signal.
    ASSERT_TRUE(WIFSIGNALED(st));
    HarnessRun again = bf::testing::runHarness(data, dir / "again.json", "--scene 0 --online --ads appopen_fill=0 --frames 2");
    ASSERT_EQ(again.status, 0) << again.output;
    // Checked first because reading a missing key through [] would insert a null, and get<double>
    // on that throws.
    ASSERT_TRUE(again.dump["stored"].contains("MusicVolume"));
    EXPECT_NEAR(again.dump["stored"]["MusicVolume"].get<double>(), 0.3, 1e-6);
    EXPECT_NEAR(again.dump["stored"]["SoundVolume"].get<double>(), 0.6, 1e-6);
}

TEST(PanelsRound, EveryPanelFitsEveryWindowSize) {
    TempDir dir("panels_layout");
    const std::string open = script(dir, "open", R"([
        {"t": 1.0, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/ClaimButton"},
        {"t": 1.5, "ui": "DailyCanvas/DailyReward/DailyRewardPanel/Card/CloseButton"},
        {"t": 2.0, "ui": "Canvas/PanelButtons/RateButton"},
        {"t": 5.0, "ui": "RateCanvas/RateUsPanel/Card/CloseButton"},
        {"t": 5.5, "ui": "Canvas/PanelButtons/SettingsButton"},
        {"t": 6.5, "ui": "SettingsCanvas/SettingsPanel/Card/CloseButton"},
        {"t": 7.0, "ui": "Canvas/PanelButtons/ShopButton"},
        {"t": 8.0, "ui": "ShopCanvas/ShopPanel/Card/Grid/Skin3"},
        {"t": 9.0, "ui": "ShopCanvas/ShopPanel/Card/CloseButton"}])");
    for (int scene : {0, 1}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        HarnessRun r = bf::testing::runFresh(dir, "scene" + std::to_string(scene),
                                             "--scene " + std::to_string(scene) + " --online --ads appopen_fill=0 --seconds 10 --input-script " + open +
                                                 " --check-layout 640x360,1280x720,2560x1440,360x640,720x1280,1440x2560");
        ASSERT_EQ(r.status, 0) << r.output;
        // Without this check a dump that lacks the list would give the loop nothing to visit, and
        // the test would pass without having looked at a layout.
        ASSERT_TRUE(r.dump.contains("layoutProblems"));
        for (const auto& p : r.dump["layoutProblems"]) {
            // An entry may be a plain string or a structured value; as text, both can be searched
            // for the panel names. Problems that mention none of these names do not fail the test.
            const std::string text = p.is_string() ? p.get<std::string>() : p.dump();
            for (const char* mine : {"DailyCanvas", "RateCanvas", "SettingsCanvas", "ShopCanvas", "PanelButtons"})
                EXPECT_EQ(text.find(mine), std::string::npos) << text;
        }
    }
}

}  // namespace

namespace {

TEST(PanelsRound, FiveStarsOpenTheStorePageAndTheDumpShowsTheAddress) {
    TempDir dir("panels_rate");
    const std::string rate = script(dir, "rate", R"([
        {"t": 1.0, "ui": "Canvas/PanelButtons/RateButton"},
        {"t": 2.0, "ui": "RateCanvas/RateUsPanel/Card/Stars/Star5"}])");
    HarnessRun r = bf::testing::runFresh(dir, "rate", "--scene 0 --online --ads appopen_fill=0 --seconds 3 --input-script " + rate);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.storedInt("UserRating"), 5);
    EXPECT_EQ(r.storedInt("HasRated"), 1);
    // Asserted before the element is read, and it also shows that one press on the star opens
    // exactly one page.
    ASSERT_EQ(r.dump["device"]["openedUrls"].size(), 1u);
    EXPECT_EQ(r.dump["device"]["openedUrls"][0], "market://details?id=com.brinkfall.game");
}

}  // namespace
