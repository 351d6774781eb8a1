#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/math/Bounds.h"
#include "platform/navigation/NavigationWorld.h"
#include "tests/navigation/NavTestWorlds.h"

namespace bf {
namespace {

using navtest::floorInput;
using navtest::kFrame;

// Horizontal distance from p to a box footprint.
float footprintDistance(const Vector3& p, const Bounds& box) {
    const float dx = std::max({box.min().x - p.x, 0.0f, p.x - box.max().x});
    const float dz = std::max({box.min().z - p.z, 0.0f, p.z - box.max().z});
    return std::sqrt(dx * dx + dz * dz);
}

TEST(NavRebuildTest, AddedBoxesChangeTheWalkableGroundAndAgentsGoOn) {
    Log::setEcho(false);
    NavigationWorld world;
    ASSERT_TRUE(world.build(floorInput()));
    const NavPath straight = world.calculatePath(Vector3(-6, 0, 0), Vector3(6, 0, 0));
    ASSERT_EQ(straight.status, NavPathStatus::Complete);
    EXPECT_EQ(straight.corners.size(), 2u);
    ASSERT_TRUE(world.samplePosition(Vector3(0, 0, 0), 0.2f).has_value());

    // An agent already on its way across, and one standing where nothing will be built.
    const NavAgentId walker = world.addAgent(Vector3(-6, 0, 0.5f));
    ASSERT_TRUE(world.setAgentDestination(walker, Vector3(6, 0, 0.5f)));
    const NavAgentId idle = world.addAgent(Vector3(-6, 0, -6));
    for (int i = 0; i < 30; ++i) world.update(kFrame);
    const Vector3 walkerBefore = world.agentPosition(walker);
    const Vector3 idleBefore = world.agentPosition(idle);
    ASSERT_LT(walkerBefore.x, -4.0f);

    // A wall across the middle with gaps at the ends, and a box on the path of nothing.
    NavMeshBuildInput input = floorInput();
    const Bounds wall(Vector3(0, 1, 0), Vector3(1, 2, 12));
    const Bounds crate(Vector3(5, 0.5f, -6), Vector3(1, 1, 1));
    input.addBox(wall.center, wall.size());
    input.addBox(crate.center, crate.size());
    ASSERT_TRUE(world.build(input));

    // Inside and on top of the new wall, and next to the crate, there is no ground any more.
    EXPECT_FALSE(world.samplePosition(Vector3(0, 0, 0), 0.2f).has_value());
    EXPECT_FALSE(world.samplePosition(Vector3(0, 2, 0), 0.5f).has_value());
    EXPECT_FALSE(world.samplePosition(crate.center + Vector3(0.8f, -0.5f, 0), 0.2f).has_value());
    const auto beside = world.samplePosition(Vector3(0, 0, 0), 5.0f);
    ASSERT_TRUE(beside.has_value());
    EXPECT_GE(footprintDistance(beside->position, wall), 0.5f - 1e-3f);

    // Paths go around the end of the wall, about an agent radius clear of it (the mesh cuts the
    // rounded corner of the radius with a straight edge).
    const NavPath around = world.calculatePath(Vector3(-6, 0, 0), Vector3(6, 0, 0));
    ASSERT_EQ(around.status, NavPathStatus::Complete);
    EXPECT_GE(around.corners.size(), 4u);
    EXPECT_GT(around.length(), 12.0f + 2.0f);
    for (size_t i = 1; i < around.corners.size(); ++i) {
        for (int k = 0; k <= 10; ++k) {
            const Vector3 p = Vector3::lerp(around.corners[i - 1], around.corners[i], static_cast<float>(k) / 10.0f);
            EXPECT_GE(footprintDistance(p, wall), 0.3f) << p.toString();
        }
    }

    // Agents keep their positions and go on walking.
    EXPECT_LT(Vector3::distance(world.agentPosition(walker), walkerBefore), 1e-3f);
    EXPECT_LT(Vector3::distance(world.agentPosition(idle), idleBefore), 1e-3f);
    EXPECT_TRUE(world.agentOnNavMesh(walker));
    for (int i = 0; i < 60 * 12; ++i) {
        world.update(kFrame);
        ASSERT_GE(footprintDistance(world.agentPosition(walker), wall), 0.3f) << i;
    }
    EXPECT_LT(Vector3::distance(world.agentPosition(walker), Vector3(6, 0, 0.5f)), 0.1f);
    Log::setEcho(true);
}

TEST(NavRebuildTest, AgentStandingWhereABoxAppearsIsOffTheMesh) {
    Log::setEcho(false);
    NavigationWorld world;
    ASSERT_TRUE(world.build(floorInput()));
    const NavAgentId agent = world.addAgent(Vector3(0, 0, 0));
    NavMeshBuildInput input = floorInput();
    input.addBox(Vector3(0, 1, 0), Vector3(4, 2, 4));
    ASSERT_TRUE(world.build(input));
    EXPECT_FALSE(world.agentOnNavMesh(agent));
    EXPECT_LT(Vector3::distance(world.agentPosition(agent), Vector3(0, 0, 0)), 1e-3f);
    ASSERT_TRUE(world.warpAgent(agent, Vector3(3, 0, 0)));
    EXPECT_TRUE(world.agentOnNavMesh(agent));
    Log::setEcho(true);
}

}  // namespace
}  // namespace bf
