// The Colored Floor tiles and round manager, on small rounds built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ads/AdsManger1.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/color_floor/NPCController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

using Type = CubeColor::CubeColorType;

// Gives each test an engine with physics and an empty scene 2, then helpers that wire a manager by
// hand. The order matters: build the round, adjust the manager's fields and add the tiles, and
// only then run the first frame, because that frame starts the manager with whatever it has been
// given.
class ColorFloorFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene("ColoredFloor", 2);
    }
    // The ad manager's instance is static and so outlives the engine. It is cleared once the base
    // teardown is done, which lets the next test begin without one.
    void TearDown() override {
        GameEngineFixture::TearDown();
        AdsManger1::Instance.reset();
    }
    // A tile left at Type::Null matches no colour that can be called.
    GameObject* tile(Vector3 pos, Type color) {
        GameObject* t = engine->createObject("Tile");
        t->transform()->setPosition(pos);
        t->addComponent<BoxCollider>();
        t->addComponent<CubeColor>()->color = color;
        return t;
    }
    Text* text(const std::string& name, Transform* parent = nullptr) {
        return engine->createObject(name, parent)->addComponent<Text>();
    }
    Handle<GameObject> panel(const std::string& name) { return Handle<GameObject>(engine->createObject(name)); }
    // A round without bots: player at the origin, finish 40 units ahead.
    ColorFloorGameManager* round() {
        // Nothing runs until the test steps a frame, so a test may still override any field after
        // this returns. Leaving npcPrefabs empty is what makes the manager skip the lobby. Calling
        // it again after a scene load replaces the fixture's pointers with the new scene's
        // objects.
        player = engine->createObject("Player");
        finish = engine->createObject("Finish");
        finish->transform()->setPosition({0, 0, 40});
        GameObject* countdown = engine->createObject("Countdown");
        countdownPanel = Handle<GameObject>(countdown);
        GameObject* go = engine->createObject("GameManager");
        auto* m = go->addComponent<ColorFloorGameManager>();
        m->player = Handle<GameObject>(player);
        m->endPoint = Handle<Transform>(finish->transform());
        // The text sits under the countdown panel, and the manager is handed the text alone. The
        // tests watch the parent to see the whole panel come and go.
        m->TimerStart = Handle<Text>(text("TimerStart", countdown->transform()));
        m->timerText = Handle<Text>(text("Timer"));
        m->colorNameText = Handle<Text>(text("ColorName"));
        m->playerPositionText = Handle<Text>(text("Position"));
        m->colorImage = Handle<Image>(engine->createObject("Swatch")->addComponent<Image>());
        m->gamePlayPanel = panel("GamePlay");
        m->gameOverPanel = panel("GameOver");
        m->winPanel = panel("Win");
        m->Barrier = panel("Barrier");
        m->PlayerCamera = panel("PlayerCamera");
        m->WinCamera = panel("WinCamera");
        m->FailCamera = panel("FailCamera");
        // One swatch per colour, each with its own red value (index 3 gives 0.3), so a tint
        // identifies the list index it came from.
        for (int i = 0; i < 11; ++i) m->colorSprites.push_back(Color(i / 10.0f, 0.5f, 0.5f, 1.0f));
        return m;
    }
    // Runs through the countdown to the first frame of the first colour call.
    void toFirstCall(ColorFloorGameManager* m) {
        while (m->startDelayTimer > 0 || !m->isGameStarted) frames(1);
        // The loop stops on the frame that starts the game. One more frame takes the first 1/60 s
        // off the 5 s call, about 4.98 s, which the timer text shows as "4s".
        frames(1);
    }

    // These belong to the round built last; a scene load in the middle of a test leaves them stale
    // until round() runs again.
    GameObject* player = nullptr;
    GameObject* finish = nullptr;
    Handle<GameObject> countdownPanel;
};

