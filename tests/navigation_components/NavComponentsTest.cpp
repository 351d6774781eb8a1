/*
 * Runs the navigation components inside a whole Engine with physics: boxes with colliders are
 * placed, the surface builds the mesh from them, and frames of a sixtieth of a second move the
 * agents. The order counts, because a box added after buildNavMesh has no effect until the next
 * build. A carving obstacle differs: switching it on or off changes the mesh at the end of the
 * frame. The static NavMesh calls name no world and are expected to answer for the engine's
 * navigation system.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

// Each test gets its own engine and a scene to which only the surface object has been added. The
// engine owns the systems and objects, so nav and surface must not be used after TearDown resets
// it.
class NavComponents : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        engine = std::make_unique<Engine>();
        engine->addSystem(std::make_unique<PhysicsSystem>());
        nav = engine->addSystem(std::make_unique<NavigationSystem>());
        engine->loadEmptyScene();
        surface = engine->createObject("Surface")->addComponent<NavMeshSurface>();
    }
    void TearDown() override { engine.reset(); }

    // pos is the centre of the box, so a floor 1 high at y = -0.5 has its top at y = 0. The size
    // goes to the collider, and the object's scale is left alone.
    GameObject* box(const std::string& name, Vector3 pos, Vector3 size) {
        GameObject* g = engine->createObject(name);
        g->transform()->setPosition(pos);
        g->addComponent<BoxCollider>()->setSize(size);
        return g;
    }
    // The fields are written after the component exists, so applySettings has to follow them. The
    // tests' limits are worked out from this speed of 4 and stopping distance of 0.2.
    NavMeshAgent* agent(Vector3 pos) {
        GameObject* g = engine->createObject("Agent");
        g->transform()->setPosition(pos);
        auto* a = g->addComponent<NavMeshAgent>();
        a->speed = 4.0f;
        a->stoppingDistance = 0.2f;
        a->applySettings();
        return a;
    }
    // Sixty frames are one simulated second, so frames(30) is half a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0f / 60.0f);
    }

    std::unique_ptr<Engine> engine;
    NavigationSystem* nav = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavComponents, AnAgentWalksItsObjectToTheDestinationAndReportsItsProgress) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    surface->buildNavMesh();
    NavMeshAgent* a = agent({-6, 0, 0});
    ASSERT_TRUE(a->isOnNavMesh());
    ASSERT_TRUE(a->setDestination({6, 0, 0}));
    // Right after the call the path may still be pending, the distance unknown (infinite) or
    // already near the full 12; each of these is accepted, but not a short distance that looks
    // like arrival.
    EXPECT_TRUE(a->pathPending() || std::isinf(a->remainingDistance()) || a->remainingDistance() > 10.0f);
    frames(30);
    EXPECT_FALSE(a->pathPending());
    // Half a second at speed 4 is 2 units, so x may be -4 at most, plus 0.1 of slack.
    EXPECT_LT(a->transform()->position().x, -6.0f + 4.0f * 0.5f + 0.1f) << "no faster than its speed";
    float mid = a->remainingDistance();
    EXPECT_TRUE(std::isfinite(mid));
    EXPECT_LT(mid, 12.0f);
    // The 12 units take 3 seconds at full speed; five more seconds leave time for speeding up and
    // braking.
    frames(300);
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance + 1e-3f);
    // The agent may halt up to its stopping distance before the goal.
    EXPECT_NEAR(a->transform()->position().x, 6.0f, a->stoppingDistance + 0.05f);
    // It turned to face its walk (+x is a yaw of 90 degrees).
    EXPECT_NEAR(a->transform()->eulerAngles().y, 90.0f, 10.0f);
}

TEST_F(NavComponents, AStoppedAgentStaysWhereItIs) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    surface->buildNavMesh();
    NavMeshAgent* a = agent({0, 0, 0});
    a->setDestination({5, 0, 5});
    a->setIsStopped(true);
    frames(60);
    EXPECT_LT(Vector3::distance(a->transform()->position(), {0, 0, 0}), 0.05f);
    // No new destination is given: the one set before the stop has to be kept and taken up again.
    a->setIsStopped(false);
    frames(60);
    EXPECT_GT(Vector3::distance(a->transform()->position(), {0, 0, 0}), 1.0f);
}

TEST_F(NavComponents, DisablingTheAgentHandsTheObjectToPhysicsAndItFallsThroughAGap) {
    // Left ends at x = -2 and Right begins at x = 2, which leaves a gap 4 wide around the origin.
    box("Left", {-6, -0.5f, 0}, {8, 1, 6});
    box("Right", {6, -0.5f, 0}, {8, 1, 6});
    surface->buildNavMesh();
    NavMeshAgent* a = agent({-4, 0, 0});
    GameObject* go = a->gameObject();
    auto* capsule = go->addComponent<CapsuleCollider>();
    // Lifts the capsule by 1 so that the object's origin, which the agent keeps on the mesh, is
    // not the capsule's middle.
    capsule->center = {0, 1, 0};
    capsule->refreshShape();
    auto* rb = go->addComponent<Rigidbody>();
    rb->setConstraints(BodyConstraints::FreezeRotation);
    frames(30);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 0.1f) << "held on the mesh while the agent runs";
    // A held body walks at the agent's speed, not faster.
    a->setDestination({-9, 0, 0});
    frames(30);
    // From x = -4, half a second at speed 4 reaches -6 at most; beyond -6.1 both the agent and
    // physics would be moving the body.
    EXPECT_GT(go->transform()->position().x, -4.0f - 4.0f * 0.5f - 0.1f);
    EXPECT_LT(go->transform()->position().x, -4.5f);
    // Put it over the gap and let go.
    a->setEnabled(false);
    rb->setPosition({0, 0.2f, 0});
    frames(60);
    // The slabs end at y = -1, so below -2 the body has truly dropped through the gap.
    EXPECT_LT(go->transform()->position().y, -2.0f);
}

TEST_F(NavComponents, ARebuildAfterBlocksAreAddedChangesTheWalkableArea) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    surface->buildNavMesh();
    auto before = NavMesh::SamplePosition({0, 0, 0}, 0.3f);
    ASSERT_TRUE(before.has_value());
    box("Block", {0, 1, 0}, {3, 2, 3});
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.3f).has_value()) << "the mesh changes only on a rebuild";
    surface->buildNavMesh();
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.3f).has_value());
    auto top = NavMesh::SamplePosition({0, 2, 0}, 0.5f);
    // Ground on top of the block at y = 2 is allowed but not required; only a hit below 1.5,
    // inside the block, fails.
    EXPECT_FALSE(top.has_value() && top->position.y < 1.5f);
}

TEST_F(NavComponents, ObjectsOnTheNoNavLayerAndTriggersAreLeftOut) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // Stands on the floor just as the block in the rebuild test does, so it would remove the
    // ground at the origin if it were counted.
    GameObject* plate = box("Plate", {0, 1, 0}, {3, 2, 3});
    plate->setLayer(engine->nameToLayer("NoNav"));
    GameObject* trig = box("Trigger", {5, 1, 5}, {3, 2, 3});
    trig->getComponent<BoxCollider>()->setTrigger(true);
    surface->buildNavMesh();
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.3f).has_value());
    EXPECT_TRUE(NavMesh::SamplePosition({5, 0, 5}, 0.3f).has_value());
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
}

// A gate across a corridor: while its carving obstacle is there, no path leads through and an
// agent sent across stays on its side; once the gate is hidden the mesh is built again at the end
// of that frame and the agent walks through.
TEST_F(NavComponents, ACarvingObstacleCutsTheMeshWhileItIsThereAndTheMeshHealsWhenItGoes) {
    // The corridor is 6 wide, exactly the gate's width, so there is no way around the gate.
    box("Floor", {0, -0.5f, 0}, {6, 1, 20});
    // The gate has no collider (as on the "NoNav" layer): only the obstacle keeps agents out.
    GameObject* gate = engine->createObject("Gate");
    gate->transform()->setPosition({0, 1.5f, 0});
    gate->transform()->setLocalScale({6, 3, 0.3f});
    auto* obstacle = gate->addComponent<NavMeshObstacle>();
    surface->buildNavMesh();
    const Vector3 south{0, 0, -5}, north{0, 0, 5};
    // Asks for a new path at each call, and only a Complete one counts, so a path that ends at the
    // gate is not a way through.
    auto through = [&] { return nav->world().calculatePath(south, north).status == NavPathStatus::Complete; };
    EXPECT_FALSE(through()) << "the gate cuts the corridor";
    EXPECT_TRUE(NavMesh::SamplePosition(south, 0.3f).has_value());
    EXPECT_TRUE(NavMesh::SamplePosition(north, 0.3f).has_value());
    // The hole is the gate's footprint widened by the agent radius (0.5): nothing within 0.65 of its middle.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0.6f}, 0.05f).has_value());
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 1.2f}, 0.05f).has_value());

    NavMeshAgent* a = agent(south);
    a->setDestination(north);
    // Three seconds at speed 4 would cover 12 units, more than the 10 to the goal, so an agent
    // still on the south side was really held.
    frames(180);
    EXPECT_LT(a->transform()->position().z, -0.5f) << "held behind the gate";

    gate->setActive(false);
    EXPECT_FALSE(through()) << "the mesh changes at the end of the frame";
    frames(1);
    EXPECT_TRUE(through());
    // The destination is given again once the mesh has healed, so the walk does not depend on what
    // became of the blocked path.
    a->setDestination(north);
    frames(240);
    EXPECT_GT(a->transform()->position().z, 4.0f) << "through the opened gate";

    // Back on, and with carving off the gate is ignored.
    gate->setActive(true);
    frames(1);
    EXPECT_FALSE(through());
    gate->setActive(false);
    // Changed while the gate is off, so that the next activation already finds carving switched
    // off.
    obstacle->carving = false;
    gate->setActive(true);
    frames(1);
    EXPECT_TRUE(through());
}

}  // namespace bf
