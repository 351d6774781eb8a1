// The Rain From Blocks round manager, bots, coins and line-up, on small rounds built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "minigames/rain_from_blocks/LifeLostFlash.h"
#include "minigames/rain_from_blocks/NPCNavigation.h"
#include "minigames/rain_from_blocks/NPCSpawner.h"
#include "minigames/rain_from_blocks/RainCoin.h"
#include "minigames/rain_from_blocks/RainFromBlocksAutopilot.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StandardAnimations.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/Text.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

namespace {
// Counts entries whose whole text equals the argument, so a test can tell a message logged once
// from one repeated on each frame.
int logCount(const std::string& text) {
    int n = 0;
    for (const LogEntry& e : Log::entries()) n += e.text == text ? 1 : 0;
    return n;
}
}  // namespace

// Each test gets a fresh engine with physics and an empty scene, builds its objects in code, then
// advances time with frames(). One frame is 1/60 s, which is why the expected timings below are
// written as frame counts.
class RainFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene("RainFromBlocks", 3);
    }
    // The two Instance handles are static and outlive the fixture. They are cleared after the base
    // teardown so the next test does not start with a manager registered by this one.
    void TearDown() override {
        GameEngineFixture::TearDown();
        GameManagerRainingBlocks::Instance.reset();
        AdsManger1::Instance.reset();
    }
    Text* text(const std::string& name, Transform* parent = nullptr) {
        return engine->createObject(name, parent)->addComponent<Text>();
    }
    Handle<GameObject> panel(const std::string& name) { return Handle<GameObject>(engine->createObject(name)); }
    // A floor cube (a column of the arena): a plain collider whose scale is its size.
    GameObject* column(const Vector3& pos, const Vector3& size, const std::string& name = "Column") {
        GameObject* c = engine->createObject(name);
        c->transform()->setPosition(pos);
        // Position is the centre of the box, so the top lies half the height above it: a column at
        // y -1 with height 2 has its top at 0. The landing and shove heights below rely on this.
        c->transform()->setLocalScale(size);
        c->addComponent<BoxCollider>();
        return c;
    }
    // The template carries nothing but a collider. The Rigidbody, the CubeColor and the "Fail" tag
    // that tests find on a spawned block are therefore put there by SpawnBlock.
    GameObject* blockTemplate() {
        GameObject* t = engine->createTemplate("Block");
        t->addComponent<BoxCollider>();
        return t;
    }
    // A round without bots or coins, the player a kinematic capsule 2 units tall.
    GameManagerRainingBlocks* round() {
        player = engine->createObject("Player");
        player->setTag("Player");
        auto* rb = player->addComponent<Rigidbody>();
        // A kinematic body is not pulled down by gravity, so the player stays where a test puts it
        // even with no floor underneath.
        rb->isKinematic = true;
        player->addComponent<CapsuleCollider>();
        handler = player->addComponent<PlayerCollisionHandler>();
        GameObject* countdown = engine->createObject("Countdown");
        countdownPanel = Handle<GameObject>(countdown);
        GameObject* go = engine->createObject("GameManager");
        auto* m = go->addComponent<GameManagerRainingBlocks>();
        m->player = Handle<GameObject>(player);
        // The manager is handed just the text, while the tests watch its parent object: at the end
        // of the countdown it is that parent which must be switched off.
        m->StartTimer = Handle<Text>(text("StartTimer", countdown->transform()));
        m->npcCounterText = Handle<Text>(text("NpcCounter"));
        m->npcCounterInGame = Handle<Text>(text("Alive"));
        m->coinText = Handle<Text>(text("CoinText"));
        m->gamePlayPanel = panel("GamePlay");
        m->gameOverPanel = panel("GameOver");
        m->lobbyPanel = panel("Lobby");
        m->gameWinPanel = panel("Win");
        m->PlayerCam = panel("PlayerCam");
        m->WinCam = panel("WinCam");
        // Exactly three hearts, because the manager reports any other number as a missing setting.
        for (int i = 0; i < 3; ++i) m->heartImages.emplace_back(engine->createObject("Heart")->addComponent<Image>());
        m->fullHeartSprite = {"Heart", SpriteLibrary::find("Heart")};
        m->dullHeartSprite = {"HeartEmpty", SpriteLibrary::find("HeartEmpty")};
        // Keeps random coins out of the round. The coin test raises this to 1 before its first
        // frame.
        m->coinSpawnChance = 0.0f;
        // No frame has run yet, so the caller can still fill in columns, block templates and bots
        // before the manager sees its first frame.
        return m;
    }

    // Set by round(). These raw pointers are not cleared when the player is destroyed, so after a
    // lost round the player must be checked through the manager's own handle.
    GameObject* player = nullptr;
    PlayerCollisionHandler* handler = nullptr;
    Handle<GameObject> countdownPanel;
};