// Other tests cast the numbers 1 to 11 straight to Type, so the value of the last colour is pinned
// here as well as the names.
TEST_F(ColorFloorFixture, ColourNamesMatchTheEnumerationAndAnUnsetTileIsNull) {
    EXPECT_EQ(CubeColor::NameOf(Type::Null), "Null");
    EXPECT_EQ(CubeColor::NameOf(Type::Black), "Black");
    EXPECT_EQ(CubeColor::NameOf(Type::Yellow), "Yellow");
    EXPECT_EQ(static_cast<int>(Type::Yellow), 11);
    GameObject* t = engine->createObject("Tile");
    EXPECT_EQ(t->addComponent<CubeColor>()->ColorName(), "Null");
}

TEST_F(ColorFloorFixture, WithoutBotsTheCountdownRunsThenCallsHideEveryOtherColourForTwoSeconds) {
    ColorFloorGameManager* m = round();
    // A tile with no colour has to vanish on every call, whichever colour is picked.
    GameObject* unset = tile({0, 0, 3}, Type::Null);
    std::vector<GameObject*> tiles{unset};
    // One tile for each colour, which makes twelve with the unset one. Exactly one of them may
    // survive a call.
    for (int c = 1; c <= 11; ++c) tiles.push_back(tile({float(c), 0, 6}, static_cast<Type>(c)));
    frames(1);
    // The lobby is skipped: the first colour is already called, the countdown shows 5.
    EXPECT_FALSE(m->isLobbyActive());
    EXPECT_TRUE(m->isGameActive);
    EXPECT_FALSE(m->targetColor().empty());
    EXPECT_EQ(m->colorNameText.get()->text, m->targetColor());
    EXPECT_EQ(m->TimerStart.get()->text, "Starting in: 5s");
    EXPECT_TRUE(countdownPanel.get()->activeSelf());
    EXPECT_TRUE(m->Barrier.get()->activeSelf());
    EXPECT_EQ(m->cubes.size(), 12u);

    toFirstCall(m);
    EXPECT_EQ(m->TimerStart.get()->text, "Starting in: 0s");
    EXPECT_FALSE(countdownPanel.get()->activeSelf());
    EXPECT_FALSE(m->Barrier.get()->activeSelf());
    EXPECT_TRUE(m->gamePlayPanel.get()->activeSelf());
    EXPECT_EQ(m->timerText.get()->text, "4s");

    const std::string called = m->targetColor();
    while (!m->isWaiting()) frames(1);
    EXPECT_EQ(m->timerText.get()->text, "0s");
    // Checks both directions at once: the called colour stays and everything else goes.
    for (GameObject* t : tiles)
        EXPECT_EQ(t->activeSelf(), t->getComponent<CubeColor>()->ColorName() == called) << t->getComponent<CubeColor>()->ColorName();
    EXPECT_FALSE(unset->activeSelf());

    int waited = 0;
    // The bound of 1000 frames, over 16 seconds of game time, turns a wait that does not end into
    // a failed check rather than a hung test.
    while (m->isWaiting() && waited < 1000) {
        frames(1);
        ++waited;
    }
    // The tolerance allows one frame either way: 119 to 121 frames pass, while 118 (1.967 s) does
    // not.
    EXPECT_NEAR(waited / 60.0, 2.0, 0.02);
    for (GameObject* t : tiles) EXPECT_TRUE(t->activeSelf());
    // The exact comparison holds because the timer has just been reset and no frame has been taken
    // off it yet.
    EXPECT_EQ(m->timer, 5.0f);
}

// A countdown set to nothing (or less) opens the round at once: the barrier goes, the gameplay
// panel and the controls show, and the first call then counts down as usual.
TEST_F(ColorFloorFixture, AZeroOrNegativeCountdownOpensTheRoundAtOnce) {
    for (float delay : {0.0f, -3.0f}) {
        SCOPED_TRACE(delay);
        engine->loadEmptyScene("ColoredFloor", 2);
        ColorFloorGameManager* m = round();
        m->CF2_Panel = panel("Controls");
        // The controls and the gameplay panel start hidden, so finding them active later proves
        // that the manager showed them. The countdown is hidden for the opposite reason: it must
        // not be switched on.
        m->CF2_Panel.get()->setActive(false);
        m->gamePlayPanel.get()->setActive(false);
        countdownPanel.get()->setActive(false);
        m->startDelayTimer = delay;
        tile({0, 0, 3}, Type::Red);
        frames(1);  // before the first frame: the first colour is called
        frames(1);  // the end of the countdown, reached without counting
        EXPECT_TRUE(m->isGameStarted);
        EXPECT_FALSE(m->Barrier.get()->activeSelf());
        EXPECT_TRUE(m->gamePlayPanel.get()->activeSelf());
        EXPECT_TRUE(m->CF2_Panel.get()->activeSelf());
        EXPECT_FALSE(countdownPanel.get()->activeSelf()) << "no countdown is shown";
        EXPECT_EQ(m->startDelayTimer, delay) << "nothing is counted";
        frames(1);
        EXPECT_EQ(m->timerText.get()->text, "4s") << "the first call is under way";
        while (!m->isWaiting()) frames(1);
        EXPECT_EQ(m->timerText.get()->text, "0s");
    }
}

