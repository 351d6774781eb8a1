// The Falling Plates plates and round manager, on small rounds built in code.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/AdsManger1.h"
#include "core/PlayerCollisionHandler.h"
#include "core/SoundManager.h"
#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/falling_plates/PlateMeshes.h"
#include "minigames/falling_plates/TouchedPlateLook.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

// Runs the round manager, the plates and the player's contact handler together in a bare engine
// stepped frame by frame. A test builds its scene with round() and plate(), fills the manager's
// lists before the first frame, since that frame already places coins and sets the lobby text,
// then advances with seconds() and reads panels, texts, flags and plate state. The managers are
// reached through static instances shared by the whole process, so the fixture clears them after a
// test.
class FallingPlatesFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.assetsDir = "/nonexistent/brinkfall-assets"});  // no build table: scene loads are refused
        engine->addSystem(std::make_unique<PhysicsSystem>());
        // The index 5 comes back in the restart test, where the refused reload names it.
        engine->loadEmptyScene("FallingPlates", 5);
    }
    void TearDown() override {
        // The engine goes first, then the statics, which would otherwise carry over into the next
        // test's engine.
        GameEngineFixture::TearDown();
        AdsManger1::Instance.reset();
        SoundManager::instance.reset();
        GameManagerFallingBlocks::instance.reset();
        PlayerCollisionHandler::instance.reset();
    }
    void seconds(double s) {
        // Whole frames are stepped, so the wait can overshoot by up to a frame. The 1e-6 absorbs
        // rounding in the summed time; without it a sum just short of the target would cost an
        // extra frame.
        const double until = engine->time() + s;
        while (engine->time() < until - 1e-6) frames(1);
    }
    Text* text(const std::string& name) { return engine->createObject(name)->addComponent<Text>(); }
    Handle<GameObject> panel(const std::string& name) { return Handle<GameObject>(engine->createObject(name)); }
    // A floating plate: tag, layer, box collider, kinematic body, a drawn child and the plate component.
    GameObject* plate(Vector3 pos, Transform* group = nullptr, bool withBody = true) {
        GameObject* p = engine->createObject("Plate", group);
        p->setTag("Cube");
        p->transform()->setPosition(pos);
        p->addComponent<BoxCollider>()->setSize({2.9f, 0.5f, 2.9f});
        // Kinematic keeps the plate hanging in the air. The fall switches this off, and that is
        // how a test sees the moment of the drop.
        if (withBody) p->addComponent<Rigidbody>()->setKinematic(true);
        // The drawn part is child 0. A coin therefore shows up as child 1, and a child count of 1
        // means that the plate has no coin.
        GameObject* v = engine->createObject("Visual", p->transform());
        auto* r = v->addComponent<MeshRenderer>();
        r->setMesh(PlateMeshes::plate(), PlateMeshes::plateName());
        // One material is shared by the plates of a test, so a tint written into it would recolour
        // them all.
        r->setSharedMaterial({"Plate", plateMaterial});
        p->addComponent<FallingCube>();
        return p;
    }
    // The manager with every reference it needs; the player has a body, a capsule and its handler.
    GameManagerFallingBlocks* round() {
        player = engine->createObject("Player");
        player->setTag("Player");
        player->transform()->setPosition({0, 1.3f, 0});
        handler = player->addComponent<PlayerCollisionHandler>();
        // The mesh a plate takes on when the player touches it; the contact test recognises it by
        // name.
        handler->Cube.asset = PlateMeshes::playerCrack();
        GameObject* go = engine->createObject("GameManager");
        // Bot templates, plates and the coin prefab stay empty here, and the required bot count
        // keeps its default of 2. Tests change these before they run a frame.
        auto* m = go->addComponent<GameManagerFallingBlocks>();
        m->player = Handle<GameObject>(player);
        m->gameplayPanel = panel("Gameplay");
        m->lobbyPanel = panel("Lobby");
        m->failPanel = panel("Fail");
        m->winPanel = panel("Win");
        m->PlayerCam = panel("PlayerCam");
        m->WinCam = panel("WinCam");
        // Starts off, so that finding it active later proves the camera switch.
        m->WinCam.get()->setActive(false);
        m->npcCountText = Handle<Text>(text("Joined"));
        m->npcCounterInGame = Handle<Text>(text("Alive"));
        // A new material per round, because the manager rewrites its colour and blend settings.
        m->CoinMaterial.asset = std::make_shared<Material>("Coin", Color(1, 0.8f, 0.1f));
        return m;
    }
    // A bot template that does nothing by itself (its steering is tested elsewhere).
    Handle<GameObject> botTemplate() { return Handle<GameObject>(engine->createTemplate("Bot")); }
    // The asset folder does not exist, so a request to play a clip ends in this log message. It
    // needs a SoundManager in the scene, and old entries still match until the log is cleared.
    bool soundPlayed(const std::string& clip) { return Log::contains("Sound clip " + clip + " not found"); }

    std::shared_ptr<Material> plateMaterial = std::make_shared<Material>("Plate", Color(0.2f, 0.8f, 0.9f));
    // Both pointers belong to the scene of the latest round() call. After loading another scene,
    // call round() again before using them.
    GameObject* player = nullptr;
    PlayerCollisionHandler* handler = nullptr;
};

