// The start menu, hub, loading and matchmaking components, on small scenes built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "ads/AdsManger1.h"
#include "core/PrefsKeys.h"
#include "menus/AutoRandomSceneLoader.h"
#include "menus/DotsAnimator.h"
#include "menus/FakeConnectingScreen.h"
#include "menus/GameManagerLobby.h"
#include "menus/HubIntro.h"
#include "menus/LoadSceneOnTrigger.h"
#include "menus/LoadingPanel.h"
#include "menus/MainMenuManager.h"
#include "menus/NPCInfo.h"
#include "menus/NPCLobby.h"
#include "menus/PortalGate.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "scene_utils/CamAnioff.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldLabel.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {
namespace {

namespace fs = std::filesystem;

// Runs the menu and hub components inside a real engine with generated empty scenes, then checks
// their fields, object states, log lines and the active scene index. The Menus fixture owns the
// scene folder and the engine's systems, and the free helper functions build small rigs on top of
// it. Several rigs stay inactive until their handles are set, because the components read their
// settings as they are switched on. Time advances by stepping frames, either a fixed number or
// until a span of real time has passed, which still works while the game is paused. Preferences,
// static Instance handles and the random seed are shared state that tests set or clear themselves.
constexpr float kFrame = 1.0f / 60.0f;

// A build table of empty scenes 0 to 6, so that scene loads can be seen by their index.
class SceneTable {
public:
    // The process id in the folder name keeps test processes running side by side from writing
    // into one another's tables. Index 3, for example, gets the name "S3" and the file "s3.json".
    // Every stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk once the constructor returns.
    SceneTable() : dir_(fs::temp_directory_path() / ("bf_menus_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_ / "scenes");
        nlohmann::json table = {{"scenes", nlohmann::json::array()}};
        for (int i = 0; i <= 6; ++i) {
            std::string file = "s" + std::to_string(i) + ".json";
            std::ofstream(dir_ / "scenes" / file) << nlohmann::json{{"name", "S" + std::to_string(i)}, {"objects", nlohmann::json::array()}};
            table["scenes"].push_back({{"index", i}, {"name", "S" + std::to_string(i)}, {"file", file}});
        }
        std::ofstream(dir_ / "scenes" / "build.json") << table;
    }
    ~SceneTable() {
        // Passing an error code makes a failed removal report through it rather than throw, since
        // an exception leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

class Menus : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        // The table is a member of the fixture, so its files are already written when the engine
        // is pointed at the folder.
        startEngine({.assetsDir = table.dir()});
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->addSystem(std::make_unique<NavigationSystem>());
        // Tests begin in scene index 5. A scene load is therefore seen as a change away from 5,
        // unless the test first loads another scene of its own.
        engine->loadEmptyScene("Test", 5);
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        // These handles are static and outlive a single test's engine. Without clearing them, the
        // next test could begin with a handle left over from this one.
        AdsManger1::Instance.reset();
        MainMenuManager::Instance.reset();
        GameManagerLobby::Instance.reset();
    }
    // Runs until the given seconds of real time have passed.
    void realSeconds(double s, float dt = kFrame) {
        // The tiny allowance absorbs rounding in the summed frame times. One second at 1/60 then
        // takes 60 frames, and a sum that lands a hair short doesn't cost a 61st. The limit is
        // real time, so the loop also ends when the time scale is 0.
        const double end = engine->realTime() + s - 1e-6;
        while (engine->realTime() < end) engine->runFrame(dt);
    }
    Text* text(const std::string& name, GameObject* parent = nullptr) {
        return engine->createObject(name, parent ? parent->transform() : nullptr)->addComponent<Text>();
    }
    // The position is the centre of the box, so the walkable top lies half the height above it: a
    // centre at y -0.5 with height 1 gives a top at y 0.
    GameObject* floor(Vector3 pos, Vector3 size) {
        GameObject* g = engine->createObject("Floor");
        g->transform()->setPosition(pos);
        g->addComponent<BoxCollider>()->setSize(size);
        return g;
    }
    // The mesh is built during this call, so floors and area modifiers have to be in place before
    // it.
    void buildMesh() { engine->createObject("Navigation")->addComponent<NavMeshSurface>()->buildNavMesh(); }
    bool logged(const std::string& line) const { return Log::contains(line); }
    // Counts entries whose whole text equals the line, for tests where a message must appear
    // exactly once and its mere presence proves too little.
    int loggedCount(const std::string& line) const {
        int n = 0;
        for (const auto& e : Log::entries())
            if (e.text == line) ++n;
        return n;
    }

    SceneTable table;
};

// ---------------------------------------------------------------- loading bar

struct LoadingRig {
    GameObject* panel;
    LoadingPanel* loading;
    Image* fill;
    Text* percent;
    GameObject* target;
};

LoadingRig loadingRig(Menus& t, Engine& engine, float duration) {
    LoadingRig r{};
    r.target = engine.createObject("Next");
    r.panel = engine.createObject("LoadingPanel");
    // The panel is switched off before the component is added, so the handles and duration below
    // are set before the bar first starts. Callers start the fill by activating the panel, and may
    // remove a handle before that. The target stays active here so that its hiding can be
    // observed.
    r.panel->setActive(false);
    r.fill = engine.createObject("Fill", r.panel->transform())->addComponent<Image>();
    r.percent = engine.createObject("Percent", r.panel->transform())->addComponent<Text>();
    r.loading = r.panel->addComponent<LoadingPanel>();
    r.loading->fillImage = Handle<Image>(r.fill);
    r.loading->percentageText = Handle<Text>(r.percent);
    r.loading->targetObject = Handle<GameObject>(r.target);
    r.loading->fillDuration = duration;
    (void)t;
    return r;
}

TEST_F(Menus, TheLoadingBarFillsInRealTimeWhileTheGameIsPausedThenHandsOver) {
    LoadingRig r = loadingRig(*this, *engine, 3.0f);
    // Stopped before the panel opens, so any progress of the bar has to come from real time.
    engine->setTimeScale(0.0f);
    r.panel->setActive(true);
    EXPECT_FALSE(r.target->activeSelf()) << "the target waits for the full bar";
    realSeconds(1.5);
    EXPECT_NEAR(r.fill->fillAmount, 0.5f, 0.02f);
    // Half of 3 seconds gives 50%, but the last frame may fall slightly to either side of the 1.5
    // second mark, so the neighbouring percentages also pass.
    EXPECT_TRUE(r.percent->text == "49%" || r.percent->text == "50%" || r.percent->text == "51%") << r.percent->text;
    EXPECT_TRUE(r.panel->activeSelf());
    // Two frames beyond the full 3 seconds leave room for the step that fills the bar and hands
    // over.
    realSeconds(1.5 + 2 * kFrame);
    EXPECT_FALSE(r.panel->activeSelf()) << "the panel hides itself when full";
    EXPECT_TRUE(r.target->activeSelf());
    EXPECT_FLOAT_EQ(r.fill->fillAmount, 1.0f);
    EXPECT_EQ(r.percent->text, "100%");
    EXPECT_TRUE(logged("Loading complete"));
    EXPECT_TRUE(logged("Target object Next set active"));
    EXPECT_TRUE(logged("Loading panel deactivated"));
    EXPECT_EQ(engine->time(), 0.0) << "no game time passed";
}

TEST_F(Menus, HidingTheLoadingBarMidFillStopsItAndShowingItAgainStartsFromZero) {
    LoadingRig r = loadingRig(*this, *engine, 3.0f);
    r.panel->setActive(true);
    realSeconds(1.0);
    float before = r.fill->fillAmount;
    // One second of a 3 second fill is about 0.333.
    EXPECT_GT(before, 0.3f);
    r.panel->setActive(false);
    // A full fill's length passes while hidden, so a fill still running in the background would
    // have completed and shown the target.
    realSeconds(3.0);
    EXPECT_FALSE(r.target->activeSelf()) << "a stopped fill never hands over";
    EXPECT_FLOAT_EQ(r.fill->fillAmount, before);
    r.panel->setActive(true);
    // One frame adds 1/60 of a second out of 3, about 0.0056, which stays under the limit.
    // Continuing from the old value would give more than 0.3.
    EXPECT_LT(r.fill->fillAmount, 0.01f) << "a new fill from 0, one frame in";
    realSeconds(0.5);
    // Half a second of 3 is about 0.167, so the restarted bar is still below where it was stopped.
    EXPECT_LT(r.fill->fillAmount, 0.2f);
}

TEST_F(Menus, ALoadingBarWithoutImageOrTextLogsWhyAndDoesNotFill) {
    LoadingRig r = loadingRig(*this, *engine, 1.0f);
    r.loading->fillImage.reset();
    r.panel->setActive(true);
    EXPECT_TRUE(logged("Fill Image is not assigned"));
    realSeconds(2.0);
    EXPECT_TRUE(r.panel->activeSelf()) << "no fill, so no hand-over";
    EXPECT_TRUE(r.percent->text.empty());
    EXPECT_FALSE(logged("Starting FillLoadingBar"));

    // The handles are checked when the panel is switched on, so it has to go off and on again for
    // the second half. The image is restored first, which leaves the text as the one thing
    // missing.
    r.panel->setActive(false);
    r.loading->fillImage = Handle<Image>(r.fill);
    r.loading->percentageText.reset();
    r.panel->setActive(true);
    EXPECT_TRUE(logged("Percentage Text is not assigned"));
}

// The eighths have exact binary forms, so they really are ties: 12.5 goes down to 12, 37.5 up to
// 38, 62.5 down to 62 and 87.5 up to 88. 0.999 becomes 99.9 and rounds to 100%, so the label can
// read full slightly before the bar is.
TEST(LoadingPanelText, PercentagesRoundHalvesToTheEvenNeighbour) {
    struct Case {
        float progress;
        const char* text;
    } cases[] = {{0.0f, "0%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"}, {0.875f, "88%"},
                 {0.47f, "47%"}, {0.999f, "100%"}, {1.0f, "100%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(LoadingPanel::percentText(c.progress), c.text);
    }
}

// ---------------------------------------------------------------- matchmaking screen

struct Matchmaking {
    GameObject* screen;
    FakeConnectingScreen* fake;
    Text* connecting;
    Text* players;
    Text* time;
    GameObject* next;
};

Matchmaking matchmaking(Engine& engine, float waitTime, int maxPlayers) {
    Matchmaking m{};
    m.next = engine.createObject("NextPanel");
    m.next->setActive(false);
    m.screen = engine.createObject("Matchmaking");
    // Kept inactive until all fields are set, because opening the screen runs its first step and
    // pauses the game at once. The caller activates it. The screen is also its own connecting
    // panel, so finishing the wait hides the component's own object.
    m.screen->setActive(false);
    m.connecting = engine.createObject("Connecting", m.screen->transform())->addComponent<Text>();
    m.players = engine.createObject("Players", m.screen->transform())->addComponent<Text>();
    m.time = engine.createObject("Time", m.screen->transform())->addComponent<Text>();
    m.fake = m.screen->addComponent<FakeConnectingScreen>();
    m.fake->connectingText = Handle<Text>(m.connecting);
    m.fake->waitingForPlayerText = Handle<Text>(m.players);
    m.fake->estimatedTimeText = Handle<Text>(m.time);
    m.fake->waitTime = waitTime;
    m.fake->maxPlayers = maxPlayers;
    m.fake->connectingPanel = Handle<GameObject>(m.screen);
    m.fake->nextPanel = Handle<GameObject>(m.next);
    return m;
}

TEST_F(Menus, TheMatchmakingScreenPausesCountsPlayersUpAndOpensTheNextPanelAfterItsWait) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        // Players join at random, so fixed seeds make each round repeatable while still covering
        // different joining patterns. Loading a fresh scene for every seed removes the previous
        // round's panels.
        Random::initState(seed);
        engine->loadEmptyScene("Round", 2);
        Matchmaking m = matchmaking(*engine, 15.0f, 10);
        m.screen->setActive(true);
        EXPECT_EQ(engine->timeScale(), 0.0f);
        // The first step runs at once.
        EXPECT_EQ(m.connecting->text, "CONNECTING...");
        // The first step may or may not add a player, so both counts are accepted. The count is
        // padded to two digits.
        EXPECT_TRUE(m.players->text == "WAITING FOR PLAYER ... 00/10" || m.players->text == "WAITING FOR PLAYER ... 01/10")
            << m.players->text;
        EXPECT_EQ(m.time->text, "ESTIMATED WAIT TIME 15sec");
        std::vector<std::string> shown{m.time->text};
        int lastCount = m.fake->currentPlayers;
        // After s seconds the label shows 15 - s, so the fourteenth pass ends at 1sec with the
        // next panel still closed. The fifteenth second is stepped separately below because it
        // closes the screen.
        for (int s = 1; s < 15; ++s) {
            realSeconds(1.0);
            shown.push_back(m.time->text);
            EXPECT_GE(m.fake->currentPlayers, lastCount);
            EXPECT_LE(m.fake->currentPlayers, lastCount + 1) << "at most one player joins per second";
            EXPECT_LE(m.fake->currentPlayers, 10);
            lastCount = m.fake->currentPlayers;
        }
        EXPECT_EQ(shown.back(), "ESTIMATED WAIT TIME 1sec");
        EXPECT_FALSE(m.next->activeSelf());
        EXPECT_EQ(engine->timeScale(), 0.0f);
        // One frame more than a second covers a final step that lands just after the boundary.
        realSeconds(1.0 + kFrame);
        EXPECT_TRUE(m.next->activeSelf()) << "15 seconds after it opened";
        EXPECT_FALSE(m.screen->activeSelf()) << "it is its own connecting panel";
        EXPECT_EQ(engine->timeScale(), 1.0f) << "closing the screen lets the game run";
    }
}

TEST_F(Menus, AWaitOfTwoAndAHalfSecondsCountsThreeTwoOneAndEndsAfterThreeSeconds) {
    Matchmaking m = matchmaking(*engine, 2.5f, 10);
    m.screen->setActive(true);
    // 2.5 is rounded up to 3 for display, and the countdown takes whole one-second steps. The
    // screen therefore stays open for 3 seconds, not 2.5.
    EXPECT_EQ(m.time->text, "ESTIMATED WAIT TIME 3sec");
    realSeconds(1.0);
    EXPECT_EQ(m.time->text, "ESTIMATED WAIT TIME 2sec");
    realSeconds(1.0);
    EXPECT_EQ(m.time->text, "ESTIMATED WAIT TIME 1sec");
    EXPECT_FALSE(m.next->activeSelf());
    realSeconds(1.0 + kFrame);
    EXPECT_TRUE(m.next->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(Menus, WithLoadingSkipStoredTheScreenClosesInTheFrameItOpens) {
    // Stored before the screen opens, since the choice to skip is made during activation; the
    // checks below run without a single frame in between.
    PlayerPrefs::SetInt(PrefsKeys::LoadingSkip, 1);
    Matchmaking m = matchmaking(*engine, 15.0f, 10);
    m.screen->setActive(true);
    EXPECT_FALSE(m.screen->activeSelf());
    EXPECT_EQ(engine->timeScale(), 1.0f);
    // Runs past the 15 seconds the wait would have taken, to show that no countdown survived the
    // skip. The coarse 0.1 second step just keeps the number of frames low.
    realSeconds(16.0, 0.1f);
    EXPECT_FALSE(m.next->activeSelf()) << "the skipped screen never opens the next panel";
}

TEST_F(Menus, ClosingTheMatchmakingScreenFromOutsideResumesTheGameAndCrossShowsBothPanels) {
    GameObject* holder = engine->createObject("Holder");
    Matchmaking m = matchmaking(*engine, 15.0f, 10);
    // A separate object stands in as the connecting panel, so showing it through cross() can be
    // told apart from the screen's own state.
    m.fake->connectingPanel = Handle<GameObject>(holder);
    m.screen->setActive(true);
    EXPECT_EQ(engine->timeScale(), 0.0f);
    holder->setActive(false);
    m.fake->cross();
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(m.next->activeSelf());
    // The screen is closed long before its wait is over, so the time scale is restored by the
    // switching off itself and doesn't depend on the countdown finishing.
    m.screen->setActive(false);
    EXPECT_EQ(engine->timeScale(), 1.0f);
}

TEST_F(Menus, TheDotsCycleOneTwoThreeNoneAndStandStillWhilePaused) {
    Text* t = text("Dots");
    auto* d = t->gameObject()->addComponent<DotsAnimator>();
    d->textMeshPro = Handle<Text>(t);
    // The value is the interval in seconds between changes, not a rate: 0.5 gives one change per
    // 30 frames, which is the step used in the loop below.
    d->speed = 0.5f;
    std::vector<std::string> seen;
    frames(2);  // the first call comes in the frame after the first frame
    seen.push_back(t->text);
    for (int i = 0; i < 4; ++i) {
        frames(30);
        seen.push_back(t->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "...", "", "."}));
    engine->setTimeScale(0.0f);
    frames(120);
    EXPECT_EQ(t->text, ".");
}

// ---------------------------------------------------------------- portals and timed loads

TEST_F(Menus, APortalLoadsItsSceneForThePlayerOnly) {
    // The untagged walker takes the same path through the trigger as the player and must leave
    // scene 5 active, so the tag is what makes the difference.
    struct Case {
        const char* tag;
        int loaded;
    } cases[] = {{"Untagged", 5}, {"Player", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        engine->loadEmptyScene("Hub", 5);
        GameObject* portal = engine->createObject("Portal");
        auto* box = portal->addComponent<BoxCollider>();
        box->setSize({2, 3, 2});
        box->setTrigger(true);
        portal->addComponent<LoadSceneOnTrigger>()->sceneIndexToLoad = 3;
        GameObject* walker = engine->createObject("Walker");
        walker->setTag(c.tag);
        walker->transform()->setPosition({0, 0.5f, -3});
        // There is no floor in this scene, so gravity would drop the walker below the trigger
        // before it got there.
        walker->addComponent<Rigidbody>()->useGravity = false;
        walker->addComponent<CapsuleCollider>();
        frames(2);
        // The trigger spans z -1 to 1. Starting at z -3 with speed 6, the walker covers about 6
        // units in these 60 frames and passes right through it.
        for (int i = 0; i < 60; ++i) {
            // Looked up again in every frame because the portal's load removes the walker with its
            // scene, and a pointer kept from before would then dangle.
            if (GameObject* w = engine->findByPath("Walker", true)) w->getComponent<Rigidbody>()->setVelocity({0, 0, 6});
            frames(1);
        }
        EXPECT_EQ(engine->activeSceneIndex(), c.loaded);
    }
}

TEST_F(Menus, TheTimedRandomLoaderDrawsFromTheInclusiveRangeAfterItsDelay) {
    struct Case {
        int min, max;
        std::set<int> expected;
    } cases[] = {{4, 4, {4}}, {1, 3, {1, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min);
        std::set<int> seen;
        // With three possible scenes, the chance that 40 independent draws miss one of them is
        // below one in a million. The seeds are fixed, so the outcome is the same in every run.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            Random::initState(seed);
            // Scene 6 lies outside both ranges, so any load is visible as a change of index.
            engine->loadEmptyScene("Timed", 6);
            auto* l = engine->createObject("Loader")->addComponent<AutoRandomSceneLoader>();
            l->minSceneIndex = c.min;
            l->maxSceneIndex = c.max;
            l->delay = 0.5f;
            // The delay of 0.5 seconds is 30 frames. 25 frames stop short of it, and the 10 that
            // follow carry the clock past it.
            frames(25);
            ASSERT_EQ(engine->activeSceneIndex(), 6) << "not before the delay";
            frames(10);
            seen.insert(engine->activeSceneIndex());
        }
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(Menus, LeavingTheSceneCancelsTheTimedLoad) {
    engine->createObject("Loader")->addComponent<AutoRandomSceneLoader>()->delay = 1.0f;
    frames(2);
    engine->loadScene(6);
    // A requested load takes effect in the next frame, so one has to run before the index is
    // checked.
    frames(1);
    ASSERT_EQ(engine->activeSceneIndex(), 6);
    // Two seconds pass, twice the loader's delay, so a timer that outlived its scene would have
    // fired by now.
    frames(120);
    EXPECT_EQ(engine->activeSceneIndex(), 6);
}

// ---------------------------------------------------------------- start menu

TEST_F(Menus, TabColoursMarkTheSelectedTabAndBadIndicesChangeNothing) {
    auto* menu = engine->createObject("Menu")->addComponent<MainMenuManager>();
    std::vector<Text*> labels;
    for (int i = 0; i < 4; ++i) {
        labels.push_back(text("Tab" + std::to_string(i)));
        menu->texts.emplace_back(labels.back());
    }
    // The colours are read from the component, so the checks hold for whatever defaults it has.
    const Color white = menu->whiteColor, black = menu->blackColor;
    menu->ChangeColor(2);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[static_cast<size_t>(i)]->color, i == 2 ? black : white);
    }
    EXPECT_TRUE(logged("Text at index 2 set to Black"));
    EXPECT_TRUE(logged("Text at index 0 set to White"));
    // 4 is the first index past the four labels and -1 lies just below the first, so both ends of
    // the range are covered. The earlier selection of tab 2 has to survive both calls.
    for (int bad : {4, -1}) {
        SCOPED_TRACE(bad);
        menu->ChangeColor(bad);
        EXPECT_TRUE(logged("Invalid index " + std::to_string(bad)));
        EXPECT_EQ(labels[2]->color, black);
        EXPECT_EQ(labels[0]->color, white);
    }
    // A missing label is reported and skipped; the others still change.
    menu->texts[1].reset();
    // The gap at index 1 lies between the newly selected label and the old one. Label 2 turning
    // white again shows that the loop carries on past the gap.
    menu->ChangeColor(0);
    EXPECT_TRUE(logged("Text at index 1 is not assigned"));
    EXPECT_EQ(labels[0]->color, black);
    EXPECT_EQ(labels[2]->color, white);
    menu->texts.clear();
    menu->ChangeColor(0);
    EXPECT_TRUE(logged("Text list is empty or not assigned"));
}

TEST_F(Menus, TheMenuShowsTheStoredCoinsAndAsksForTheBottomBanner3SecondsAfterItAppears) {
    auto* ads = engine->createObject("Ads")->addComponent<AdsManger1>();
    ads->Debug_On = true;
    Text* coins = text("Coins");
    GameObject* menuObject = engine->createObject("Menu");
    // Inactive until the coin label is set, so that the menu finds it when it appears.
    menuObject->setActive(false);
    auto* menu = menuObject->addComponent<MainMenuManager>();
    menu->Coins = Handle<Text>(coins);
    menuObject->setActive(true);
    EXPECT_EQ(MainMenuManager::Instance.get(), menu);
    frames(1);
    EXPECT_EQ(coins->text, "0") << "no coins stored yet";
    PlayerPrefs::SetInt(PrefsKeys::Coins, 125);
    // A change in the stored amount doesn't reach the label by itself; this call reads it again.
    menu->UpdateCoin();
    EXPECT_EQ(coins->text, "125");
    frames(170);  // 2.85 s
    EXPECT_FALSE(logged("--> Show Adaptive Banner"));
    // The count is now 1 + 170 + 12 = 183 frames, or 3.05 seconds, just past the 3 second mark.
    // The 600 frames after it add 10 seconds in which a repeating request would show up.
    frames(12);
    EXPECT_EQ(loggedCount("--> Show Adaptive Banner"), 1);
    frames(600);
    EXPECT_EQ(loggedCount("--> Show Adaptive Banner"), 1) << "asked once per menu visit";
}

TEST_F(Menus, ExitQuitsTheGame) {
    auto* menu = engine->createObject("Menu")->addComponent<MainMenuManager>();
    menu->ExitPanel();
    EXPECT_TRUE(device.quitRequested());
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(Menus, MenuAndHubButtonsLoadScenesByBuildIndex) {
    engine->createObject("Menu")->addComponent<MainMenuManager>()->LoadSceneByIndex(1);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 1);
    // The load of scene 1 removed the first menu object along with its scene, so the hub button
    // needs a new object of its own.
    engine->createObject("Hub")->addComponent<GameManagerLobby>()->LoadSceneByIndex(4);
    frames(1);
    EXPECT_EQ(engine->activeSceneIndex(), 4);
}

// ---------------------------------------------------------------- hub

GameObject* botTemplate(Engine& engine) {
    GameObject* t = engine.createTemplate("HubBot");
    auto* a = t->addComponent<NavMeshAgent>();
    a->radius = 0.4f;
    t->addComponent<Animator>();
    // Added last, so the agent and the Animator are already on the object beside it.
    t->addComponent<NPCLobby>();
    return t;
}

GameManagerLobby* hub(Engine& engine, GameObject* player, GameObject* bot) {
    GameObject* go = engine.createObject("GameManager");
    // Returned inactive so that a test can still change fields; activating the object is what
    // enters the hub. With a null bot the prefab list stays empty and there is nothing to spawn.
    go->setActive(false);
    auto* m = go->addComponent<GameManagerLobby>();
    m->player = Handle<GameObject>(player);
    if (bot) m->npcPrefabs.emplace_back(bot);
    return m;
}

TEST_F(Menus, EnteringTheHubResetsTheDeathCountAndShowsTheCoins) {
    PlayerPrefs::SetInt(PrefsKeys::DeadCount, 2);
    PlayerPrefs::SetInt(PrefsKeys::Coins, 42);
    GameManagerLobby* m = hub(*engine, engine->createObject("Player"), nullptr);
    m->Coins = Handle<Text>(text("Coins"));
    m->gameObject()->setActive(true);
    // The fallback of -1 tells a stored 0 apart from a missing key: deleting the count would not
    // pass.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::DeadCount, -1), 0);
    EXPECT_EQ(m->Coins.get()->text, "42");
    EXPECT_EQ(GameManagerLobby::Instance.get(), m);
}

TEST_F(Menus, HubBotsSpawnOnTheMeshAroundThePlayerWithNoRotation) {
    floor({0, -0.5f, 0}, {40, 1, 40});
    buildMesh();
    GameObject* player = engine->createObject("Player");
    // Placed away from the origin, so bots gathered around the player can be told from bots
    // gathered around the world's centre.
    player->transform()->setPosition({2, 0, 3});
    GameManagerLobby* m = hub(*engine, player, botTemplate(*engine));
    m->gameObject()->setActive(true);
    frames(1);
    EXPECT_EQ(m->playerStartPosition, Vector3(2, 0, 3));
    auto bots = engine->findObjectsOfType<NPCLobby>();
    EXPECT_EQ(bots.size(), 5u);
    for (NPCLobby* b : bots) {
        Vector3 p = b->transform()->position();
        // The distance is measured on the ground plane from the player at (2, 3). The extra half
        // unit leaves room for a bot that stands slightly off its drawn point.
        EXPECT_LE(Vector2(p.x - 2, p.z - 3).magnitude(), 10.0f + 0.5f);
        EXPECT_NEAR(p.y, 0.0f, 0.3f);
        EXPECT_EQ(b->gameObject()->name(), "HubBot(Clone)");
    }
}

TEST_F(Menus, WithTheMeshOutOfReachNoBotAppearsAndNothingIsLogged) {
    // This floor begins at x 50, while the player stands at the origin with a spawn radius of 10,
    // so no point the hub can draw comes near the mesh.
    floor({60, -0.5f, 0}, {20, 1, 20});
    buildMesh();
    GameManagerLobby* m = hub(*engine, engine->createObject("Player"), botTemplate(*engine));
    m->spawnRadius = 10.0f;
    m->gameObject()->setActive(true);
    // Drops whatever was logged while building the mesh and activating the hub, so the check below
    // covers just the two frames that follow.
    Log::clearEntries();
    frames(2);
    EXPECT_TRUE(engine->findObjectsOfType<NPCLobby>().empty());
    EXPECT_TRUE(Log::entries().empty());
}

TEST_F(Menus, AHubWithoutPlayerStartsFromTheOriginAndSaysSo) {
    floor({0, -0.5f, 0}, {12, 1, 12});
    buildMesh();
    GameManagerLobby* m = hub(*engine, nullptr, botTemplate(*engine));
    // A start value other than the origin, so the reset can be seen.
    m->playerStartPosition = Vector3(9, 9, 9);
    m->gameObject()->setActive(true);
    frames(1);
    EXPECT_EQ(m->playerStartPosition, Vector3());
    EXPECT_TRUE(logged("Player object is not assigned; the origin is used as the start position"));
    EXPECT_FALSE(engine->findObjectsOfType<NPCLobby>().empty());
}

// The bot is placed and equipped while inactive, so its agent first wakes at the given position.
// Build the mesh before calling this, as the agent needs it to stand on.
NPCLobby* hubBot(Engine& engine, Vector3 at) {
    GameObject* g = engine.createObject("Bot");
    g->setActive(false);
    g->transform()->setPosition(at);
    g->addComponent<NavMeshAgent>()->radius = 0.4f;
    g->addComponent<Animator>();
    auto* b = g->addComponent<NPCLobby>();
    g->setActive(true);
    return b;
}

TEST_F(Menus, AHubBotRetargetsWhenItArrivesAndAfterTheIntervalWhenItCannot) {
    floor({0, -0.5f, 0}, {30, 1, 30});
    buildMesh();
    NPCLobby* b = hubBot(*engine, {0, 0, 0});
    b->wanderRange = 3.0f;
    // Far longer than the 20 seconds simulated below, so the interval can't cause a new target
    // there and every change comes from an arrival.
    b->wanderInterval = 100.0f;
    frames(2);
    NavMeshAgent* a = b->agent.get();
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    // Every arrival is followed, in the next bot frame, by a new destination and a fresh timer.
    int arrivals = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        // The remaining distance says nothing useful while a path is still being computed, so
        // pending paths are excluded. The old destination is kept before the next frame, in which
        // the bot must replace it.
        if (!a->pathPending() && a->remainingDistance() < 0.5f) {
            Vector3 old = a->destination();
            frames(1);
            ++arrivals;
            EXPECT_FLOAT_EQ(b->timer, 0.0f);
            EXPECT_NE(a->destination(), old);
        }
    }
    EXPECT_GE(arrivals, 3) << "a bot near its targets never stands still for long";

    // A target too far for the interval: the bot re-targets after 5 seconds.
    b->wanderInterval = 5.0f;
    b->wanderRange = 10.0f;
    a->setDestination({14, 0, 14});
    // Restarted so that the frame counts below measure from here: 240 frames bring the timer to 4
    // seconds, and 61 more pass the 5 second interval, after which it has begun again near 0.
    b->timer = 0.0f;
    frames(60 * 4);
    EXPECT_NEAR(b->timer, 4.0f, 0.05f) << "still on its way, no new target yet";
    frames(61);
    EXPECT_LT(b->timer, 0.1f);
}

TEST_F(Menus, AHubBotJumpsOnceAsItStepsOntoAJumpArea) {
    floor({0, -0.5f, 0}, {30, 1, 8});
    GameObject* pad = floor({6, 0.05f, 0}, {3, 0.1f, 3});
    // The area has to be set before the mesh is built, since it becomes part of the mesh. The pad
    // covers x 4.5 to 7.5, across the straight line from the bot to its destination, and its top
    // is at y 0.1.
    pad->addComponent<NavMeshModifier>()->area = "Jump";
    buildMesh();
    NPCLobby* b = hubBot(*engine, {-8, 0, 0});
    // An area mask holds one bit per area, so the area's index becomes a shift and not the mask
    // value itself.
    EXPECT_EQ(b->jumpAreaMask, 1 << NavMesh::GetAreaFromName("Jump"));
    // With no wander range and a long interval, the bot doesn't pick a distant target of its own
    // that would take it back over the pad and add a second hop.
    b->wanderRange = 0.0f;
    b->wanderInterval = 100.0f;
    frames(2);
    b->agent.get()->setDestination({12, 0, 0});
    float highest = 0.0f;
    int jumps = 0;
    bool wasGrounded = true;
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        highest = std::max(highest, b->transform()->position().y);
        // Counts the change from grounded to airborne, so a hop lasting many frames is one jump.
        if (wasGrounded && !b->isGrounded) ++jumps;
        wasGrounded = b->isGrounded;
    }
    EXPECT_EQ(jumps, 1) << "one hop on the pad, none on plain ground";
    // Walking over the pad raises the bot by about 0.1, so reaching 0.6 takes a real hop.
    EXPECT_GT(highest, 0.6f) << "the hop lifts the bot";
    EXPECT_TRUE(b->isGrounded) << "grounded again a second later";
    EXPECT_NEAR(b->transform()->position().y, 0.0f, 0.2f);
}

TEST_F(Menus, BotLabelNumbersLieBetween10000And100000) {
    // Each bound starts beyond the opposite end of the expected range, so the first draw replaces
    // both.
    int lowest = 1 << 30, highest = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Random::initState(seed);
        for (int i = 0; i < 50; ++i) {
            int n = NPCInfo::RandomNumber();
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
    }
    EXPECT_GE(lowest, 10000);
    EXPECT_LE(highest, 100000);
    // 20,000 draws over about 90,000 values should land among the lowest hundred some 22 times,
    // and likewise among the highest. These two checks thus show that the range is used to its
    // ends, while the two above show that it isn't exceeded.
    EXPECT_LT(lowest, 10100);
    EXPECT_GT(highest, 99900);
}

TEST_F(Menus, ABotLabelTurnsAboutTheVerticalToReadFromTheCamera) {
    GameObject* cam = engine->createObject("Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    GameObject* label = engine->createObject("Info");
    label->setActive(false);
    auto* number = label->addComponent<WorldLabel>();
    auto* second = label->addComponent<WorldLabel>();
    auto* info = label->addComponent<NPCInfo>();
    info->playerNumberText = Handle<WorldLabel>(number);
    info->positionText = Handle<WorldLabel>(second);
    info->AssignPosition = false;
    label->setActive(true);
    frames(1);
    // The numbers have five digits, except for the upper limit 100000, which has six.
    EXPECT_EQ(number->text.size(), number->text == "100000" ? 6u : 5u);
    EXPECT_TRUE(second->text.empty()) << "AssignPosition off";
    struct Case {
        Vector3 camera;
        float heading;
    } cases[] = {{{0, 5, -10}, 0.0f}, {{10, 3, 0}, 270.0f}, {{0, 8, 10}, 180.0f}, {{-10, 0, 0}, 90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        cam->transform()->setPosition(c.camera);
        frames(1);
        Vector3 e = label->transform()->eulerAngles();
        EXPECT_NEAR(std::fmod(e.y + 360.0f, 360.0f), c.heading, 0.1f);
        EXPECT_NEAR(e.x, 0.0f, 0.01f) << "never tilts";
        EXPECT_NEAR(e.z, 0.0f, 0.01f);
    }
    // Straight above: no heading to take, the rotation stays.
    Quaternion before = label->transform()->rotation();
    cam->transform()->setPosition({0, 10, 0});
    frames(1);
    EXPECT_EQ(label->transform()->rotation(), before);
}

TEST_F(Menus, ABotLabelWithoutCameraOrNumberLabelSaysSo) {
    GameObject* label = engine->createObject("Info");
    label->addComponent<NPCInfo>();
    frames(1);
    EXPECT_TRUE(logged("Main Camera not found!"));
    // Both messages are expected from one object, so the missing camera must not keep the missing
    // label from being reported.
    EXPECT_TRUE(logged("Player number text is not assigned on Info"));
}

TEST_F(Menus, APortalGateStandsOnlyWhileItsGameIsMissingFromTheBuild) {
    // The table of this fixture holds build indices 0 to 6.
    struct Case {
        int index;
        bool standing;
    } cases[] = {{3, false}, {6, false}, {7, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        engine->loadEmptyScene("Hub", 1);
        GameObject* gate = engine->createObject("Gate");
        gate->setActive(false);
        engine->createObject("Panel", gate->transform())->addComponent<BoxCollider>();
        gate->addComponent<PortalGate>()->sceneIndex = c.index;
        gate->setActive(true);
        frames(1);
        EXPECT_EQ(gate->activeSelf(), c.standing);
        // The panel is never switched off itself. It drops out of this lookup because its parent
        // gate is inactive, and its collider goes with it.
        EXPECT_EQ(engine->findByPath("Gate/Panel", false) != nullptr, c.standing) << "its solid goes with it";
    }
}

// The hub's opening: the intro camera's object with the controls' re-enabler and the intro guard.
struct IntroRig {
    ThirdPersonInput* input;
    Canvas* controls;
    Animation* sweep;
    GameObject* camera;
};

IntroRig introRig(Engine& engine, bool everyArrival) {
    IntroRig r{};
    r.input = engine.createObject("Player")->addComponent<ThirdPersonInput>();
    r.controls = engine.createObject("Controls")->addComponent<Canvas>();
    r.controls->setEnabled(false);
    GameObject* rig = engine.createObject("Intro");
    // The whole rig stays inactive until the sweep is playing and every handle is set, because the
    // intro decides on activation whether to hold the player or skip. The sweep sits on the parent
    // and the camera below it, so the camera can be switched off while the Animation object stays
    // active.
    rig->setActive(false);
    r.sweep = rig->addComponent<Animation>();
    r.sweep->addClip(AnimationClip::create("Sweep", 3.0f));
    r.camera = engine.createObject("IntroCamera", rig->transform());
    r.camera->addComponent<CamAnioff>()->Controller = Handle<Canvas>(r.controls);
    auto* intro = r.camera->addComponent<HubIntro>();
    intro->intro = Handle<Animation>(r.sweep);
    intro->playerInput = Handle<ThirdPersonInput>(r.input);
    intro->everyArrival = everyArrival;
    r.sweep->play("Sweep");
    rig->setActive(true);
    return r;
}

TEST_F(Menus, TheHubIntroHoldsThePlayerUntilItsCameraSwitchesOffAndPlaysOncePerLaunch) {
    // First arrival: the sweep plays with the player's input and the controls off.
    IntroRig first = introRig(*engine, false);
    frames(2);
    EXPECT_FALSE(first.input->enabled());
    EXPECT_FALSE(first.controls->enabled());
    EXPECT_TRUE(first.sweep->isPlaying("Sweep"));
    // The clip's end switches the camera off: controls and input come back together.
    first.camera->setActive(false);
    EXPECT_TRUE(first.input->enabled());
    EXPECT_TRUE(first.controls->enabled());

    struct Case {
        const char* arrival;
        bool everyArrival;
        bool plays;
    } cases[] = {{"back from a round", false, false}, {"back, with the sweep on every arrival", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arrival);
        engine->loadEmptyScene("Hub", 1);
        IntroRig again = introRig(*engine, c.everyArrival);
        frames(2);
        // When the sweep is skipped, the camera has to end up off as well, since switching it off
        // is what gives back the controls and the input.
        EXPECT_EQ(again.camera->activeSelf(), c.plays);
        EXPECT_EQ(again.sweep->isPlaying("Sweep"), c.plays);
        EXPECT_EQ(again.input->enabled(), !c.plays);
        EXPECT_EQ(again.controls->enabled(), !c.plays) << "a skipped sweep hands over as its end does";
    }
}

}  // namespace
}  // namespace bf
