// The Falling Plates bots on small plate fields with real physics.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PlayerCollisionHandler.h"
#include "minigames/falling_plates/FallingCube.h"
#include "minigames/falling_plates/GameManagerFallingBlocks.h"
#include "minigames/falling_plates/NPCFallingBlocks.h"
#include "minigames/falling_plates/PlateMeshes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/GameEngineFixture.h"

namespace bf {

class FallingPlatesBotFixture : public testing::GameEngineFixture {
protected:
    void SetUp() override {
        startEngine({.assetsDir = "/nonexistent/brinkfall-assets", .seed = 5});
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->loadEmptyScene("FallingPlates", 5);
    }
    void TearDown() override {
        GameEngineFixture::TearDown();
        GameManagerFallingBlocks::instance.reset();
        PlayerCollisionHandler::instance.reset();
    }
    // A group of plates laid on a grid, pitch 3, centred at `at`.
    Transform* group(const std::string& name, Vector3 at, int across, std::vector<GameObject*>* out = nullptr) {
        Transform* g = engine->createObject(name)->transform();
        for (int r = 0; r < across; ++r)
            for (int c = 0; c < across; ++c) {
                GameObject* p = engine->createObject("Plate_" + std::to_string(r) + "_" + std::to_string(c), g);
                p->setTag("Cube");
                p->transform()->setPosition(at + Vector3((c - (across - 1) * 0.5f) * 3.0f, 0, (r - (across - 1) * 0.5f) * 3.0f));
                p->addComponent<BoxCollider>()->setSize({2.9f, 0.5f, 2.9f});
                p->addComponent<Rigidbody>()->setKinematic(true);
                p->addComponent<MeshRenderer>()->setMesh(PlateMeshes::plate());
                p->addComponent<FallingCube>();
                if (out) out->push_back(p);
            }
        return g->transform();
    }
    NPCFallingBlocks* bot(Vector3 at, float waitTime = 2.0f, float speed = 3.0f) {
        GameObject* tpl = engine->findTemplate("Bot");
        if (!tpl) {
            tpl = engine->createTemplate("Bot");
            auto* cap = tpl->addComponent<CapsuleCollider>();
            cap->center = {0, 0.95f, 0};
            cap->radius = 0.4f;
            cap->height = 1.8f;
            tpl->addComponent<NPCFallingBlocks>()->Cube.asset = PlateMeshes::botCrack();
        }
        GameObject* b = engine->instantiate(tpl, at, Quaternion::identity());
        auto* n = b->getComponent<NPCFallingBlocks>();
        n->waitTime = waitTime;
        n->speed = speed;
        return n;
    }
    // The manager and the player's handler the bots read; no panels are needed for the bots.
    GameManagerFallingBlocks* manager(bool playing) {
        GameObject* player = engine->createObject("Player");
        handler = player->addComponent<PlayerCollisionHandler>();
        handler->IsFallingBlocks = playing;
        auto* m = engine->createObject("GameManager")->addComponent<GameManagerFallingBlocks>();
        m->player = Handle<GameObject>(player);
        m->requiredNpcCount = 0;  // no lobby of its own: the tests place their bots
        return m;
    }
    static Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }

    PlayerCollisionHandler* handler = nullptr;
};

TEST_F(FallingPlatesBotFixture, ABotNeitherSteersBeforeItsFirstMomentNorWhileItDrops) {
    group("Group", {0, 0, 0}, 3);
    NPCFallingBlocks* low = bot({0, 0.26f, 0});
    NPCFallingBlocks* high = bot({3, 6, 3});
    frames(1);
    const double t0 = engine->time();
    for (NPCFallingBlocks* b : {low, high}) {
        EXPECT_GE(b->nextMoveTime, t0 - 1.0 / 60.0);
        EXPECT_LE(b->nextMoveTime, t0 + 0.5f);
        EXPECT_EQ(b->waypoints.size(), 9u);
        EXPECT_TRUE(b->rb.get() && !b->rb.get()->kinematic() && b->rb.get()->gravity());
        EXPECT_EQ(b->rb.get()->constraints(), BodyConstraints::FreezeRotation);
    }
    const Vector3 lowStart = flat(low->transform()->position());
    const Vector3 highStart = flat(high->transform()->position());
    bool sawDrop = false;
    while (!high->isOnCube && engine->time() < t0 + 3.0) {
        frames(1);
        if (engine->time() < low->nextMoveTime - 1e-4) {
            EXPECT_LT((flat(low->transform()->position()) - lowStart).magnitude(), 1e-3f) << engine->time();
        }
        if (high->isFalling) {
            sawDrop = true;
            EXPECT_LT((flat(high->transform()->position()) - highStart).magnitude(), 1e-3f);
        }
    }
    EXPECT_TRUE(sawDrop);
    EXPECT_TRUE(high->isOnCube);
    EXPECT_EQ(high->currentCube.get()->name(), "Plate_2_2");
}