TEST_F(FallingPlatesFixture, CoinsGoOnDistinctPlatesBatchedPer256Plates) {
    struct Case {
        // Five coins for each started batch of 256 plates, but no more than there are plates: 256
        // plates give 5, 257 start a second batch and give 10. That batch adds just one plate, so
        // its five coins must be able to land on plates of the first.
        int plates, coins;
    } cases[] = {{40, 5}, {3, 3}, {256, 5}, {257, 10}, {300, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plates);
        // Drops the plates and manager of the previous case.
        engine->loadEmptyScene("FallingPlates", 5);
        GameManagerFallingBlocks* m = round();
        m->npcPrefabs = {botTemplate()};
        GameObject* coin = engine->createTemplate("Coin");
        coin->setTag("Coin");
        m->coinPrefab = Handle<GameObject>(coin);
        // Rows of 20 plates, 3 units apart; at 2.9 wide they leave a gap of 0.1. Plate 299 lands
        // in column 19, row 14, at x 57 and z 42.
        for (int i = 0; i < c.plates; ++i)
            m->blocks.emplace_back(plate({float(i % 20) * 3.0f, 0, float(i / 20) * 3.0f}));
        frames(1);
        int withCoin = 0, coins = 0;
        for (const auto& h : m->blocks) {
            int here = 0;
            for (Transform* child : h.get()->transform()->children()) here += child->gameObject()->compareTag("Coin");
            coins += here;
            withCoin += here > 0;
            EXPECT_LE(here, 1);
        }
        EXPECT_EQ(coins, c.coins);
        // Equal totals, with at most one coin per plate, prove that the plates are distinct.
        EXPECT_EQ(withCoin, c.coins);
    }
}