// Without bot templates the lobby is skipped and, with nobody to crush, the player wins the moment
// the countdown is over.
TEST_F(RainFixture, WithoutBotsTheCountdownRunsAndThePlayerWinsAtOnce) {
    GameManagerRainingBlocks* m = round();
    m->existingBlocks = {Handle<GameObject>(column({0, 0, 0}, {10, 1, 10}))};
    m->blockPrefabs = {Handle<GameObject>(blockTemplate())};
    frames(1);
    EXPECT_FALSE(m->isLobbyActive);
    EXPECT_TRUE(m->isGameActive);
    EXPECT_FALSE(m->lobbyPanel.get()->activeSelf());
    EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
    EXPECT_TRUE(countdownPanel.get()->activeSelf()) << "the countdown panel keeps the visibility the scene gave it";
    // After one frame 5 - 1/60 = 4.98 s remain, and the label still shows 5, so the seconds are
    // rounded up.
    EXPECT_EQ(m->StartTimer.get()->text, "Starting in: 5s");
    // The total of 21 is the 20 bots of the "NPCs: n/20" label plus the player, who is also the
    // one counted as alive here.
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 1/21");
    EXPECT_TRUE(Log::contains("No NPC prefabs assigned"));
    EXPECT_TRUE(Log::contains("NavMesh Surface not assigned!"));
    EXPECT_FALSE(Log::contains("Existing Blocks not assigned!"));
    // 5 s of countdown: 300 frames of 1/60 s; the one that reaches 0 hides the panel.
    frames(298);
    EXPECT_TRUE(countdownPanel.get()->activeSelf());
    // This is frame 299, with 1/60 s left, which rounds up to 1; the label does not show 0 while
    // the panel is still visible.
    EXPECT_EQ(m->StartTimer.get()->text, "Starting in: 1s");
    frames(1);
    EXPECT_FALSE(countdownPanel.get()->activeSelf());
    // An exact comparison: the timer must end at 0 itself, not at a small leftover from 300
    // subtractions.
    EXPECT_EQ(m->startDelayTimer, 0.0f);
    EXPECT_TRUE(Log::contains("Game started!"));
    // The frame that ends the countdown does not yet look for a win; that happens one frame later.
    EXPECT_FALSE(m->isWon());
    frames(1);
    EXPECT_TRUE(m->isWon());
    EXPECT_FALSE(m->isGameActive);
    EXPECT_TRUE(m->gameWinPanel.get()->activeSelf());
    EXPECT_TRUE(m->WinCam.get()->activeSelf());
    EXPECT_FALSE(m->PlayerCam.get()->activeSelf());
    // The win writes its own form of the counter, which lasts for this one frame before the
    // regular text replaces it.
    EXPECT_EQ(m->npcCounterInGame.get()->text, "01/21");
    frames(1);
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 1/21") << "the every-frame counter still runs after the win";
    EXPECT_TRUE(Log::contains("Game Won! All NPCs destroyed, player alive!"));
    EXPECT_TRUE(m->cubes.empty()) << "no block before the win";
    // A block still falling after the win hits nobody: the round stays won.
    for (int i = 0; i < 3; ++i) m->TriggerGameOver(player, engine->createObject("LateBlock"));
    EXPECT_EQ(m->lives, 3);
    EXPECT_FALSE(m->isLost());
    EXPECT_FALSE(m->gameOverPanel.get()->activeSelf());
}

// A manager with nothing assigned must report the gaps and keep running. Three frames are run so
// that a message logged per frame would be counted three times and fail the check for one.
TEST_F(RainFixture, MissingSettingsAreEachReportedOnce) {
    GameObject* go = engine->createObject("GameManager");
    go->addComponent<GameManagerRainingBlocks>();
    frames(3);
    for (const char* msg : {"Existing Blocks not assigned!", "Game Over Panel not assigned!", "Game Play Panel not assigned!",
                            "Lobby Panel not assigned!", "Game Win Panel not assigned!", "NPC Counter Text not assigned!",
                            "Coin Text not assigned!", "Restart Button not assigned!", "Start New Game Button not assigned!",
                            "Exactly 3 heart images must be assigned!", "Full Heart Sprite not assigned!",
                            "Dull Heart Sprite not assigned!"}) {
        SCOPED_TRACE(msg);
        EXPECT_EQ(logCount(msg), 1);
    }
    GameObject* second = engine->createObject("Second");
    // Instance already points at the first manager, so this one has to remove itself and leave
    // Instance unchanged.
    second->addComponent<GameManagerRainingBlocks>();
    frames(1);
    EXPECT_EQ(GameManagerRainingBlocks::Instance.get()->gameObject(), go) << "a second manager removes itself";
    EXPECT_FALSE(Handle<GameObject>(second).get());
}

