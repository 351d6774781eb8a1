/*
 * Walks agents over a floor mesh, step by step, and checks how they plan, brake, stop, leave the
 * mesh and return to it. Agents are addressed by id in a world that is built afresh for each
 * fixture test. Setting a destination only asks for a path; later updates work it out and move the
 * agent, so the tests set a destination, run frames and then read position, velocity and remaining
 * distance. The facing test at the end needs no world, as it calls a static function with its own
 * time steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/navigation/NavigationWorld.h"
#include "tests/navigation/NavTestWorlds.h"

namespace bf {
namespace {

using navtest::floorInput;
using navtest::kFrame;

class NavAgentTest : public ::testing::Test {
protected:
    // A failed build is fatal here, so the test body is skipped rather than run on an empty world.
    // The echo switch is shared by the whole process, which is why TearDown turns it back on for
    // the tests that follow.
    void SetUp() override {
        Log::setEcho(false);
        ASSERT_TRUE(world.build(floorInput()));
    }
    void TearDown() override { Log::setEcho(true); }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) world.update(kFrame);
    }
    NavigationWorld world;
};

struct ReachCase {
    float stoppingDistance;
    bool autoBraking;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReachCase; without it a failing case would be printed as raw bytes.
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << "stopping " << c.stoppingDistance << (c.autoBraking ? ", braking" : ", no braking");
}

class NavAgentReachTest : public NavAgentTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(NavAgentReachTest, ReachesItsDestinationWithinTheStoppingDistance) {
    NavAgentParams params;
    params.stoppingDistance = GetParam().stoppingDistance;
    params.autoBraking = GetParam().autoBraking;
    const NavAgentId agent = world.addAgent(Vector3(-7, 0, -6), params);
    ASSERT_TRUE(world.agentOnNavMesh(agent));
    EXPECT_FALSE(world.agentHasPath(agent));
    // With no destination set the remaining distance reads 0, not infinity, so 0 alone does not
    // prove an arrival.
    EXPECT_EQ(world.agentRemainingDistance(agent), 0.0f);

    const Vector3 goal(6, 0, 7);
    ASSERT_TRUE(world.setAgentDestination(agent, goal));
    // No update has run since the request, so the path is still pending and its length unknown,
    // which reads as infinity.
    EXPECT_TRUE(world.agentPathPending(agent));
    EXPECT_EQ(world.agentRemainingDistance(agent), Mathf::Infinity);

    float last = Mathf::Infinity;
    bool sawFinite = false;
    int frames = 0;
    for (; frames < 60 * 20; ++frames) {
        world.update(kFrame);
        const float remaining = world.agentRemainingDistance(agent);
        // Pending frames are skipped before `last` is touched, so the check for a shrinking
        // distance starts at the first finite value.
        if (world.agentPathPending(agent)) {
            EXPECT_EQ(remaining, Mathf::Infinity);
            continue;
        }
        ASSERT_TRUE(std::isfinite(remaining)) << "frame " << frames;
        ASSERT_TRUE(world.agentHasPath(agent));
        // The straight line from (-7, -6) to (6, 7) is 13 * sqrt(2), about 18.4 units, so a first
        // reading above 15 shows that the distance covers the whole way and not just a part of it.
        if (!sawFinite) {
            EXPECT_GT(remaining, 15.0f);
        }
        sawFinite = true;
        EXPECT_LE(remaining, last + 1e-3f) << "frame " << frames;
        last = remaining;
        // Both conditions are needed: an agent inside the stopping distance may still be rolling,
        // and one with zero velocity may not have set off yet.
        if (remaining <= params.stoppingDistance && world.agentVelocity(agent).magnitude() == 0.0f) break;
    }
    ASSERT_TRUE(sawFinite);
    ASSERT_LT(frames, 60 * 20) << "never arrived; remaining " << last;
    // Straight across the floor at 3.5 units per second: about 5 seconds.
    EXPECT_LT(frames, 60 * 8);

    // Half a second more shows that the agent stays where it stopped and does not drift or creep
    // on.
    run(30);
    const float distance = Vector3::distance(world.agentPosition(agent), goal);
    EXPECT_LE(distance, params.stoppingDistance + 0.05f);
    // Only a braking agent has to halt close to the stopping distance: for 1.0 it must end between
    // 0.85 and 1.05 from the goal. Without braking it may run on nearer to the goal, so only the
    // upper bound applies.
    if (params.autoBraking) {
        EXPECT_GE(distance, params.stoppingDistance - 0.15f);
    }
    EXPECT_LE(world.agentRemainingDistance(agent), params.stoppingDistance + 1e-4f);
    EXPECT_FALSE(world.agentPathPending(agent));
    // Arriving does not clear the path; callers have to detect arrival from the distance and
    // velocity.
    EXPECT_TRUE(world.agentHasPath(agent));
    EXPECT_EQ(world.agentVelocity(agent), Vector3());
    EXPECT_NEAR(world.agentDestination(agent).x, goal.x, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavAgentReachTest,
                         ::testing::Values(ReachCase{0.0f, true}, ReachCase{1.0f, true}, ReachCase{2.5f, true},
                                           ReachCase{0.0f, false}, ReachCase{1.0f, false}));

TEST_F(NavAgentTest, AutoBrakingSlowsNearTheEnd) {
    NavAgentParams params;
    params.stoppingDistance = 1.0f;
    const NavAgentId agent = world.addAgent(Vector3(-7, 0, 0), params);
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(7, 0, 0)));
    float topSpeed = 0.0f;
    float speedNearEnd = -1.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        world.update(kFrame);
        const float speed = world.agentVelocity(agent).magnitude();
        topSpeed = std::max(topSpeed, speed);
        const float remaining = world.agentRemainingDistance(agent);
        // Takes the speed once, on the first frame with less than 1.1 units left, which is 0.1
        // short of the stopping point. The -1 start value means "not sampled yet", and the
        // assertion after the loop catches a run that never got there.
        if (speedNearEnd < 0 && std::isfinite(remaining) && remaining < params.stoppingDistance + 0.1f) speedNearEnd = speed;
        EXPECT_LE(speed, params.speed + 1e-3f);
    }
    EXPECT_NEAR(topSpeed, params.speed, 0.05f);
    ASSERT_GE(speedNearEnd, 0.0f);
    // Braking at the full acceleration leaves about sqrt(2 * 8 * 0.1) = 1.26 units per second here.
    EXPECT_LT(speedNearEnd, 1.6f);
}

TEST_F(NavAgentTest, StoppedAgentKeepsItsPathAndStandsStill) {
    const NavAgentId agent = world.addAgent(Vector3(-7, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(7, 0, 0)));
    run(60);
    const Vector3 before = world.agentPosition(agent);
    ASSERT_GT(before.x, -5.5f);
    const float remaining = world.agentRemainingDistance(agent);

    world.setAgentStopped(agent, true);
    EXPECT_TRUE(world.agentStopped(agent));
    // The velocity drops to zero in the call itself, with no update in between.
    EXPECT_EQ(world.agentVelocity(agent), Vector3());
    // Another agent walks straight into it.
    const NavAgentId pusher = world.addAgent(Vector3(before.x + 4, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(pusher, Vector3(before.x - 4, 0, 0)));
    for (int i = 0; i < 120; ++i) {
        world.update(kFrame);
        ASSERT_LT(Vector3::distance(world.agentPosition(agent), before), 1e-3f) << i;
        ASSERT_EQ(world.agentVelocity(agent), Vector3());
    }
    EXPECT_TRUE(world.agentHasPath(agent));
    // The path and its remaining length survive the stop, so clearing the flag is enough to walk
    // on, with no new destination.
    EXPECT_NEAR(world.agentRemainingDistance(agent), remaining, 1e-3f);

    world.setAgentStopped(agent, false);
    run(30);
    EXPECT_GT(world.agentPosition(agent).x, before.x + 0.5f);
}

TEST_F(NavAgentTest, ZeroTimeStepLeavesAgentsStanding) {
    const NavAgentId agent = world.addAgent(Vector3(-7, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(7, 0, 0)));
    run(30);
    const Vector3 before = world.agentPosition(agent);
    // The agent is in mid-walk here, so an update that moved it by anything other than velocity
    // times the time step would show up.
    for (int i = 0; i < 30; ++i) world.update(0.0f);
    EXPECT_EQ(world.agentPosition(agent), before);
}

TEST_F(NavAgentTest, OffTheMeshUntilWarpedBack) {
    const NavAgentId agent = world.addAgent(Vector3(0, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(5, 0, 0)));
    run(10);
    // A move this far off the floor is taken literally: the position is kept, but the agent loses
    // the mesh and its path. Its remaining distance then reads infinity, unlike the 0 of an agent
    // on the mesh without a destination.
    world.setAgentPosition(agent, Vector3(30, 0, 0));
    EXPECT_FALSE(world.agentOnNavMesh(agent));
    EXPECT_EQ(world.agentPosition(agent), Vector3(30, 0, 0));
    EXPECT_EQ(world.agentRemainingDistance(agent), Mathf::Infinity);
    EXPECT_FALSE(world.agentHasPath(agent));
    EXPECT_FALSE(world.setAgentDestination(agent, Vector3(5, 0, 0)));
    run(30);
    EXPECT_EQ(world.agentPosition(agent), Vector3(30, 0, 0));
    EXPECT_EQ(world.agentVelocity(agent), Vector3());

    // A warp to a point with no mesh nearby fails and leaves the agent off the mesh; the next one
    // starts 0.3 above the floor and is snapped down onto it.
    EXPECT_FALSE(world.warpAgent(agent, Vector3(40, 0, 40)));
    EXPECT_FALSE(world.agentOnNavMesh(agent));
    ASSERT_TRUE(world.warpAgent(agent, Vector3(-3, 0.3f, 2)));
    EXPECT_TRUE(world.agentOnNavMesh(agent));
    EXPECT_NEAR(world.agentPosition(agent).x, -3.0f, 1e-3f);
    EXPECT_NEAR(world.agentPosition(agent).y, 0.0f, 0.02f);
    // It goes on to its destination.
    run(60 * 5);
    EXPECT_LT(Vector3::distance(world.agentPosition(agent), Vector3(5, 0, 0)), 0.1f);
}

TEST_F(NavAgentTest, SmallMovesSlideAndKeepThePath) {
    const NavAgentId agent = world.addAgent(Vector3(0, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(6, 0, 0)));
    run(20);
    ASSERT_TRUE(world.agentHasPath(agent));
    const Vector3 at = world.agentPosition(agent);
    // A nudge of 0.3 moves the agent along the mesh and keeps its path without planning again,
    // whereas the long jump in the previous test drops it.
    world.setAgentPosition(agent, at + Vector3(0, 0, 0.3f));
    EXPECT_NEAR(world.agentPosition(agent).z, at.z + 0.3f, 1e-3f);
    EXPECT_TRUE(world.agentHasPath(agent));
    EXPECT_FALSE(world.agentPathPending(agent));
    // Pushed against the floor's edge it stays on the mesh.
    world.warpAgent(agent, Vector3(9.2f, 0, 0));
    world.setAgentPosition(agent, world.agentPosition(agent) + Vector3(0.4f, 0, 0));
    EXPECT_TRUE(world.agentOnNavMesh(agent));
    // The walkable mesh ends half a unit inside the floor's edge, so the push from 9.2 towards 9.6
    // must not carry the agent past that border.
    EXPECT_LE(world.agentPosition(agent).x, navtest::kFloorHalf - 0.5f + 1e-3f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheMeshToTheCaller) {
    const NavAgentId agent = world.addAgent(Vector3(0, 0, 0));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(6, 0, 0)));
    run(20);
    world.setAgentEnabled(agent, false);
    EXPECT_FALSE(world.agentEnabled(agent));
    EXPECT_FALSE(world.agentOnNavMesh(agent));
    EXPECT_FALSE(world.setAgentDestination(agent, Vector3(6, 0, 0)));
    // While disabled, the agent holds exactly the position it is given, even 0.6 above the floor;
    // enabling it again puts it back on the mesh at floor height, without its old path.
    world.setAgentPosition(agent, Vector3(2, 0.6f, 2));
    run(10);
    EXPECT_EQ(world.agentPosition(agent), Vector3(2, 0.6f, 2));
    EXPECT_EQ(world.agentVelocity(agent), Vector3());

    world.setAgentEnabled(agent, true);
    EXPECT_TRUE(world.agentOnNavMesh(agent));
    EXPECT_NEAR(world.agentPosition(agent).y, 0.0f, 0.02f);
    EXPECT_FALSE(world.agentHasPath(agent));
}

TEST_F(NavAgentTest, IdsReadAsGoneOnceRemoved) {
    const NavAgentId first = world.addAgent(Vector3(0, 0, 0));
    EXPECT_TRUE(world.isAgent(first));
    EXPECT_TRUE(world.removeAgent(first));
    EXPECT_FALSE(world.isAgent(first));
    EXPECT_FALSE(world.removeAgent(first));
    const NavAgentId second = world.addAgent(Vector3(1, 0, 0));
    // The slot is used again but with a new generation, so the old id cannot reach the agent that
    // now lives there.
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second.generation, first.generation);
    EXPECT_FALSE(world.isAgent(first));
    EXPECT_FALSE(world.setAgentDestination(first, Vector3(5, 0, 5)));
    EXPECT_FALSE(world.isAgent(NavAgentId{}));
    EXPECT_EQ(world.agentCount(), 1);
}

TEST_F(NavAgentTest, ManyAgentsAllWalk) {
    // More than the crowd's first capacity.
    std::vector<NavAgentId> agents;
    // Ten agents per row, 1.6 apart in x, with rows 1.2 apart in z: agent 37 starts at x = -8 + 7
    // * 1.6 = 3.2 and z = -8 + 3 * 1.2 = -4.4. Each goal lies 1.5 further along z, just beyond the
    // next row's start, so the rows move together.
    for (int i = 0; i < 80; ++i) {
        const float x = -8.0f + static_cast<float>(i % 10) * 1.6f;
        const float z = -8.0f + static_cast<float>(i / 10) * 1.2f;
        agents.push_back(world.addAgent(Vector3(x, 0, z)));
    }
    for (const NavAgentId& a : agents) {
        ASSERT_TRUE(world.agentOnNavMesh(a));
        const Vector3 p = world.agentPosition(a);
        ASSERT_TRUE(world.setAgentDestination(a, Vector3(p.x, 0, p.z + 1.5f)));
    }
    run(60 * 3);
    for (const NavAgentId& a : agents) EXPECT_TRUE(world.agentHasPath(a));
    int moved = 0;
    for (int i = 0; i < 80; ++i) {
        const float z0 = -8.0f + static_cast<float>(i / 10) * 1.2f;
        // Progress is measured from the grid's own z, so this formula must match the one that
        // placed the agents. Up to ten of the 80 may fall short of half a unit.
        moved += world.agentPosition(agents[static_cast<size_t>(i)]).z > z0 + 0.5f ? 1 : 0;
    }
    EXPECT_GE(moved, 70);
}

TEST(NavFacingTest, TurnsYawTowardsTheVelocityAtAngularSpeed) {
    struct Case {
        Vector3 velocity;
        float angularSpeed;
        float dt;
        float expectedYaw;
    };
    // The turn starts from yaw 0, facing +z, and is limited to angularSpeed * dt. For -x the
    // target is yaw 270, a quarter turn to the left, so 45 degrees of turning gives 315.
    const Case cases[] = {
        {Vector3(1, 0, 0), 90.0f, 0.5f, 45.0f},   // part way towards +x
        {Vector3(1, 0, 0), 90.0f, 2.0f, 90.0f},   // all the way, not past it
        {Vector3(-1, 0, 0), 90.0f, 0.5f, 315.0f}, // the short way round
        {Vector3(0, 0, 0), 90.0f, 1.0f, 0.0f},    // no velocity: no turn
        {Vector3(0, 5, 0), 90.0f, 1.0f, 0.0f},    // straight up: no turn
        {Vector3(1, 0, 0), 90.0f, 0.0f, 0.0f},    // no time: no turn
    };
    for (const Case& c : cases) {
        const Quaternion q = NavigationWorld::turnTowardsVelocity(Quaternion::identity(), c.velocity, c.angularSpeed, c.dt);
        // Comparing through deltaAngle lets a yaw just under 360 count as 0.
        EXPECT_NEAR(Mathf::deltaAngle(q.eulerAngles().y, c.expectedYaw), 0.0f, 1e-3f) << c.velocity.toString();
    }
}

}  // namespace
}  // namespace bf