TEST_F(FallingPlatesFixture, CoinsSitOnTopOfUprightAndUpsideDownPlatesAndAreGhostsUntilPlay) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    m->requiredNpcCount = 1;
    GameObject* coin = engine->createTemplate("Coin");
    coin->setTag("Coin");
    // A deliberately wrong size: the 0.02 checked below can then only come from the manager.
    coin->transform()->setLocalScale({5, 5, 5});
    m->coinPrefab = Handle<GameObject>(coin);
    GameObject* upright = plate({0, 0, 0});
    GameObject* flipped = plate({3, 0, 0});
    // Half a turn about z points the plate's own up axis at the ground. Its coin needs a local
    // height of -0.03 to sit 0.03 above it, and a half turn of its own to stand upright again.
    flipped->transform()->setRotation(Quaternion::euler(0, 0, 180));
    m->blocks = {Handle<GameObject>(upright), Handle<GameObject>(flipped)};
    frames(1);
    for (GameObject* p : {upright, flipped}) {
        const bool down = p == flipped;
        SCOPED_TRACE(down);
        ASSERT_EQ(p->transform()->childCount(), 2);
        Transform* c = p->transform()->child(1);
        EXPECT_EQ(c->localScale(), Vector3(0.02f, 0.02f, 0.02f));
        EXPECT_EQ(c->localPosition(), Vector3(0, down ? -0.03f : 0.03f, 0));
        EXPECT_NEAR(c->localEulerAngles().z, down ? 180.0f : 0.0f, 1e-3f);
        // Either way the coin ends up above the plate and upright.
        EXPECT_NEAR(c->position().y, 0.03f, 1e-5f);
        EXPECT_NEAR(Vector3::dot(c->up(), Vector3::up()), 1.0f, 1e-5f);
    }
    Material* mat = m->CoinMaterial.get();
    // Checked before and after play starts: the coins turn solid through alpha alone, from 0.7 to
    // 1, while the material stays set up for transparency.
    auto expectBlend = [&] {
        EXPECT_EQ(mat->getInt("_SrcBlend"), 5);
        EXPECT_EQ(mat->getInt("_DstBlend"), 10);
        EXPECT_EQ(mat->getInt("_ZWrite"), 0);
        EXPECT_EQ(mat->renderQueue(), 3000);
        EXPECT_TRUE(mat->isTransparent());
    };
    expectBlend();
    EXPECT_EQ(mat->color(), Color(1, 1, 1, 0.7f));
    // The single required bot joins after one second, which starts play.
    seconds(1.0);
    EXPECT_TRUE(m->isGameplayActive);
    expectBlend();
    EXPECT_EQ(mat->color(), Color(1, 1, 1, 1));
}

TEST_F(FallingPlatesFixture, BotsJoinOncePerSecondThenPlayStartsAndTheCountersFollow) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    frames(1);
    EXPECT_EQ(m->npcCountText.get()->text, "Players Joined: 0/2");
    EXPECT_FALSE(m->isGameplayActive);
    EXPECT_FALSE(handler->IsFallingBlocks);
    seconds(1.0);
    EXPECT_EQ(m->npcCountText.get()->text, "Players Joined: 1/2");
    EXPECT_FALSE(m->isGameplayActive);
    seconds(1.0);
    EXPECT_EQ(m->npcCountText.get()->text, "Players Joined: 2/2");
    EXPECT_TRUE(m->isGameplayActive);
    EXPECT_TRUE(handler->IsFallingBlocks);
    // Two bots plus the player.
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 3/3");
    EXPECT_FALSE(m->lobbyPanel.get()->activeSelf());
    EXPECT_TRUE(m->gameplayPanel.get()->activeSelf());
    EXPECT_FALSE(m->failPanel.get()->activeSelf());
    EXPECT_FALSE(m->winPanel.get()->activeSelf());
    // Each bot dropped in 5 units above the player, within 5 units sideways.
    int bots = 0;
    for (GameObject* g : engine->allObjects(false))
        if (g->name() == "Bot(Clone)") {
            ++bots;
            Vector3 d = g->transform()->position() - Vector3(0, 1.3f, 0);
            // The template has no body or steering, so a bot is still where it was dropped, at 1.3
            // + 5 = 6.3.
            EXPECT_FLOAT_EQ(d.y, 5.0f);
            EXPECT_LE(std::fabs(d.x), 5.0f);
            EXPECT_LE(std::fabs(d.z), 5.0f);
        }
    EXPECT_EQ(bots, 2);
    // Losing a bot lowers both counters, but the total stays at 3. One bot is left, so the win
    // camera must stay off.
    m->DecreaseNpcCount();
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 2/3");
    EXPECT_EQ(m->npcCountText.get()->text, "Players Joined: 1/2");
    EXPECT_FALSE(m->WinCam.get()->activeSelf());
}