TEST_F(ColorFloorFixture, ASwatchListThatIsTooShortWarnsAndLeavesTheTintAlone) {
    ColorFloorGameManager* m = round();
    // Only list indices 0 to 2 keep a swatch; indices 3 to 10 have none.
    m->colorSprites.resize(3);
    Color before(0.1f, 0.2f, 0.3f, 1.0f);
    m->colorImage.get()->color = before;
    frames(1);
    for (int i = 0; i < 60; ++i) {
        // Cleared on each pass, otherwise a warning from an earlier pick would answer for this
        // one.
        Log::clearEntries();
        m->PickNewColor();
        // A colour's place in the name list is also its place in the swatch list, so index 3 is
        // the first to warn.
        size_t idx = std::find(m->colors.begin(), m->colors.end(), m->targetColor()) - m->colors.begin();
        if (idx >= 3) {
            EXPECT_TRUE(Log::contains("Missing sprite for color: " + m->targetColor()));
            EXPECT_EQ(m->colorImage.get()->color, before);
        } else {
            EXPECT_FALSE(Log::contains("Missing sprite"));
            // Remembers the tint just applied, since a later pick without a swatch has to leave
            // this one in place.
            before = m->colorSprites[idx];
            EXPECT_EQ(m->colorImage.get()->color, before);
        }
    }
}

TEST_F(ColorFloorFixture, CoinsGoOnDistinctTilesAndStayInTheAirWhenTheirTileGoes) {
    // Ten tiles reach the limit of five coins; three tiles allow only three, one on each.
    for (int tiles : {10, 3}) {
        SCOPED_TRACE(tiles);
        engine->loadEmptyScene("ColoredFloor", 2);
        GameObject* coin = engine->createTemplate("Coin" + std::to_string(tiles));
        coin->setTag("Coin");
        ColorFloorGameManager* m = round();
        m->coinPrefab = Handle<GameObject>(coin);
        std::vector<GameObject*> made;
        // Tiles stand 3 units apart along x, so a coin's x tells which tile it was put on.
        for (int i = 0; i < tiles; ++i) made.push_back(tile({float(i) * 3, 0, 6}, Type::Red));
        frames(1);
        ASSERT_EQ(m->spawnedCoins.size(), static_cast<size_t>(std::min(tiles, 5)));
        std::set<float> xs;
        for (const auto& h : m->spawnedCoins) {
            GameObject* c = h.get();
            ASSERT_TRUE(c);
            // Having no parent is what keeps a coin active when its tile is switched off below.
            EXPECT_EQ(c->transform()->parent(), nullptr);
            Vector3 p = c->transform()->position();
            EXPECT_NEAR(p.y, 0.3f, 1e-5f);
            EXPECT_NEAR(p.z, 6.0f, 1e-5f);
            EXPECT_NEAR(c->transform()->localScale().y, 0.4f, 1e-5f);
            xs.insert(p.x);
        }
        // Two coins on the same tile would share an x and collapse into one entry of the set.
        EXPECT_EQ(xs.size(), m->spawnedCoins.size());
        for (GameObject* t : made) t->setActive(false);
        for (const auto& h : m->spawnedCoins) EXPECT_TRUE(h.get()->activeInHierarchy());
    }
}

