/*
 * Runs colour-floor bots in a real engine with physics, navigation and animation, and checks where
 * they walk, when they stop and what happens to them when tiles vanish. A test first lays the
 * tiles with floor(), which also builds the navigation mesh, then adds a manager that is either
 * running or held in its lobby, and then places its bots. After that it steps fixed 60 Hz frames
 * and reads the public state of the bot, its agent, its animator and the log. Tests that steer a
 * bot by hand write its path flags after SetTargetCube, so that the order does not replace them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/PlayerCollisionHandler.h"
#include "minigames/color_floor/ColorFloorGameManager.h"
#include "minigames/color_floor/CubeColor.h"
#include "minigames/color_floor/NPCController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorOverrideController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/CharacterRenderer.h"

namespace bf {

using Colour = CubeColor::CubeColorType;

// A 5 x 5 floor of touching 2 x 2 tiles (centres -4..4, tops at y = 0) over a kill floor.
class BotFixture : public ::testing::Test {
protected:
    // The systems are added before the scene is loaded and before any object exists. The animation
    // system is kept as a raw pointer because bot() takes its clips from it; the engine owns it.
    void SetUp() override {
        Log::setEcho(false);
        Log::clearEntries();
        // A fixed seed makes the random choices repeat from run to run, so a wander path that
        // passes once passes again.
        Random::initState(11);
        EngineConfig config;
        config.assetsDir = std::string(BF_SOURCE_DIR) + "/assets";
        engine = std::make_unique<Engine>(config);
        engine->addSystem(std::make_unique<PhysicsSystem>());
        engine->addSystem(std::make_unique<NavigationSystem>());
        animation = engine->addSystem(std::make_unique<AnimationSystem>());
        engine->loadEmptyScene("ColorFloor", 2);
    }
    void TearDown() override {
        // The engine goes first and takes the scene's objects with it. The manager's Instance is
        // static and outlives the engine, so it is cleared by hand to keep one test's manager out
        // of the next.
        engine.reset();
        ColorFloorGameManager::Instance.reset();
    }

    // The floor: every tile Green unless listed in `red`; then the navigation mesh.
    void floor(const std::vector<std::pair<int, int>>& red = {}) {
        // Both loops visit -4, -2, 0, 2 and 4, which gives 25 tiles whose edges meet and a floor
        // reaching 5 units from the centre on each side.
        for (int x = -4; x <= 4; x += 2)
            for (int z = -4; z <= 4; z += 2) {
                GameObject* t = engine->createObject("Tile_" + std::to_string(x) + "_" + std::to_string(z));
                // The tile is 0.2 high, so a centre at -0.1 puts its top at -0.1 + 0.1 = 0, the
                // height at which the bots are placed.
                t->transform()->setPosition({static_cast<float>(x), -0.1f, static_cast<float>(z)});
                t->addComponent<BoxCollider>()->setSize({2, 0.2f, 2});
                bool isRed = false;
                for (auto [rx, rz] : red) isRed = isRed || (rx == x && rz == z);
                t->addComponent<CubeColor>()->color = isRed ? Colour::Red : Colour::Green;
                tiles[{x, z}] = Handle<GameObject>(t);
            }
        // The kill floor is 1 high and centred at -3, so its top lies at -2.5. At 40 units wide it
        // catches a bot that drops through any gap. Its Fail tag is what makes the collision
        // handler remove the bot.
        GameObject* kill = engine->createObject("KillFloor");
        kill->setTag("Fail");
        kill->setLayer(engine->nameToLayer("NoNav"));
        kill->transform()->setPosition({0, -3, 0});
        kill->addComponent<BoxCollider>()->setSize({40, 1, 40});
        // The mesh is built last, once the tiles and the kill floor with its layer are in place. A
        // tile hidden later in a test was therefore still present when the mesh was made.
        engine->createObject("Surface")->addComponent<NavMeshSurface>()->buildNavMesh();
    }
    // The key is the tile's centre, so only even coordinates from -4 to 4 exist; at() throws for
    // anything else.
    GameObject* tile(int x, int z) { return tiles.at({x, z}).get(); }

    // A running round that always calls Green, without bots of its own; startDelay > 0 is a countdown.
    ColorFloorGameManager* round(float startDelay = 0.0f) {
        auto* m = engine->createObject("Manager")->addComponent<ColorFloorGameManager>();
        m->colors = {"Green"};
        m->startDelayTimer = startDelay;
        return m;
    }
    // A manager that never runs stays in its lobby phase.
    ColorFloorGameManager* lobby() {
        auto* m = engine->createObject("Manager")->addComponent<ColorFloorGameManager>();
        m->setEnabled(false);
        return m;
    }

    // Assembles a complete bot in code. The parts are added before NPCController, which looks for
    // them on its own object and warns about missing ones, and the clips are filled in before the
    // first frame runs. A test must step some frames before it relies on anything the bot sets up
    // when it starts.
    NPCController* bot(const std::string& name, Vector3 pos) {
        GameObject* g = engine->createObject(name);
        g->transform()->setPosition(pos);
        g->addComponent<NavMeshAgent>();
        // With rotation frozen, contacts cannot tip the capsule over once physics alone holds the
        // bot.
        g->addComponent<Rigidbody>()->setConstraints(BodyConstraints::FreezeRotation);
        auto* body = g->addComponent<CapsuleCollider>();
        body->center = {0, 1.05f, 0};  // feet just clear of the tile seams while walking
        // The centre is written straight into a field, so the physics shape has to be refreshed
        // afterwards to take it over.
        body->refreshShape();
        g->addComponent<Animator>()->setController("Bot");
        auto* h = g->addComponent<PlayerCollisionHandler>();
        // These two flags select the bot's branch of the handler: touching a Fail object destroys
        // the bot instead of failing a round.
        h->isPlayer = false;
        h->IsColorFloorMode = true;
        auto* n = g->addComponent<NPCController>();
        n->idleClip = {"Idle", animation->clips().find("Idle")};
        n->runClip = {"Run", animation->clips().find("Run")};
        return n;
    }

    // Each frame is exactly 1/60 s, so frames(90) is 1.5 s and a limit written as 60 * 7 means
    // seven seconds of game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0f / 60.0f);
    }
    // Ignores height, so the small vertical offset between a bot and a tile centre does not count
    // as distance.
    static float flat(Vector3 a, Vector3 b) { return Vector3::horizontalDistance(a, b); }

    std::unique_ptr<Engine> engine;
    AnimationSystem* animation = nullptr;
    // Keyed by the tile centre's x and z. Handles are stored rather than pointers, so an entry
    // does not dangle if its object is destroyed.
    std::map<std::pair<int, int>, Handle<GameObject>> tiles;
};

// ---- walking to the target tile ----

struct Approach {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    bool alongZ;      // walk along z first, turn, then take a detour
    bool turning;     // start turning at once
    bool lonelyTile;  // the target's neighbours are hidden
};

class BotApproach : public BotFixture, public ::testing::WithParamInterface<Approach> {};

// Sends one bot from the corner at (-4, -4) to the tile at (4, 2) by three different paths. It
// watches every frame on the way, because running and the detour are passing states that the final
// position cannot show.
TEST_P(BotApproach, ReachesItsTargetTileAndStandsStillOnIt) {
    const Approach& c = GetParam();
    floor();
    ColorFloorGameManager* m = round();
    NPCController* n = bot("Bot", {-4, 0, -4});
    GameObject* target = tile(4, 2);  // off the floor's edge rows, which agents keep clear of
    if (c.lonelyTile) {
        // The target lies on the edge at x = 4, so it has just three neighbours that share a side.
        // With these hidden, no active tile is left for a detour.
        tile(2, 2)->setActive(false);
        tile(4, 0)->setActive(false);
        tile(4, 4)->setActive(false);
    }
    // Two frames let the components start before the test begins to change their state.
    frames(2);
    m->timer = 1000.0f;  // no tiles vanish during the walk
    n->SetTargetCube(target, false);
    // The order has already been given, so these flags overwrite whatever path it picked and pin
    // the bot to the path of this case.
    n->isMovingAlongZ = c.alongZ;
    n->targetZ = 2.0f;
    n->isRotatingToTarget = c.turning;

    Animator* anim = n->gameObject()->getComponent<Animator>();
    bool ran = false, detoured = false, strayedFromZWalk = false;
    // Eight seconds is generous for the walk, so the checks after the loop see a bot that has
    // arrived. The loop does not stop early, which means the flags cover the stand on the tile as
    // well.
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        ran = ran || (anim->getBool("isMoving") && anim->currentStateName() == "Run");
        detoured = detoured || n->isMovingToAdjacent;
        if (n->isMovingAlongZ && n->agent->hasPath()) {
            // Straight along z: the destination is the bot's own x and y at the tile's z.
            const Vector3 d = n->agent->destination(), p = n->transform()->position();
            // For a bot that starts at x = -4 the destination should stay near (-4, y, 2). The x
            // tolerance is wider because the bot moves between the choice of the destination and
            // this reading.
            if (std::fabs(d.x - p.x) > 0.15f || std::fabs(d.z - 2.0f) > 0.05f) strayedFromZWalk = true;
        }
    }
    EXPECT_TRUE(ran) << "walking sets isMoving and the Run state";
    // The expected value is the case's own flag, so this also fails if the direct or the turning
    // case takes a detour.
    EXPECT_EQ(detoured, c.alongZ) << "only the z walk ends in a detour over a neighbour";
    EXPECT_FALSE(strayedFromZWalk);
    if (c.lonelyTile) {
        EXPECT_FALSE(n->adjacentCube);
    }

    const Vector3 at = n->transform()->position();
    // This distance includes height. The tile's centre is 0.1 below its top, so a bot standing at
    // y = 0 must be within about 0.49 horizontally, since the square root of 0.25 - 0.01 is 0.49.
    EXPECT_LT(Vector3::distance(at, target->transform()->position()), 0.5f);
    EXPECT_TRUE(n->agent->isStopped());
    EXPECT_FALSE(anim->getBool("isMoving"));
    // One more second separates a bot that has really stopped from one that was only passing, and
    // gives the animator time to blend back to Idle.
    frames(60);
    EXPECT_LT(Vector3::distance(n->transform()->position(), at), 0.05f) << "it stands still on its tile";
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

// Each case differs in its path flags alone; start, target and expected end are shared, so a
// failure points at the path named in the test.
INSTANTIATE_TEST_SUITE_P(Paths, BotApproach,
                         ::testing::Values(Approach{"Direct", false, false, false},
                                           Approach{"AlongZTurnAndDetour", true, false, false},
                                           Approach{"TurningWithNoActiveNeighbourGoesStraight", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the wrong tiles hidden ----

TEST_F(BotFixture, WhileTilesAreHiddenOnlyABotOnItsOwnCalledTileKeepsItsAgent) {
    // The round always calls Green, so the single red tile in the middle is the one that
    // disappears.
    floor({{0, 0}});
    ColorFloorGameManager* m = round();
    NPCController* faller = bot("Faller", {0, 0, 0});         // on a red tile, its own target
    NPCController* safe = bot("Safe", {-4, 0, -4});           // on its green target
    NPCController* bystander = bot("Bystander", {4, 0, -4});  // on green, but no target of its own
    // The tile reaches 1 unit from its centre, so at 0.8 the bot is still supported, yet it is too
    // far from the centre to count as having arrived.
    NPCController* nearMiss = bot("NearMiss", {0.8f, 0, 4});  // 0.8 from its green target's centre
    // Without speed it cannot close the gap of 0.8 before the tiles vanish.
    nearMiss->moveSpeed = 0.0f;
    frames(2);
    faller->SetTargetCube(tile(0, 0), false);
    safe->SetTargetCube(tile(-4, -4), false);
    nearMiss->SetTargetCube(tile(0, 4), false);
    for (NPCController* n : {faller, safe, nearMiss}) n->isMovingAlongZ = false;
    // The raw pointer would dangle once the bot is destroyed; the handle turns empty instead and
    // can be tested.
    Handle<GameObject> fallerObject(faller->gameObject());
    const Vector3 safeAt = safe->transform()->position();

    // The guard limits the wait to seven seconds. If the round never reaches its waiting phase,
    // the assertion below fails instead of the test hanging.
    int guard = 0;
    while (!m->isWaiting() && guard++ < 60 * 7) frames(1);
    ASSERT_TRUE(m->isWaiting());
    ASSERT_FALSE(tile(0, 0)->activeSelf());
    // The drop to the kill floor is 2.5 units, about 0.7 s under ordinary gravity, so 1.5 s covers
    // the fall, the contact and the removal.
    frames(90);
    EXPECT_FALSE(fallerObject) << "the bot over the hidden tile fell onto the kill floor";
    EXPECT_TRUE(Log::contains("NPC Faller destroyed on collision with Fail-tagged block"));
    EXPECT_TRUE(safe->agent->enabled());
    EXPECT_LT(Vector3::distance(safe->transform()->position(), safeAt), 0.05f);
    // Both lose the agent but stand on solid green tiles, so physics alone must hold them near y =
    // 0.
    for (NPCController* n : {bystander, nearMiss}) {
        EXPECT_FALSE(n->agent->enabled()) << n->gameObject()->name() << " is left to physics";
        EXPECT_NEAR(n->transform()->position().y, 0.0f, 0.15f) << n->gameObject()->name() << " stands on its tile";
    }

    // The counter is shared with the wait above and has to start again from zero, or this loop
    // would end too early.
    guard = 0;
    while (m->isWaiting() && guard++ < 60 * 3) frames(1);
    ASSERT_FALSE(m->isWaiting());
    // Gives the bots two frames after the wait ends to switch their agents on again before they
    // are checked.
    frames(2);
    EXPECT_TRUE(tile(0, 0)->activeSelf());
    for (NPCController* n : {bystander, nearMiss})
        EXPECT_TRUE(n->agent->enabled() && n->agent->isOnNavMesh()) << n->gameObject()->name() << " is back on the mesh";
}

TEST_F(BotFixture, TemplateBotsJoinTheLobbyThenReachCalledTilesBeforeTheOthersVanish) {
    floor({{-4, 0}, {-2, 0}, {0, 0}, {2, 0}, {4, 0}});  // a red row across the middle
    // Here the manager makes its own bots from the game's templates, so this covers the whole path
    // from spawning to the return to the mesh, where the other tests place hand-built bots.
    auto* m = engine->createObject("Manager")->addComponent<ColorFloorGameManager>();
    for (const char* name : {"CFBot1", "CFBot2", "CFBot3"}) m->npcPrefabs.emplace_back(engine->findTemplate(name));
    m->maxNpcCount = 3;
    m->startDelayTimer = 0.5f;
    m->colors = {"Green"};
    GameObject* finish = engine->createObject("Finish");
    finish->transform()->setPosition({0, 0, 4});
    m->endPoint = Handle<Transform>(finish->transform());

    // Collected during the lobby alone, because movement in the round would not prove wandering.
    bool wandered = false;
    int guard = 0;
    while (m->isLobbyActive() && guard++ < 60 * 3) {
        frames(1);
        for (const auto& h : m->npcs)
            if (NPCController* n = h.get()) wandered = wandered || n->agent->velocity().magnitude() > 0.1f;
    }
    ASSERT_FALSE(m->isLobbyActive());
    // The size is asserted first, since the loops below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(m->npcs.size(), 3u);
    EXPECT_TRUE(wandered) << "bots wander while the lobby fills";

    guard = 0;
    while (!m->isWaiting() && guard++ < 60 * 7) frames(1);
    ASSERT_TRUE(m->isWaiting());
    // One second is enough for a bot over a gap to drop well below -0.2 or to be destroyed, which
    // would leave its handle empty.
    frames(60);
    for (const auto& h : m->npcs) {
        NPCController* n = h.get();
        ASSERT_NE(n, nullptr) << "every bot stood on a tile of the called colour when the others vanished";
        EXPECT_GT(n->transform()->position().y, -0.2f) << n->gameObject()->name();
    }
    guard = 0;
    while (m->isWaiting() && guard++ < 60 * 3) frames(1);
    frames(2);
    for (const auto& h : m->npcs) {
        NPCController* n = h.get();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->agent->usable()) << n->gameObject()->name() << " is back on the mesh";
    }
}

// ---- the finish ----

TEST_F(BotFixture, ABotWithinHalfAUnitOfTheFinishStopsForGoodAndIgnoresNewOrders) {
    floor();
    ColorFloorGameManager* m = round();
    GameObject* finish = engine->createObject("Finish");
    finish->transform()->setPosition({2, 0, 2});
    m->endPoint = Handle<Transform>(finish->transform());
    // The finish is about 7.1 units away. At the walking speed of 5 that takes roughly 1.4 s, well
    // inside the five seconds allowed below.
    NPCController* n = bot("Runner", {-3, 0, -3});
    frames(2);
    // No tile and a true flag send the bot to the manager's end point, so the target position must
    // equal the finish exactly.
    n->SetTargetCube(nullptr, true);
    EXPECT_EQ(n->targetPosition, Vector3(2, 0, 2));
    int guard = 0;
    while (!n->hasReachedEndPoint() && guard++ < 60 * 5) frames(1);
    ASSERT_TRUE(n->hasReachedEndPoint());
    EXPECT_LT(Vector3::distance(n->transform()->position(), {2, 0, 2}), 0.5f);

    // The tile lies far behind the bot. If the order were accepted, the bot would move much more
    // than 0.1 in the 90 frames that follow.
    n->SetTargetCube(tile(-4, -4), false);
    EXPECT_FALSE(n->targetCube) << "orders after the finish are ignored";
    EXPECT_TRUE(n->isTargetingEndPoint);
    const Vector3 at = n->transform()->position();
    frames(90);
    EXPECT_LT(Vector3::distance(n->transform()->position(), at), 0.1f);
    EXPECT_TRUE(n->hasReachedEndPoint());
    EXPECT_TRUE(n->agent->isStopped());
    EXPECT_FALSE(n->gameObject()->getComponent<Animator>()->getBool("isMoving"));
}

// ---- lobby and countdown ----

TEST_F(BotFixture, InTheLobbyABotWithNoTargetWandersAtHalfSpeedToNearbyPoints) {
    floor();
    lobby();
    NPCController* n = bot("Wanderer", {0, 0, 0});
    Animator* anim = n->gameObject()->getComponent<Animator>();
    frames(1);
    // Holds the engine time of each change of wander point. The point found after the first frame
    // is only the baseline and is not recorded.
    std::vector<double> picks;
    Vector3 last = n->randomMoveTarget;
    // The bot's position before each frame is kept because a new point is chosen around where the
    // bot stood then, not around where the frame leaves it.
    Vector3 before = n->transform()->position();
    bool moving = false;
    for (int i = 0; i < 60 * 4; ++i) {
        frames(1);
        moving = moving || anim->getBool("isMoving");
        if (!(n->randomMoveTarget == last)) {
            picks.push_back(engine->time());
            EXPECT_LE(flat(n->randomMoveTarget, before), 2.05f) << "a wander point lies within 2 units";
            last = n->randomMoveTarget;
        }
        before = n->transform()->position();
    }
    ASSERT_GE(picks.size(), 4u);
    // A new point may come sooner than a second, so only the upper limit is checked. One and a
    // half frames are added for rounding to frames, which makes it 1.025 s.
    for (size_t i = 1; i < picks.size(); ++i) EXPECT_LE(picks[i] - picks[i - 1], 1.0 + 1.5 / 60.0);
    EXPECT_FLOAT_EQ(n->agent->speed, 2.5f);
    EXPECT_TRUE(moving);
    // The floor ends 5 units from its centre, so this also shows that the bot did not wander off
    // it.
    EXPECT_LT(flat(n->transform()->position(), {0, 0, 0}), 4.5f);
}

// The countdown lasts one second, or 60 frames. The first checks come after 42 frames, while it
// still runs. The last come after 102, which leaves about 0.7 s of walking, up to 3.5 units at
// speed 5 and far more than the 1 unit required.
TEST_F(BotFixture, DuringTheCountdownABotStandsStillThenSetsOff) {
    floor();
    round(1.0f);
    NPCController* n = bot("Starter", {-4, 0, -4});
    frames(2);
    n->SetTargetCube(tile(4, -4), false);
    // Switches the z walk off so the bot heads directly for its tile.
    n->isMovingAlongZ = false;
    frames(40);
    EXPECT_LT(flat(n->transform()->position(), {-4, 0, -4}), 0.05f);
    EXPECT_TRUE(n->agent->isStopped());
    EXPECT_FALSE(n->gameObject()->getComponent<Animator>()->getBool("isMoving"));
    frames(60);
    EXPECT_GT(flat(n->transform()->position(), {-4, 0, -4}), 1.0f) << "walks once the countdown is over";
    EXPECT_FLOAT_EQ(n->agent->speed, 5.0f);
}

// ---- set-up ----

TEST_F(BotFixture, TheBotTemplatesAreCompleteWithDistinctSkinsAndOverriddenClips) {
    // The floor gives the new bots' agents a mesh to stand on, so that its absence cannot cause a
    // warning in the check below.
    floor();
    std::vector<int> skins;
    for (const char* name : {"CFBot1", "CFBot2", "CFBot3"}) {
        GameObject* t = engine->findTemplate(name);
        ASSERT_NE(t, nullptr) << name;
        GameObject* g = engine->instantiate(t, {0, 0, 0}, Quaternion::identity());
        // One frame lets the bot start, which is when it puts its clips in place and reports
        // missing parts.
        frames(1);
        SCOPED_TRACE(name);
        EXPECT_NE(g->getComponent<NavMeshAgent>(), nullptr);
        EXPECT_NE(g->getComponent<CapsuleCollider>(), nullptr);
        ASSERT_NE(g->getComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(g->getComponent<Rigidbody>()->isKinematic);
        auto* h = g->getComponent<PlayerCollisionHandler>();
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->isPlayer);
        EXPECT_TRUE(h->IsColorFloorMode);
        auto* r = g->getComponent<CharacterRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_GE(r->number, 0);
        skins.push_back(r->skin);
        auto* anim = g->getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        // The cast gives null for a plain controller, so the assertion after it proves that the
        // bot really plays through an override.
        auto over = std::dynamic_pointer_cast<AnimatorOverrideController>(anim->controller());
        ASSERT_NE(over, nullptr) << "the clips are played through an override";
        EXPECT_EQ(over->baseController()->name(), "Bot");
        EXPECT_NE(over->replacement("Idle"), nullptr);
        EXPECT_NE(over->replacement("Run"), nullptr);
        EXPECT_TRUE(anim->hasParameter("isMoving"));
        // A message counts against the bot only if it begins with the bot's name; rfind with
        // position 0 tests just that prefix.
        for (const auto& e : Log::entries())
            EXPECT_FALSE(e.level == LogLevel::Warning && e.text.rfind(g->name(), 0) == 0) << e.text;
    }
    // Three comparisons are needed, because two unequal pairs do not rule out that the first and
    // last skins match.
    EXPECT_NE(skins[0], skins[1]);
    EXPECT_NE(skins[1], skins[2]);
    EXPECT_NE(skins[0], skins[2]);
}

// The object has a kinematic body and an animator without a controller, and lacks the agent, the
// collision handler and the clips. Three frames show that the bot's updates run without them.
TEST_F(BotFixture, ABotMissingItsPartsWarnsOncePerFaultUnderItsNameAndCarriesOn) {
    GameObject* g = engine->createObject("Bare");
    g->addComponent<Rigidbody>()->setKinematic(true);
    g->addComponent<Animator>();
    g->addComponent<NPCController>();
    frames(3);
    for (const char* text : {"Bare missing PlayerCollisionHandler!", "Bare Rigidbody is kinematic; it cannot fall!",
                             "Bare missing NavMeshAgent!", "Bare missing Idle or Run animation clip!",
                             "Bare Animator has no controller assigned!"})
        EXPECT_TRUE(Log::contains(text)) << text;
    // Parts that are present but badly set up must get their own message, not the one for a
    // missing part.
    EXPECT_FALSE(Log::contains("Bare missing Animator component!"));
    EXPECT_FALSE(Log::contains("Bare missing Rigidbody!"));
}

}  // namespace bf