TEST_F(FallingPlatesFixture, WithoutBotTemplatesACountdownRunsAndPlayStartsOnZeroWithoutCoins) {
    GameManagerFallingBlocks* m = round();
    GameObject* coin = engine->createTemplate("Coin");
    m->coinPrefab = Handle<GameObject>(coin);
    GameObject* p = plate({0, 0, 0});
    // Plates and a coin prefab are both present, so the missing bot templates are the sole reason
    // for the absence of coins.
    m->blocks = {Handle<GameObject>(p)};
    frames(1);
    EXPECT_EQ(m->npcCountText.get()->text, "Starting in 5");
    EXPECT_TRUE(m->lobbyPanel.get()->activeSelf());
    // The check comes before the wait, so the last pass proves that play is still off at "Starting
    // in 1" and begins as the text reaches 0, five seconds in.
    for (int shown = 4; shown >= 0; --shown) {
        SCOPED_TRACE(shown);
        EXPECT_FALSE(m->isGameplayActive);
        seconds(1.0);
        EXPECT_EQ(m->npcCountText.get()->text, "Starting in " + std::to_string(shown));
    }
    EXPECT_TRUE(m->isGameplayActive);
    EXPECT_TRUE(handler->IsFallingBlocks);
    EXPECT_EQ(p->transform()->childCount(), 1) << "no coins in a round without bots";
}

TEST_F(FallingPlatesFixture, WithBotTemplatesButNoneRequiredPlayStartsAtOnceAndTheCoinsStayGhosts) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    m->requiredNpcCount = 0;
    m->coinPrefab = Handle<GameObject>(engine->createTemplate("Coin"));
    m->blocks = {Handle<GameObject>(plate({0, 0, 0}))};
    frames(1);
    EXPECT_TRUE(m->isGameplayActive);
    EXPECT_EQ(m->npcCountText.get()->text, "Players Joined: 0/0");
    seconds(3.0);
    // Play is on, yet the alpha is still 0.7 after three seconds: with no bot to wait for, the
    // step that makes coins solid does not run.
    EXPECT_EQ(m->CoinMaterial.get()->color(), Color(1, 1, 1, 0.7f));
    EXPECT_EQ(m->blocks[0].get()->transform()->childCount(), 2);
}