// Falling and reaching the finish close together: the first end screen to run decides.
TEST_F(ColorFloorFixture, TheFirstScheduledEndScreenDecidesTheOutcome) {
    for (bool fallFirst : {true, false}) {
        SCOPED_TRACE(fallFirst);
        engine->loadEmptyScene("ColoredFloor", 2);
        ColorFloorGameManager* m = round();
        tile({0, 0, 3}, Type::Red);
        // With red as the only colour, the single tile is the called one throughout and the calls
        // do not disturb the outcome.
        m->colors = {"Red"};
        frames(1);
        toFirstCall(m);
        // The fail screen is due 3 s from here and the win screen 4 s after the next frame, so the
        // fail screen runs first.
        if (fallFirst) m->TriggerGameOver();
        player->transform()->setPosition({0, 0, 35});  // within 10 of the finish: win screen in 4 s
        frames(1);
        EXPECT_TRUE(m->WinCamera.get()->activeSelf());
        // Leaving the finish again does not cancel the win screen that is already scheduled.
        player->transform()->setPosition({0, 0, 0});
        if (!fallFirst) {
            frames(60);  // the fail screen would come 3 s after this, later than the win screen
            m->TriggerGameOver();
        }
        // Five seconds outlast both delays, so the later screen has had its chance to run and must
        // have changed nothing.
        frames(60 * 5);
        EXPECT_FALSE(m->isGameActive);
        EXPECT_EQ(m->gameOverPanel.get()->activeSelf(), fallFirst);
        EXPECT_EQ(m->winPanel.get()->activeSelf(), !fallFirst);
        EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
    }
}

TEST_F(ColorFloorFixture, BotsGetAReachableTileOfTheCalledColourAheadOrTheFinish) {
    ColorFloorGameManager* m = round();
    // With one name in the list, the called colour is certain to be blue.
    m->colors = {"Blue"};
    // Bot A will stand at z = 5: this tile lies behind it, the blue one at 12 ahead, and the red
    // one at 8 is nearer but the wrong colour.
    GameObject* behind = tile({0, 0, 2}, Type::Blue);
    GameObject* ahead = tile({0, 0, 12}, Type::Blue);
    tile({0, 0, 8}, Type::Red);
    frames(1);
    GameObject* a = engine->createObject("BotA");
    a->transform()->setPosition({0, 0, 5});
    GameObject* b = engine->createObject("BotB");
    b->transform()->setPosition({0, 0, 20});  // past every blue tile
    auto* botA = a->addComponent<NPCController>();
    auto* botB = b->addComponent<NPCController>();
    // The round has no bot prefabs, so the list is filled by hand.
    m->npcs = {Handle<NPCController>(botA), Handle<NPCController>(botB)};
    m->AssignTargetCubesToNPCs();
    EXPECT_EQ(botA->targetCube.get(), ahead);
    EXPECT_FALSE(botA->isTargetingEndPoint);
    EXPECT_NE(botA->targetCube.get(), behind);
    EXPECT_EQ(botB->targetCube.get(), nullptr);
    EXPECT_TRUE(botB->isTargetingEndPoint);
    EXPECT_EQ(botB->targetPosition, finish->transform()->position());

    // Both count in the ranking; a destroyed bot is dropped and no longer counted.
    m->UpdatePlayerPosition();
    // The player at z = 0 is furthest from the finish at 40, behind the bots at 5 and 20, hence
    // third of three.
    EXPECT_EQ(m->playerPositionText.get()->text, "3/3");
    engine->destroy(a);
    // The frame lets the destruction take effect, so the handle is empty when the targets are next
    // assigned.
    frames(1);
    m->AssignTargetCubesToNPCs();
    EXPECT_EQ(m->npcs.size(), 1u);
    m->UpdatePlayerPosition();
    EXPECT_EQ(m->playerPositionText.get()->text, "2/2");
}