// The interval falls linearly from 3 s to 0.5 s over 60 s of play, then stays.
TEST_F(RainFixture, TheBlockIntervalFallsOverTheFirstMinuteOfPlay) {
    GameManagerRainingBlocks* m = round();
    struct Case {
        float t, interval;
    };
    // The interval is 3 - 2.5 * t / 60: at 30 s that is 3 - 1.25 = 1.75, and at 12 s it is 3 - 0.5
    // = 2.5. The case at 90 s checks the clamp, since the bare formula would give -0.75.
    for (Case c : {Case{0, 3.0f}, Case{30, 1.75f}, Case{60, 0.5f}, Case{90, 0.5f}, Case{12, 3.0f - 2.5f * 0.2f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(m->spawnIntervalAt(c.t), c.interval, 1e-5f);
    }
}

// A block is made two scale units smaller than the column top, falls tagged "Fail", glides onto
// the top, and the next block on that column lands on the first one.
TEST_F(RainFixture, BlocksShrinkByTwoAndStackOnTheTopOfTheirColumn) {
    GameManagerRainingBlocks* m = round();
    GameObject* arena = engine->createObject("Arena");
    GameObject* floor = column({0, -3, 0}, {6, 6, 6});
    // The column is given a parent so the test can see that a spawned block joins the column's
    // parent and not the column itself, whose scale would otherwise distort it.
    floor->transform()->setParent(arena->transform(), true);
    m->existingBlocks = {Handle<GameObject>(floor)};
    m->blockPrefabs = {Handle<GameObject>(blockTemplate())};
    frames(1);
    m->SpawnBlock();
    ASSERT_EQ(m->cubes.size(), 1u);
    GameObject* b = m->cubes[0].get();
    EXPECT_EQ(b->transform()->parent(), arena->transform());
    // Two units come off each axis: 6 - 2 = 4. The block starts at y -3 + 10 = 7 and glides 5
    // units down to y 2 in one second, so a single frame moves it 5/60.
    EXPECT_EQ(b->transform()->localScale(), Vector3(4, 4, 4));
    // Created 10 above the floor cube's centre; the glide has taken its first step at once.
    EXPECT_NEAR(b->transform()->position().y, 7.0f - 5.0f / 60.0f, 1e-4f);
    EXPECT_EQ(b->tag(), "Fail");
    ASSERT_TRUE(b->getComponent<Rigidbody>());
    EXPECT_FALSE(b->getComponent<Rigidbody>()->kinematic());
    ASSERT_TRUE(b->getComponent<CubeColor>());
    EXPECT_TRUE(b->getComponent<CubeColor>()->isBlockFallingMode);
    // The new block takes the column's slot in existingBlocks. This is how a stack grows: the next
    // spawn takes its size and landing height from whatever is in that slot.
    EXPECT_EQ(m->existingBlocks[0].get(), b);
    // On top of the floor cube: its top at 0, half the block's height 2 above.
    EXPECT_EQ(b->getComponent<CubeColor>()->TargetLandingCube, Vector3(0, 2, 0));
    // The glide needs 60 steps; the two extra frames leave room for rounding and for the landing
    // to be handled.
    frames(62);
    EXPECT_EQ(b->transform()->position(), Vector3(0, 2, 0));
    // Losing the "Fail" tag on landing is what turns the block from a hazard into floor, and
    // becoming kinematic keeps it in place under the next one.
    EXPECT_EQ(b->tag(), "Untagged");
    EXPECT_TRUE(b->getComponent<Rigidbody>()->kinematic());
    EXPECT_EQ(m->CounterCubes, 1);

    m->SpawnBlock();
    ASSERT_EQ(m->cubes.size(), 2u);
    GameObject* b2 = m->cubes[1].get();
    EXPECT_EQ(b2->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(b2->transform()->position().y, 12.0f - 7.0f / 60.0f, 1e-4f) << "10 above the first block";
    // The first block's top is at 2 + 2 = 4, and half of the new height 2 is added, giving 5. The
    // fall from 2 + 10 = 12 is thus 7 units, hence the step of 7/60 above.
    EXPECT_EQ(b2->getComponent<CubeColor>()->TargetLandingCube, Vector3(0, 5, 0));
    frames(62);
    EXPECT_EQ(m->CounterCubes, 2);

    // A top scaled to 2 gives a block of zero size; the spawn still happens.
    m->SpawnBlock();
    ASSERT_EQ(m->cubes.size(), 3u);
    EXPECT_EQ(m->cubes[2].get()->transform()->localScale(), Vector3(0, 0, 0));
    frames(62);
    // Even a block without size becomes the new column top.
    EXPECT_EQ(m->existingBlocks[0].get(), m->cubes[2].get());

    // An inactive column top is skipped without a message.
    m->cubes[2].get()->setActive(false);
    m->SpawnBlock();
    EXPECT_EQ(m->cubes.size(), 3u);
}

// The first block comes 3 s after the countdown (no rain while the switch is off).
TEST_F(RainFixture, TheFirstBlockFallsThreeSecondsIntoPlayAndRainingModeIsSwitchedOn) {
    GameManagerRainingBlocks* m = round();
    m->existingBlocks = {Handle<GameObject>(column({0, -0.5f, 0}, {10, 1, 10}))};
    m->blockPrefabs = {Handle<GameObject>(blockTemplate())};
    // A bot in the list keeps the round from being won at once.
    m->npcs.emplace_back(engine->createObject("Bot"));
    // The list and the count are separate fields, so a test that adds bots by hand has to keep
    // them in step.
    m->npcCount = 1;
    frames(300);
    EXPECT_EQ(m->startDelayTimer, 0.0f);
    EXPECT_FALSE(handler->isRainingMode);
    // 179 frames are 2.98 s of play. Raining mode is on before the first block exists.
    frames(179);
    EXPECT_TRUE(handler->isRainingMode);
    EXPECT_TRUE(m->cubes.empty());
    // The 3 s mark falls on frame 180 of play; one more frame absorbs rounding in the summed frame
    // times.
    frames(2);
    EXPECT_EQ(m->cubes.size(), 1u);
    // After a spawn the timer restarts from the interval for the current play time, about 3 - 2.5
    // * 3 / 60 = 2.875 s. The tolerance covers one frame of 1/60 s.
    EXPECT_NEAR(m->spawnTimer, m->spawnIntervalAt(m->gameTime), 0.02f);
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 2/21");

    m->spawnBlocks = false;
    // Ten seconds is longer than the longest interval, so a block would certainly have been due if
    // the switch were ignored.
    frames(600);
    EXPECT_EQ(m->cubes.size(), 1u);
}

// Two hits cost a life each and shove the player; the third ends the round.
TEST_F(RainFixture, ThreeHitsLoseTheRoundAndTheHeartsFollowTheLives) {
    GameManagerRainingBlocks* m = round();
    m->npcs.emplace_back(engine->createObject("Bot"));
    m->npcCount = 1;
    frames(1);
    // Reads the hearts from left to right as one letter each, F for full and D for any other
    // sprite, so that both the number and the order can be compared.
    auto sprites = [&] {
        std::string s;
        for (const auto& h : m->heartImages) s += h.get()->spriteName() == "Heart" ? "F" : "D";
        return s;
    };
    EXPECT_EQ(sprites(), "FFF");
    GameObject* block = engine->createObject("Block");
    m->isFallingMode = false;
    m->TriggerGameOver(player, block);
    EXPECT_EQ(m->lives, 3) << "ignored while not in falling mode";
    m->isFallingMode = true;
    m->TriggerGameOver(player, block);
    EXPECT_EQ(m->lives, 2);
    // Hearts go dull from the end of the list, so the full ones stay together at the front.
    EXPECT_EQ(sprites(), "FFD");
    EXPECT_TRUE(Log::contains("Player hit, lives remaining: 2"));
    m->TriggerGameOver(player, block);
    EXPECT_EQ(sprites(), "FDD");
    EXPECT_FALSE(m->gameOverPanel.get()->activeSelf());
    m->TriggerGameOver(player, block);
    EXPECT_EQ(m->lives, 0);
    EXPECT_EQ(sprites(), "DDD");
    EXPECT_TRUE(m->isLost());
    EXPECT_TRUE(m->gameOverPanel.get()->activeSelf());
    EXPECT_FALSE(m->gamePlayPanel.get()->activeSelf());
    EXPECT_TRUE(m->WinCam.get()->activeSelf());
    EXPECT_FALSE(m->PlayerCam.get()->activeSelf());
    EXPECT_TRUE(Log::contains("Player destroyed, no lives remaining"));
    EXPECT_TRUE(Log::contains("Game Over! GameOverPanel activated"));
    // Called before the next frame, while the player object has not yet been removed, so that the
    // lost state itself is what turns the hit away.
    m->TriggerGameOver(player, block);
    EXPECT_EQ(m->lives, 0) << "a lost round takes no further hits";
    frames(1);
    EXPECT_FALSE(m->player.get()) << "the player is gone";
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 1/21") << "the bots are left, the player is not counted";
}

// Each lost life lights the red screen flash, which fades out again.
TEST_F(RainFixture, ALostLifeFlashesTheScreenRed) {
    GameManagerRainingBlocks* m = round();
    m->npcs.emplace_back(engine->createObject("Bot"));
    m->npcCount = 1;
    GameObject* go = engine->createObject("HitFlash");
    auto* img = go->addComponent<Image>();
    // Nothing here links the flash to the manager; it has to notice the lost life by itself while
    // frames run.
    auto* flash = go->addComponent<LifeLostFlash>();
    frames(2);
    EXPECT_EQ(img->color.a, 0.0f);
    m->TriggerGameOver(player, engine->createObject("Block"));
    frames(1);
    EXPECT_GT(img->color.a, 0.4f);
    // 19 frames after the hit, about 0.32 s, the flash must be fading but still visible. After 49
    // frames, about 0.82 s, its alpha must be exactly 0.
    frames(18);
    EXPECT_GT(flash->alpha(), 0.0f);
    EXPECT_LT(flash->alpha(), 0.3f);
    frames(30);
    EXPECT_EQ(img->color.a, 0.0f);
}

// The shove: onto a neighbouring column that has nothing stacked above it, standing on its top.
TEST_F(RainFixture, AHitShovesThePlayerOntoAFreeNeighbourOnly) {
    GameManagerRainingBlocks* m = round();
    // A row of three columns 4 wide; the block (3 wide) lands on the middle one. The left
    // neighbour has a block on it, so only the right one is free.
    column({0, -1, 0}, {4, 2, 4}, "Middle");
    // Columns 4 wide at x -4, 0 and 4 touch: the middle one spans -2 to 2 and the right one 2 to
    // 6. The shove distance is the block's width 3, so the candidate points at x -3 and 3 lie over
    // the neighbours. The stack on the left spans -5.5 to -2.5 and so covers x -3.
    column({-4, -1, 0}, {4, 2, 4}, "Left");
    GameObject* right = column({4, -1, 0}, {4, 2, 4}, "Right");
    column({-4, 1, 0}, {3, 2, 3}, "LeftStack");
    // In front and behind, the sides reach into the middle column's own edge: blocked from above too.
    column({0, 1, -4}, {3, 2, 3}, "BackStack");
    column({0, 1, 4}, {3, 2, 3}, "FrontStack");
    EXPECT_EQ(right->tag(), "Untagged");
    frames(1);
    player->transform()->setPosition({0, 1, 0});
    GameObject* block = engine->createObject("Block");
    block->transform()->setLocalScale({3, 2, 3});
    block->addComponent<BoxCollider>();
    auto* c = block->addComponent<CubeColor>();
    c->hasLanded = true;
    c->TargetLandingCube = Vector3(0, 1, 0);
    // The block hangs just over the player's head: its underside is at 3.2 - 1 = 2.2, and the
    // capsule centred at y 1 reaches up to 2.
    block->transform()->setPosition({0, 3.2f, 0});
    frames(1);
    // Called directly and not through TriggerGameOver, so the move is tested without a lost life.
    m->MovePlayerToAdjacentCubeSide(player, block);
    const Vector3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 3.0f, 1e-4f) << "the block's position plus its width";
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    // The right column's top is at -1 + 1 = 0, and the player's centre stands half its height of 2
    // above that.
    EXPECT_NEAR(p.y, 1.0f, 1e-3f) << "standing on the right column's top";
    EXPECT_TRUE(Log::contains("Player moved to adjacent cube at (3.00, 1.00, 0.00)"));

    // Walled in: every side has something above it.
    Log::clearEntries();
    // This stack spans x 2.5 to 5.5, so it covers the point at x 3 and closes the last free side.
    // The player must then stay put.
    column({4, 1, 0}, {3, 2, 3}, "RightStack");
    player->transform()->setPosition({0, 1, 0});
    frames(1);
    m->MovePlayerToAdjacentCubeSide(player, block);
    EXPECT_TRUE(Log::contains("No valid adjacent cube sides without stacked cubes above to move player to!"));
    EXPECT_EQ(player->transform()->position(), Vector3(0, 1, 0));
}

// The overlap rule of the player's contact handler in raining mode.
TEST_F(RainFixture, OnlyABlockThatOverlapsThePlayerEnoughCostsALife) {
    GameManagerRainingBlocks* m = round();
    m->npcs.emplace_back(engine->createObject("Bot"));
    m->npcCount = 1;
    // Switched on by hand, since this test does not wait for the countdown to end.
    handler->isRainingMode = true;
    frames(1);
    player->transform()->setPosition({0, 1, 0});  // capsule box: x -0.5..0.5, y 0..2
    struct Case {
        const char* name;
        Vector3 pos;
        bool costs;
    };
    // Block 1x1x1: x overlap 0.1 of 1 and y overlap 0.2 of 2 is too slight; 0.25 in x is enough.
    for (Case c : {Case{"slight", {0.9f, 2.3f, 0}, false}, Case{"wide", {0.75f, 2.3f, 0}, true},
                   Case{"deep", {0.9f, 1.3f, 0}, true}}) {
        // In "slight" the block spans x 0.4 to 1.4 and y 1.8 to 2.8, leaving 10 % in both axes.
        // "wide" starts at x 0.25 for 25 %, and "deep" covers y 0.8 to 1.8, 1 of 2 units, for 50
        // %. One sufficient axis out of X and Y is enough, but Z is at 100 % in all three cases
        // and does not cost a life by itself.
        SCOPED_TRACE(c.name);
        device.setReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        GameObject* block = engine->createObject("Block");
        block->setTag("Fail");
        block->transform()->setPosition(c.pos);
        auto* col = block->addComponent<BoxCollider>();
        // Lives carry over between the cases. Two of the three cost one, so the round is not lost
        // and the player survives the loop.
        const int before = m->lives;
        // The contact is built by hand and passed straight to the handler, so the result depends
        // on the overlap rule and not on whether physics would report a touch.
        Collision hit;
        hit.gameObject = Handle<GameObject>(block);
        hit.collider = Handle<Collider>(col);
        handler->onCollisionEnter(hit);
        EXPECT_EQ(m->lives, c.costs ? before - 1 : before);
        // A block that has cost a life loses its tag, while one that merely grazed the player
        // keeps it and remains a hazard.
        EXPECT_EQ(block->tag(), c.costs ? "Untagged" : "Fail");
        // Moved far away before the frame runs so it cannot touch the player again, and the player
        // is put back in case the hit shoved it.
        block->transform()->setPosition({100, 100, 100});
        engine->destroy(block);
        player->transform()->setPosition({0, 1, 0});
        frames(1);
    }
    EXPECT_TRUE(Log::contains("Overlap % -> Y:10.0 | X:10.0 | Z:100.0"));
    EXPECT_TRUE(Log::contains("Fail_Rain_From_Blocks")) << "every touch sends the fail event";
}

// Start-up coins are ghosts until the countdown ends; coins spawned later are made opaque.
TEST_F(RainFixture, CoinsAreGhostsUntilPlayAndSitOnTheirBlocks) {
    GameManagerRainingBlocks* m = round();
    GameObject* coin = engine->createTemplate("Coin");
    coin->setTag("Coin");
    coin->addComponent<BoxCollider>()->isTrigger = true;
    coin->addComponent<MeshRenderer>()->setSharedMaterial({"CoinGold", std::make_shared<Material>("CoinGold")});
    m->coinPrefab = Handle<GameObject>(coin);
    // A chance of 1 gives the starting column and each spawned block a coin, which makes the
    // counts below predictable.
    m->coinSpawnChance = 1.0f;
    GameObject* col = column({0, -0.5f, 0}, {10, 1, 10});
    m->existingBlocks = {Handle<GameObject>(col)};
    m->blockPrefabs = {Handle<GameObject>(blockTemplate())};
    m->npcs.emplace_back(engine->createObject("Bot"));
    m->npcCount = 1;
    frames(1);
    ASSERT_EQ(m->Coins.size(), 1u);
    GameObject* c = m->Coins[0].get();
    EXPECT_TRUE(col->isStatic());
    EXPECT_EQ(c->transform()->parent(), col->transform());
    // These are values local to the column, so the column's scale still applies: across its width
    // of 10, a local 0.02 is 0.2 in the world.
    EXPECT_EQ(c->transform()->localPosition(), Vector3(0, 0.025f, 0));
    EXPECT_EQ(c->transform()->localScale(), Vector3(0.02f, 0.02f, 0.02f));
    Material* mat = c->getComponent<MeshRenderer>()->material();
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->getInt("_SrcBlend"), 5);
    EXPECT_EQ(mat->getInt("_DstBlend"), 10);
    EXPECT_EQ(mat->getInt("_ZWrite"), 0);
    EXPECT_EQ(mat->renderQueue(), 3000);
    EXPECT_FLOAT_EQ(mat->color().a, 0.7f);
    // With its collider off the ghost coin takes part in no contacts, so it cannot be collected
    // during the countdown.
    EXPECT_FALSE(c->getComponent<Collider>()->enabled());
    frames(300);
    // The same material pointer is read again: the coin's look is changed in place, not by
    // swapping in another material.
    EXPECT_FLOAT_EQ(mat->color().a, 1.0f);
    EXPECT_TRUE(c->getComponent<Collider>()->enabled());
    m->SpawnBlock();
    ASSERT_EQ(m->Coins.size(), 2u);
    GameObject* riding = m->Coins[1].get();
    EXPECT_EQ(riding->transform()->parent(), m->cubes[0].get()->transform());
    // The coin is opaque right after SpawnBlock although its block is still in the air. This
    // template has no RainCoin, the component that makes a riding coin a ghost.
    EXPECT_FLOAT_EQ(riding->getComponent<MeshRenderer>()->material()->color().a, 1.0f);
}

// The coin look keeper: a ghost while its block falls, solid once the block rests, and always the
// same size in the world whatever the block's scale.
TEST_F(RainFixture, ACoinRidingAFallingBlockIsAGhostUntilTheBlockRests) {
    GameObject* block = engine->createObject("Block");
    block->transform()->setLocalScale({8, 0.5f, 8});
    block->transform()->setPosition({0, 5, 0});
    block->addComponent<BoxCollider>();
    auto* cube = block->addComponent<CubeColor>();
    cube->SetBlockFallingMode(true);
    GameObject* coin = engine->createObject("Coin", block->transform());
    coin->transform()->setLocalPosition({0, 0.025f, 0});
    coin->transform()->setLocalScale({0.02f, 0.02f, 0.02f});
    coin->addComponent<BoxCollider>()->isTrigger = true;
    // The mesh sits on a child while the trigger sits on the coin. RainCoin has to correct the
    // child's world size and height, and switch the collider on its own object.
    GameObject* spin = engine->createObject("Spin", coin->transform());
    auto* look = spin->addComponent<MeshRenderer>();
    look->setSharedMaterial({"CoinGold", std::make_shared<Material>("CoinGold")});
    auto* rc = coin->addComponent<RainCoin>();
    rc->size = 1.0f;
    rc->hover = 0.9f;
    frames(1);
    EXPECT_TRUE(rc->ridesFallingBlock());
    EXPECT_LT(look->material()->color().a, 1.0f);
    EXPECT_FALSE(coin->getComponent<Collider>()->enabled());
    // Uncorrected, the scales would multiply to 8 * 0.02 = 0.16 across and 0.5 * 0.02 = 0.01 in
    // height. The child has to cancel this unevenly to reach 1 in both.
    const Vector3 s = spin->transform()->lossyScale();
    EXPECT_NEAR(s.x, 1.0f, 1e-4f);
    EXPECT_NEAR(s.y, 1.0f, 1e-4f);
    // Block centre 5, plus half its height of 0.5, plus the hover of 0.9, measured in world units:
    // 6.15.
    EXPECT_NEAR(spin->transform()->position().y, 5.0f + 0.25f + 0.9f, 1e-4f);
    // A landing of one second takes 60 frames, so 65 frames are enough for the block to come to
    // rest.
    cube->LandOn({0, 0, 0}, 1.0f, nullptr);
    frames(65);
    EXPECT_FALSE(rc->ridesFallingBlock());
    EXPECT_FLOAT_EQ(look->material()->color().a, 1.0f);
    EXPECT_TRUE(coin->getComponent<Collider>()->enabled());
}

// A bot is crushed by any touch of a falling block and counts itself out; a landed one is harmless.
TEST_F(RainFixture, AFallingBlockCrushesABotAndALandedOneDoesNot) {
    GameManagerRainingBlocks* m = round();
    GameObject* bot = engine->createObject("Bot");
    bot->addComponent<CapsuleCollider>();
    auto* nav = bot->addComponent<NPCNavigation>();
    // The second bot keeps the round from being emptied when the tested one is crushed.
    m->npcs = {Handle<GameObject>(engine->createObject("Other")), Handle<GameObject>(bot)};
    m->npcCount = 2;
    frames(1);
    GameObject* landed = engine->createObject("Landed");
    Collision touch;
    touch.gameObject = Handle<GameObject>(landed);
    nav->onCollisionEnter(touch);
    EXPECT_EQ(m->npcCount, 2);
    // The same object is used again, so the tag is the one thing that separates a deadly touch
    // from a harmless one.
    landed->setTag("Fail");
    nav->onCollisionEnter(touch);
    nav->onCollisionEnter(touch);  // a second contact in the same frame counts once
    EXPECT_EQ(m->npcCount, 1);
    // The bot leaves both the list and the count; the repeated contact must not take "Other" out
    // as well.
    EXPECT_EQ(m->npcs.size(), 1u);
    EXPECT_EQ(m->npcCounterText.get()->text, "NPCs: 1/20");
    frames(1);
    EXPECT_FALSE(Handle<GameObject>(bot).get());
}

TEST_F(RainFixture, ABotOnlyClimbsToPointsAUnitAboveItsFeet) {
    GameObject* bot = engine->createObject("Bot");
    bot->transform()->setPosition({0, 1, 0});  // pivot at the middle of a body of scale 1: feet at 0
    auto* nav = bot->addComponent<NPCNavigation>();
    struct Case {
        float y;
        bool reachable;
    };
    // The limit is the feet at 0 plus 1, and it is inclusive: 1.0 passes and 1.01 does not. There
    // is no limit downwards, so a point at -3 is still reachable.
    for (Case c : {Case{-3, true}, Case{0.5f, true}, Case{1.0f, true}, Case{1.01f, false}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(nav->isReachable({5, c.y, 0}), c.reachable);
    }
    EXPECT_EQ(nav->FindHighPoint(), Vector3()) << "no navigation mesh: nothing qualifies";
    // The four axis directions come first, in opposite pairs, followed by the diagonals. Those are
    // scaled to length 1 so that a diagonal does not reach further than an axis direction.
    const auto& d = NPCNavigation::avoidanceDirections;
    EXPECT_EQ(d[0], Vector3(1, 0, 0));
    EXPECT_EQ(d[1], Vector3(-1, 0, 0));
    EXPECT_EQ(d[2], Vector3(0, 0, 1));
    EXPECT_EQ(d[3], Vector3(0, 0, -1));
    for (int i = 4; i < 8; ++i) EXPECT_NEAR(d[static_cast<size_t>(i)].magnitude(), 1.0f, 1e-6f);
    EXPECT_GT(d[4].x, 0);
    EXPECT_GT(d[4].z, 0);
    EXPECT_LT(d[5].x, 0);
    EXPECT_LT(d[5].z, 0);
}

// Six points: descending ranks, four distinct poses, then default animation.
TEST_F(RainFixture, TheLineUpRanksDownwardsAndPosesFourBotsOnly) {
    auto controller = StandardAnimations::botController();
    GameObject* t = engine->createTemplate("Display");
    t->addComponent<Animator>()->setController(controller);
    GameObject* go = engine->createObject("LineUp");
    auto* s = go->addComponent<NPCSpawner>();
    s->npcPrefabs = {Handle<GameObject>(t)};
    // Six points are more than the four poses, so the last two show what happens once the poses
    // run out. Their differing x positions would expose a bot placed at the wrong point.
    for (int i = 0; i < 6; ++i) {
        GameObject* p = engine->createObject("Spot");
        p->transform()->setPosition({static_cast<float>(i), 0, 0});
        s->spawnPoints.emplace_back(p->transform());
    }
    frames(1);
    ASSERT_EQ(s->placed().size(), 6u);
    std::set<std::string> poses;
    for (size_t i = 0; i < 6; ++i) {
        const auto& p = s->placed()[i];
        ASSERT_TRUE(p.bot.get());
        EXPECT_EQ(p.bot.get()->transform()->parent(), s->spawnPoints[i].get());
        EXPECT_EQ(p.bot.get()->transform()->position(), Vector3(static_cast<float>(i), 0, 0));
        // Equal neighbouring ranks are allowed; a rank may just not rise along the line.
        if (i > 0) {
            EXPECT_GE(s->placed()[i - 1].rank, p.rank);
        }
        EXPECT_GE(p.rank, 1);
        EXPECT_LE(p.rank, 100000);
        if (i < 4) {
            poses.insert(p.pose);
            EXPECT_EQ(p.bot.get()->getComponent<Animator>()->currentStateName(), p.pose);
        } else {
            EXPECT_EQ(p.pose, "");
        }
    }
    // Four bots filling a set of four names proves that no pose was used twice, in whatever order
    // they were dealt.
    EXPECT_EQ(poses, (std::set<std::string>{"One", "Two", "Three", "Four"}));

    GameObject* empty = engine->createObject("Empty");
    auto* none = empty->addComponent<NPCSpawner>();
    // Valid points but no bot templates: the spawner must place nothing.
    none->spawnPoints = s->spawnPoints;
    frames(1);
    EXPECT_TRUE(none->placed().empty());
}

// The autopilot's reading of a falling block's footprint.
TEST_F(RainFixture, TheAutopilotSeesWhereFallingBlocksWillLand) {
    // The first pair is the footprint's centre and the second its half sizes, not its full widths.
    // With the margin of 0.5 the edge is at 4 + 0.5 = 4.5, so 4.3 is under the block and 4.6 is
    // clear.
    std::vector<RainFromBlocksAutopilot::Threat> t{{0, 0, 4, 4}};
    struct Case {
        float x, z;
        bool under;
    };
    for (Case c : {Case{0, 0, true}, Case{4.3f, 0, true}, Case{4.6f, 0, false}, Case{0, -4.4f, true},
                   Case{4.3f, 4.3f, true}, Case{5, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        EXPECT_EQ(RainFromBlocksAutopilot::threatened(t, c.x, c.z, 0.5f), c.under);
    }
    EXPECT_FALSE(RainFromBlocksAutopilot::threatened({}, 0, 0, 0.5f));
}

}  // namespace bf