TEST_F(FallingPlatesBotFixture, ArrivingWithinOneUnitEndsTheHopAndThePauseLastsTheWaitTime) {
    group("Group", {0, 0, 0}, 3);
    NPCFallingBlocks* b = bot({0, 0.26f, 0});
    frames(1);
    // The hop ends where the pause is set; the target of that hop is the one before the new pick.
    const float firstMoment = b->nextMoveTime;
    Vector3 target;
    while (b->nextMoveTime == firstMoment) {
        target = b->targetPos;
        frames(1);
    }
    // Arrived: within a unit of where the target was, resting until the pause is over.
    const Vector3 here = b->transform()->position();
    const double arrived = engine->time();
    EXPECT_NEAR(b->nextMoveTime, arrived + 2.0, 1.0 / 60.0 + 1e-4);
    EXPECT_LT((here - target).magnitude(), 1.0f);
    while (engine->time() < b->nextMoveTime - 1.0 / 60.0) {
        frames(1);
        EXPECT_LT(flat(b->transform()->position() - here).magnitude(), 1e-3f);
        EXPECT_FALSE(b->isMoving);
    }
    // The next hop begins after the pause and ends in a pause of its own.
    const float pauseEnd = b->nextMoveTime;
    for (int i = 0; i < 600 && b->nextMoveTime == pauseEnd; ++i) frames(1);
    EXPECT_GE(b->nextMoveTime, pauseEnd + 2.0f);
}

TEST_F(FallingPlatesBotFixture, FallingPlatesLeaveTheListAndAnEmptiedGroupLeadsToAFullRescan) {
    std::vector<GameObject*> near, far;
    group("Near", {0, 0, 0}, 2, &near);
    group("Far", {30, 0, 0}, 2, &far);
    // The bot stands still (speed 0) on a plate that is off the bots' layer: it holds the bot up but
    // is no destination, so the bot's candidates are the other three plates of its group.
    near[0]->setLayer(engine->nameToLayer("NoNav"));
    NPCFallingBlocks* b = bot({-1.5f, 0.26f, -1.5f}, 0.2f, 0.0f);
    frames(30);
    ASSERT_EQ(b->currentCube.get(), near[0]);
    EXPECT_EQ(b->lastParent.get()->name(), "Near");
    EXPECT_TRUE(Log::contains("NPC Bot(Clone): Populated waypoints, count = 3 for cube Plate_0_0"));
    EXPECT_EQ(b->waypoints.size(), 3u);
    // The other three start to fall: the first pick after they have dropped empties the list, and a
    // rescan of every plate finds the far group.
    for (GameObject* p : {near[1], near[2], near[3]}) p->getComponent<FallingCube>()->StartFalling(nullptr);
    Log::clearEntries();
    while (near[1]->getComponent<Rigidbody>()->kinematic()) {
        frames(1);
        EXPECT_EQ(b->waypoints.size(), 3u) << "falling plates stay listed until they drop";
    }
    frames(2);
    EXPECT_TRUE(Log::contains("NPC Bot(Clone): Populated waypoints from scene, count = 4"));
    ASSERT_EQ(b->waypoints.size(), 4u);
    for (const auto& w : b->waypoints) EXPECT_TRUE(std::find(far.begin(), far.end(), w.get()) != far.end());
}

TEST_F(FallingPlatesBotFixture, CoinsBelowAGroupNeverBecomeWaypoints) {
    std::vector<GameObject*> plates;
    Transform* g = group("Group", {0, 0, 0}, 2, &plates);
    // A coin that would pass every other test: on "Default", with a kinematic body, away from the bot.
    GameObject* coin = engine->createObject("Coin", plates[3]->transform());
    coin->setTag("Coin");
    coin->transform()->setLocalPosition({0, 1, 0});
    coin->addComponent<Rigidbody>()->setKinematic(true);
    (void)g;
    NPCFallingBlocks* b = bot({-1.5f, 0.26f, -1.5f});
    frames(20);
    ASSERT_TRUE(b->isOnCube);
    EXPECT_EQ(b->waypoints.size(), 4u) << "the four plates";
    for (const auto& w : b->waypoints) EXPECT_NE(w.get(), coin);
}

TEST_F(FallingPlatesBotFixture, LandingOnAPlateStartsItsFallDuringPlayOnly) {
    for (bool playing : {false, true}) {
        SCOPED_TRACE(playing);
        engine->loadEmptyScene("FallingPlates", 5);
        manager(playing);
        std::vector<GameObject*> plates;
        group("Group", {0, 0, 0}, 2, &plates);
        bot({-1.5f, 1.0f, -1.5f});
        frames(30);
        FallingCube* under = plates[0]->getComponent<FallingCube>();
        EXPECT_EQ(under->isFalling, playing);
        EXPECT_EQ(under->plateRenderer()->mesh.asset->name(),
                  playing ? PlateMeshes::botCrackName() : PlateMeshes::plateName());
        if (!playing) continue;
        // The plate turns dynamic under the bot, which touches it anew as it drops: it still goes
        // half a second after the drop, once.
        Handle<GameObject> h(plates[0]);
        while (plates[0]->getComponent<Rigidbody>()->kinematic()) frames(1);
        const double dropped = engine->time();
        while (h.get() && engine->time() < dropped + 2.0) frames(1);
        EXPECT_FALSE(h.get());
        EXPECT_NEAR(engine->time() - dropped, 0.5, 1.0 / 60.0 + 1e-6);
    }
}

TEST_F(FallingPlatesBotFixture, TouchingTheFloorCountsTheBotOutOnceAndRemovesIt) {
    GameManagerFallingBlocks* m = manager(true);
    m->spawnedNpcCount = 2;
    GameObject* floor = engine->createObject("Floor");
    floor->setTag("Fail");
    floor->transform()->setPosition({0, -5, 0});
    floor->addComponent<BoxCollider>()->setSize({20, 1, 20});
    NPCFallingBlocks* b = bot({0, 0, 0});
    Handle<GameObject> h(b->gameObject());
    for (int i = 0; i < 120 && h.get(); ++i) frames(1);
    EXPECT_FALSE(h.get());
    EXPECT_EQ(m->spawnedNpcCount, 1);
    frames(30);
    EXPECT_EQ(m->spawnedNpcCount, 1);
}

}  // namespace bf