// No navigation mesh: every join fails, is retried each interval, and the lobby goes on; a fall
// during the lobby switches the camera but shows no fail screen.
TEST_F(ColorFloorFixture, ALobbyWhoseBotsCannotBePlacedKeepsRetryingAndAFallThereEndsNothing) {
    ColorFloorGameManager* m = round();
    // A single prefab is enough to make the manager open the lobby instead of going straight to
    // the countdown.
    m->npcPrefabs = {Handle<GameObject>(engine->createTemplate("Bot"))};
    m->lobbyPanel = panel("Lobby");
    m->npcCounterText = Handle<Text>(text("Counter"));
    frames(1);
    EXPECT_TRUE(m->isLobbyActive());
    EXPECT_FALSE(m->isGameActive);
    EXPECT_TRUE(m->lobbyPanel.get()->activeSelf());
    EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
    EXPECT_EQ(m->npcCounterText.get()->text, "Players Joined: 0/20");
    EXPECT_EQ(m->playerPositionText.get()->text, "1/1");
    EXPECT_TRUE(Log::contains("Could not find a NavMesh position for an NPC near ("));
    m->TriggerGameOver();
    // Four seconds pass the 3 s delay of the fail screen, so its absence afterwards is not just a
    // matter of timing.
    frames(60 * 4);
    EXPECT_TRUE(m->FailCamera.get()->activeSelf());
    EXPECT_FALSE(m->PlayerCamera.get()->activeSelf());
    EXPECT_FALSE(m->gameOverPanel.get()->activeSelf());
    EXPECT_TRUE(m->isLobbyActive());
    EXPECT_EQ(m->npcCount, 0);
    // No colour is called while the lobby is still open.
    EXPECT_TRUE(m->targetColor().empty());
}

TEST_F(ColorFloorFixture, SkipLevelWithoutAnAdManagerOnlyWarns) {
    ColorFloorGameManager* m = round();
    frames(1);
    m->SkipLevel();
    EXPECT_TRUE(Log::contains("cannot show rewarded video"));
}

// A Rain From Blocks block of height 1 gliding onto a plain object of height 1 at y = 0 rests on its top.
TEST_F(ColorFloorFixture, ALandingBlockGlidesToRestOnTopOfItsTargetWithOneMarker) {
    GameObject* marker = engine->createTemplate("Marker");
    GameObject* ground = engine->createObject("Ground");
    ground->addComponent<BoxCollider>();
    GameObject* b = engine->createObject("Block");
    b->setTag("Fail");
    // Starts off to the side as well as above, so the glide has to correct x and z along with the
    // height.
    b->transform()->setPosition({3, 10, 1});
    // Without gravity, physics does not pull the block down while its own glide moves it.
    b->addComponent<Rigidbody>()->useGravity = false;
    b->addComponent<BoxCollider>();
    auto* block = b->addComponent<CubeColor>();
    block->spritePrefab = Handle<GameObject>(marker);
    block->SetBlockFallingMode(true);
    frames(3);
    EXPECT_GT(block->fallingTime, 0.0f);
    block->LandOn({0, 0, 0}, 1.0f, ground);
    GameObject* first = block->spawnedSprite.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform()->parent(), ground->transform());
    // The marker begins at under a fifth of its full size and grows from there.
    EXPECT_LT(first->transform()->localScale().x, CubeColor::spriteEndScale.x * 0.2f);
    frames(10);
    // A repeated landing call during the glide must keep the marker already there rather than
    // spawn a second.
    block->LandOn({0, 0, 0}, 1.0f, ground);
    EXPECT_EQ(block->spawnedSprite.get(), first);
    // Together with the 10 frames before the second call this makes 31, just past the 30 that 0.5
    // s takes, so the second call did not restart the growth.
    frames(21);  // the growth (0.5 s) is over, the glides are not
    EXPECT_EQ(first->transform()->localScale(), CubeColor::spriteEndScale);
    frames(60);
    // The ground's top is at 0.5 and half the block's height is 0.5, which puts its centre at y =
    // 1. The comparison is exact, so the glide has to end on the target itself.
    EXPECT_EQ(b->transform()->position(), Vector3(0, 1, 0));
    EXPECT_EQ(block->TargetLandingCube, Vector3(0, 1, 0));
    EXPECT_TRUE(b->getComponent<Rigidbody>()->kinematic());
    // Once at rest the block loses its "Fail" tag, becomes static and kinematic, switches its own
    // component off and gives up its marker.
    EXPECT_EQ(b->tag(), "Untagged");
    EXPECT_TRUE(b->isStatic());
    EXPECT_FALSE(block->enabled());
    EXPECT_FALSE(block->spawnedSprite.get());
}

}  // namespace bf