// A plate under a player that stands on it in the lobby, then walks onto it again during play.
TEST_F(FallingPlatesFixture, PlatesIgnoreTouchesBeforePlayAndFallOnceTwoSecondsAfterTheFirstTouch) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    m->requiredNpcCount = 1;
    GameObject* p = plate({0, 0, 0});
    p->addComponent<TouchedPlateLook>();
    // Becomes null once the plate is destroyed, when the raw pointer may no longer be used.
    Handle<GameObject> ph(p);
    auto* fc = p->getComponent<FallingCube>();
    // The lobby: the plate ignores a touch (the contact handler's flag is still clear).
    frames(1);
    EXPECT_FALSE(handler->IsFallingBlocks);
    seconds(1.0);
    ASSERT_TRUE(handler->IsFallingBlocks);
    // Two contestants touch it during play: one fall, with the first one's look.
    fc->StartFalling(PlateMeshes::playerCrack());
    const double touched = engine->time();
    seconds(0.5);
    // Half a second late, so a restarted timer would drop the plate at 2.5 seconds instead of 2,
    // and a second look would replace the player's mesh.
    fc->StartFalling(PlateMeshes::botCrack());
    MeshRenderer* r = fc->plateRenderer();
    EXPECT_EQ(r->mesh.name, PlateMeshes::playerCrackName());
    // It shakes (the drawn child moves, the body stays) and is tinted, while it holds.
    auto* look = p->getComponent<TouchedPlateLook>();
    EXPECT_TRUE(look->warning());
    EXPECT_NE(r->transform()->localPosition(), Vector3());
    EXPECT_EQ(p->transform()->position(), Vector3());
    EXPECT_NE(r->material()->color(), plateMaterial->color());
    EXPECT_EQ(plateMaterial->color(), Color(0.2f, 0.8f, 0.9f)) << "the other plates keep their colour";
    while (p->getComponent<Rigidbody>()->kinematic()) frames(1);
    // Timers fire on a frame, hence the tolerance of one frame at 60 per second.
    EXPECT_NEAR(engine->time() - touched, 2.0, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(p->layer(), engine->nameToLayer("NoNav"));
    // The flag covers just the two-second hold and is clear again once the plate drops.
    EXPECT_FALSE(fc->isFalling);
    const double dropped = engine->time();
    while (ph.get()) frames(1);
    EXPECT_NEAR(engine->time() - dropped, 0.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(FallingPlatesFixture, APlateWithoutABodyStillLeavesTheLayerAndGoes) {
    GameObject* p = plate({0, 0, 0}, nullptr, false);
    Handle<GameObject> ph(p);
    frames(1);
    // A null mesh is accepted too: the fall still runs its course.
    p->getComponent<FallingCube>()->StartFalling(nullptr);
    seconds(2.0);
    // One spare frame, in case the timer is due just after the wait ends.
    frames(1);
    ASSERT_TRUE(ph.get());
    EXPECT_EQ(p->layer(), engine->nameToLayer("NoNav"));
    seconds(0.5);
    frames(1);
    EXPECT_FALSE(ph.get());
}

// The player walks onto a plate by physics: the contact handler starts the fall during play only.
TEST_F(FallingPlatesFixture, ThePlayersContactStartsAFallOnlyDuringPlayAndAFloorContactFails) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    m->requiredNpcCount = 1;
    // Keeps the capsule from tipping over when it lands.
    player->addComponent<Rigidbody>()->setConstraints(BodyConstraints::FreezeRotation);
    player->addComponent<CapsuleCollider>();
    GameObject* first = plate({0, 0, 0});
    // Four units below the first plate, so the player needs a free fall to make a new contact.
    GameObject* second = plate({0, -4, 0});
    GameObject* floor = engine->createObject("Floor");
    floor->setTag("Fail");
    floor->transform()->setPosition({0, -9, 0});
    floor->addComponent<BoxCollider>()->setSize({30, 1, 30});
    engine->createObject("Sounds")->addComponent<SoundManager>();
    // A coin where the player lands in the lobby, and one where it lands during play.
    auto coin = [&](Vector3 at) {
        GameObject* c = engine->createObject("Coin");
        c->setTag("Coin");
        c->transform()->setPosition(at);
        auto* box = c->addComponent<BoxCollider>();
        box->setTrigger(true);
        box->setSize({1, 1, 1});
        return c;
    };
    // Spans heights 0.3 to 1.3, just above the plate's top at 0.25, so the standing player
    // overlaps it. The second coin sits over the lower plate in the same way.
    GameObject* lobbyCoin = coin({0, 0.8f, 0});
    GameObject* playCoin = coin({0, -3.2f, 0});
    // Must stay below one second, when the bot joins and play begins.
    seconds(0.8);  // lands on the first plate in the lobby
    EXPECT_FALSE(first->getComponent<FallingCube>()->isFalling);
    EXPECT_TRUE(lobbyCoin->activeSelf()) << "no coin is collected before play";
    seconds(0.5);
    ASSERT_TRUE(m->isGameplayActive);
    EXPECT_FALSE(first->getComponent<FallingCube>()->isFalling) << "still standing, no new touch";
    // Take the first plate away: the player lands on the second one, which starts to fall.
    engine->destroy(first);
    // Under gravity near 9.8, four units take about 0.9 seconds, so the plate has just been
    // touched and is well inside its two-second hold.
    seconds(1.0);
    EXPECT_TRUE(second->getComponent<FallingCube>()->isFalling);
    EXPECT_FALSE(playCoin->activeSelf()) << "collected on the way down";
    EXPECT_TRUE(soundPlayed("CoinPick"));
    EXPECT_EQ(second->getComponent<FallingCube>()->plateRenderer()->mesh.name, PlateMeshes::playerCrackName());
    // Makes sure that the "Fail" entry found below comes from the floor contact.
    Log::clearEntries();
    seconds(3.5);  // the second plate drops, the player reaches the floor
    EXPECT_TRUE(m->failPanel.get()->activeSelf());
    EXPECT_FALSE(m->gameplayPanel.get()->activeSelf());
    EXPECT_TRUE(m->WinCam.get()->activeSelf());
    EXPECT_FALSE(m->PlayerCam.get()->activeSelf());
    EXPECT_FALSE(m->isGameplayActive);
    EXPECT_FALSE(handler->IsFallingBlocks);
    EXPECT_TRUE(soundPlayed("Fail"));
}

TEST_F(FallingPlatesFixture, TheLastBotOutSwitchesTheCameraAndShowsTheWinPanelThreeSecondsLater) {
    GameManagerFallingBlocks* m = round();
    m->npcPrefabs = {botTemplate()};
    engine->createObject("Sounds")->addComponent<SoundManager>();
    seconds(2.1);
    ASSERT_TRUE(m->isGameplayActive);
    m->DecreaseNpcCount();
    EXPECT_FALSE(soundPlayed("Fail"));
    m->DecreaseNpcCount();
    // The clip named "Fail" also plays when the player wins.
    EXPECT_TRUE(soundPlayed("Fail"));
    EXPECT_EQ(m->npcCounterInGame.get()->text, "Alive: 1/3");
    EXPECT_TRUE(m->WinCam.get()->activeSelf());
    EXPECT_FALSE(m->PlayerCam.get()->activeSelf());
    EXPECT_FALSE(handler->IsFallingBlocks);
    EXPECT_FALSE(m->winPanel.get()->activeSelf());
    // A fall of the player now fails nothing: the contact handler's flag is clear.
    EXPECT_TRUE(m->isInvoking("ShowWinPanel"));
    // 2.9 and then 0.2 seconds bracket the three-second delay.
    seconds(2.9);
    EXPECT_FALSE(m->winPanel.get()->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(m->winPanel.get()->activeSelf());
    EXPECT_FALSE(m->failPanel.get()->activeSelf());
    EXPECT_FALSE(m->gameplayPanel.get()->activeSelf());
    EXPECT_FALSE(m->isGameplayActive);
}

// A bot that drops out while the others are still joining lowers the count but wins nothing; nor
// does the last bot's fall after the player has already lost.
TEST_F(FallingPlatesFixture, TheWinNeedsPlayToBeOn) {
    for (bool afterFail : {false, true}) {
        SCOPED_TRACE(afterFail);
        engine->loadEmptyScene("FallingPlates", 5);
        GameManagerFallingBlocks* m = round();
        m->npcPrefabs = {botTemplate()};
        // With one bot required, the first to join starts play; with two, the round is still in
        // the lobby when it drops out.
        m->requiredNpcCount = afterFail ? 1 : 2;
        while (m->spawnedNpcCount < 1) frames(1);
        if (afterFail) {
            ASSERT_TRUE(m->isGameplayActive);
            // Cleared by hand because ShowFailPanel is called directly here, without a floor
            // contact.
            handler->IsFallingBlocks = false;
            m->ShowFailPanel();
        } else {
            ASSERT_FALSE(m->isGameplayActive);
        }
        m->DecreaseNpcCount();
        EXPECT_EQ(m->spawnedNpcCount, 0);
        EXPECT_FALSE(m->isInvoking("ShowWinPanel"));
        // Outlasts the three-second win delay, and leaves time for the lobby case to gain bots at
        // one per second and start.
        seconds(4.0);
        EXPECT_FALSE(m->winPanel.get()->activeSelf());
        EXPECT_EQ(m->failPanel.get()->activeSelf(), afterFail);
        if (!afterFail) {
            EXPECT_TRUE(m->isGameplayActive) << "another bot joined and play started";
        }
    }
}

TEST_F(FallingPlatesFixture, SkipLevelWithoutAnAdManagerOnlyWarnsAndBothRestartButtonsReload) {
    GameManagerFallingBlocks* m = round();
    m->restartButtonFail = Handle<Button>(engine->createObject("RestartFail")->addComponent<Button>());
    m->restartButtonWin = Handle<Button>(engine->createObject("RestartWin")->addComponent<Button>());
    frames(1);
    // No ad manager was created, so its static instance is empty and the call ends in a warning.
    m->SkipLevel();
    EXPECT_TRUE(Log::contains("AdsManager instance is missing, cannot show rewarded video."));
    // This test scene is not in a build table, so a reload of build index 5 is refused with a message.
    for (const Handle<Button>& b : {m->restartButtonFail, m->restartButtonWin}) {
        // Cleared for each button, so that the second cannot pass on the first one's message.
        Log::clearEntries();
        b.get()->click();
        EXPECT_TRUE(Log::contains("Scene with build index 5 is not in the build table"));
    }
}

}  // namespace bf
