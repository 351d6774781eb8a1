/*
 * Checks NavigationWorld's mesh building, nearest-point sampling, paths, ray casts, area names and
 * debug lines against numbers worked out by hand and a brute-force reference. The fixture builds
 * one world per test from the floor slab, a Jump patch and a turned box, and its tests only query
 * that world. The reference measures against the world's own exported triangles, so it proves the
 * search and not the mesh; the build tests judge the mesh itself, each on worlds of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "platform/engine/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "tests/navigation/NavTestWorlds.h"

namespace bf {
namespace {

using navtest::floorInput;
using navtest::kFloorHalf;

// Distance from p to triangle abc (the reference for nearest-point checks).
float distanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Ericson's closest point on a triangle.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    // d1 to d6 project p, seen from a, b and c in turn, onto the edges ab and ac. Their signs tell
    // whether the nearest point is a corner, on an edge or inside.
    const float d1 = Vector3::dot(ab, ap), d2 = Vector3::dot(ac, ap);
    Vector3 q;
    if (d1 <= 0 && d2 <= 0) q = a;
    else {
        const Vector3 bp = p - b;
        const float d3 = Vector3::dot(ab, bp), d4 = Vector3::dot(ac, bp);
        const Vector3 cp = p - c;
        const float d5 = Vector3::dot(ab, cp), d6 = Vector3::dot(ac, cp);
        // Unnormalised barycentric weights of c, b and a. A weight of zero or less puts p on or
        // beyond the edge opposite that corner, so vc decides about ab, vb about ac and va about
        // bc.
        const float vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
        // Example with a (0, 0, 0), b (1, 0, 0), c (0, 0, 1) and p (0.5, 0, -1): d1 = 0.5, d3 =
        // -0.5 and vc = -1, so the ab branch takes a + ab * (0.5 / 1) = (0.5, 0, 0), at distance
        // 1.
        if (d3 >= 0 && d4 <= d3) q = b;
        else if (vc <= 0 && d1 >= 0 && d3 <= 0) q = a + ab * (d1 / (d1 - d3));
        else if (d6 >= 0 && d5 <= d6) q = c;
        else if (vb <= 0 && d2 >= 0 && d6 <= 0) q = a + ac * (d2 / (d2 - d6));
        else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) q = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
        else {
            // Dividing by the sum makes the three weights add up to one; a's share is implied by
            // starting from a.
            const float denom = 1.0f / (va + vb + vc);
            q = a + ab * (vb * denom) + ac * (vc * denom);
        }
    }
    return Vector3::distance(p, q);
}

// Knows no search radius: the caller compares the result with its own. Without a triangle in the
// mask the result stays INFINITY, which reads as farther than any radius.
float bruteNearest(const NavTriangulation& tri, const Vector3& p, int mask) {
    float best = INFINITY;
    // There is one area per triangle and three indices, so triangle t owns indices 3t to 3t + 2.
    for (size_t t = 0; t < tri.areas.size(); ++t) {
        if (!NavAreas::inMask(tri.areas[t], mask)) continue;
        best = std::min(best, distanceToTriangle(p, tri.vertices[tri.indices[t * 3]], tri.vertices[tri.indices[t * 3 + 1]],
                                                 tri.vertices[tri.indices[t * 3 + 2]]));
    }
    return best;
}

// Measures where the built mesh ends in +x, so that distances to the edge can be checked against
// the real edge. An empty mesh would give -INFINITY.
float meshMaxX(const NavigationWorld& world) {
    float mx = -INFINITY;
    for (const Vector3& v : world.triangulationVertices()) mx = std::max(mx, v.x);
    return mx;
}

// A failed ASSERT in SetUp keeps the test body from running, so the bodies can count on a built
// mesh.
class NavMeshQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        NavMeshBuildInput input = floorInput();
        // A Jump patch 4 by 4 on the floor at (5, 5), and a turned box to make the mesh less trivial.
        input.addQuad(Vector3(3, 0, 3), Vector3(3, 0, 7), Vector3(7, 0, 7), Vector3(7, 0, 3), NavAreas::Jump);
        // Stands on the floor from y = 0 to y = 1. The path test needs it between z = -3 and z = 8
        // at x = -4, and the triangulation test allows for ground on its top.
        input.addBox(Vector3(-4, 0.5f, 3), Vector3(2, 1, 3), Quaternion::euler(0, 30, 0));
        ASSERT_TRUE(world.build(input));
    }
    void TearDown() override { Log::setEcho(true); }
    NavigationWorld world;
};

TEST_F(NavMeshQueryTest, NearestPointIsInsideTheSphereOnly) {
    // 3 above the floor: nothing within 2, the point below within 4.
    EXPECT_FALSE(world.samplePosition(Vector3(0, 3, 0), 2.0f).has_value());
    const auto below = world.samplePosition(Vector3(0, 3, 0), 4.0f);
    ASSERT_TRUE(below.has_value());
    EXPECT_NEAR(below->position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(below->position.y, 0.0f, 0.02f);
    EXPECT_NEAR(below->position.z, 0.0f, 1e-4f);
    EXPECT_NEAR(below->distance, 3.0f, 0.02f);
    EXPECT_EQ(below->area, NavAreas::Walkable);
    // The mask of a hit is the single bit of its area: Walkable is 0, so 1 << 0 = 1.
    EXPECT_EQ(below->mask, 1);

    // The mesh edge is about 2 across and 2 down: inside a box of half size 2.5, outside the sphere.
    EXPECT_FALSE(world.samplePosition(Vector3(kFloorHalf + 1.5f, 2.0f, 0), 2.5f).has_value());
    // With the edge at about x = 9.5 and the point at 11.5, 2 up, the distance is sqrt(4 + 4),
    // about 2.83: more than 2.5 but less than 3.2.
    EXPECT_TRUE(world.samplePosition(Vector3(kFloorHalf + 1.5f, 2.0f, 0), 3.2f).has_value());
}

TEST_F(NavMeshQueryTest, BesideTheEdgeGivesTheEdgePoint) {
    const float edge = meshMaxX(world);
    // The edge keeps an agent radius in from the floor's side.
    EXPECT_NEAR(edge, kFloorHalf - 0.5f, 1e-3f);
    const auto hit = world.samplePosition(Vector3(kFloorHalf + 1.0f, 0, -2.0f), 3.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->position.x, edge, 1e-3f);
    EXPECT_NEAR(hit->position.z, -2.0f, 1e-3f);
    EXPECT_NEAR(hit->position.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit->distance, kFloorHalf + 1.0f - edge, 0.02f);
    // The radius is 10.9 - 9.5 = 1.4, a tenth short of the 1.5 to the edge, so nothing may be
    // found.
    EXPECT_FALSE(world.samplePosition(Vector3(kFloorHalf + 1.0f, 0, -2.0f), kFloorHalf + 0.9f - edge).has_value());
}

TEST_F(NavMeshQueryTest, AreaMaskSelectsTheJumpPatch) {
    const Vector3 above(5, 1.0f, 5);
    const int walkable = NavigationWorld::areaMask(NavAreas::Walkable);
    const int jump = NavigationWorld::areaMask(world.areaFromName("Jump"));
    // The patch reaches 2 to each side, so walkable ground is at least sqrt(1 + 4), about 2.24,
    // away. A hit within 1.5 would mean that the floor is still Walkable under the patch.
    EXPECT_FALSE(world.samplePosition(above, 1.5f, walkable).has_value());
    for (int mask : {jump, NavAreas::AllAreas, jump | walkable}) {
        const auto hit = world.samplePosition(above, 1.5f, mask);
        ASSERT_TRUE(hit.has_value()) << mask;
        EXPECT_EQ(hit->area, NavAreas::Jump);
        // Must be the bit of the area that was found, also when the query's mask held more bits.
        EXPECT_EQ(hit->mask, 1 << NavAreas::Jump);
        EXPECT_NEAR(hit->position.y, 0.0f, 0.02f);
        EXPECT_NEAR(hit->distance, 1.0f, 0.02f);
    }
    // With walkable only, the nearest walkable ground is outside the patch.
    const auto outside = world.samplePosition(above, 5.0f, walkable);
    ASSERT_TRUE(outside.has_value());
    EXPECT_EQ(outside->area, NavAreas::Walkable);
    // The patch is square, so the larger of the two axis offsets tells whether the point has left
    // it; 1.9 instead of 2 leaves some slack at its border.
    EXPECT_GT(std::max(std::fabs(outside->position.x - 5), std::fabs(outside->position.z - 5)), 1.9f);
}

TEST_F(NavMeshQueryTest, NearestPointMatchesBruteForceOverTheTriangulation) {
    const NavTriangulation tri = world.triangulation();
    // With no triangles the reference would be INFINITY throughout and the comparison would prove
    // nothing.
    ASSERT_FALSE(tri.indices.empty());
    ASSERT_EQ(tri.indices.size(), tri.areas.size() * 3);
    // The fixed seed repeats the generator's sequence on every run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    // Points reach 2 beyond the floor and also lie below it, so edges and the underside are tried
    // too.
    std::uniform_real_distribution<float> xz(-kFloorHalf - 2, kFloorHalf + 2), y(-1.0f, 3.0f), d(0.1f, 3.0f);
    for (int mask : {NavAreas::AllAreas, 1 << NavAreas::Walkable, 1 << NavAreas::Jump}) {
        for (int i = 0; i < 300; ++i) {
            const Vector3 p(xz(rng), y(rng), xz(rng));
            const float maxDistance = d(rng);
            const float expected = bruteNearest(tri, p, mask);
            const auto hit = world.samplePosition(p, maxDistance, mask);
            // When the reference is within 1e-3 of the radius neither branch runs, since rounding
            // may decide either way: with a radius of 2, an expected 2.0005 is not judged.
            if (expected > maxDistance + 1e-3f) {
                EXPECT_FALSE(hit.has_value()) << p.toString() << " d " << maxDistance;
            } else if (expected < maxDistance - 1e-3f) {
                ASSERT_TRUE(hit.has_value()) << p.toString() << " d " << maxDistance;
                EXPECT_NEAR(hit->distance, expected, 1e-3f) << p.toString();
                // The reported distance has to belong to the reported position, not just equal the
                // reference.
                EXPECT_NEAR(Vector3::distance(hit->position, p), hit->distance, 1e-3f);
                EXPECT_TRUE(NavAreas::inMask(hit->area, mask));
            }
        }
    }
}

TEST_F(NavMeshQueryTest, TriangulationLiesOnTheWalkableSurfaces) {
    const std::vector<Vector3> verts = world.triangulationVertices();
    ASSERT_GT(verts.size(), 4u);
    // The floor's side is at 10 and the agent radius takes 0.5, so no vertex may pass 9.5. Heights
    // are held against 0 or 1, whichever is nearer: a vertex at 0.4 counts as floor and fails.
    for (const Vector3& v : verts) {
        EXPECT_LE(std::fabs(v.x), kFloorHalf - 0.5f + 1e-3f);
        EXPECT_LE(std::fabs(v.z), kFloorHalf - 0.5f + 1e-3f);
        // On the floor, or on the turned box's top (2 by 3: big enough to keep a walkable island).
        EXPECT_NEAR(v.y, v.y > 0.5f ? 1.0f : 0.0f, 0.02f);
    }
}

TEST_F(NavMeshQueryTest, PathAndRaycastGoAroundTheBox) {
    const Vector3 from(-4, 0, -3), to(-4, 0, 8);
    const NavPath path = world.calculatePath(from, to);
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Start and end are corners too, so three means at least one bend.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(path.corners.front().z, from.z, 1e-3f);
    EXPECT_NEAR(path.corners.back().z, to.z, 1e-3f);
    EXPECT_GT(path.length(), Vector3::distance(from, to) + 0.1f);

    const NavMeshHit blocked = world.raycast(from, to);
    EXPECT_TRUE(blocked.hit);
    // The ray runs along +z and has to stop before it reaches the middle of the box at z = 3.
    EXPECT_LT(blocked.position.z, 3.0f);
    EXPECT_NEAR(blocked.distance, Vector3::distance(from, blocked.position), 1e-3f);
    EXPECT_NEAR(blocked.normal.magnitude(), 1.0f, 1e-3f);
    EXPECT_LT(Vector3::dot(blocked.normal, to - from), 0.0f);  // back towards the walkable side

    // Nothing stands along x = 2 here, so the ray arrives: hit is false and the position is the
    // ray's end.
    const NavMeshHit clear = world.raycast(Vector3(2, 0, -6), Vector3(2, 0, 0));
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.position.z, 0.0f, 1e-3f);

    // Off the mesh: no path, and a ray is stopped at once.
    EXPECT_EQ(world.calculatePath(from, Vector3(40, 0, 40)).status, NavPathStatus::Invalid);
    // Here the start is off the mesh while the end is on it.
    EXPECT_TRUE(world.raycast(Vector3(40, 0, 40), Vector3(0, 0, 0)).hit);
}

TEST(NavAreasTest, NamesAndMasks) {
    NavigationWorld world;
    EXPECT_EQ(world.areaFromName("Walkable"), 0);
    EXPECT_EQ(world.areaFromName("Not Walkable"), 1);
    EXPECT_EQ(world.areaFromName("Jump"), 2);
    EXPECT_EQ(world.areaFromName("Water"), -1);
    EXPECT_EQ(world.areaFromName(""), -1);
    EXPECT_TRUE(world.setAreaName(5, "Water"));
    EXPECT_EQ(world.areaFromName("Water"), 5);
    // Area 2 already has a name of its own and refuses a new one; 32 is past the last index, 31,
    // that has a bit in an int mask. The lookup after these two shows that the refusal changed
    // nothing.
    EXPECT_FALSE(world.setAreaName(2, "Leap"));
    EXPECT_FALSE(world.setAreaName(32, "Beyond"));
    EXPECT_EQ(world.areaFromName("Jump"), 2);

    EXPECT_EQ(NavigationWorld::areaMask(0), 1);
    EXPECT_EQ(NavigationWorld::areaMask(2), 4);
    // The index wraps at 32: 33 becomes 1, and 1 << 1 = 2. Index 31 is the sign bit, hence
    // INT_MIN.
    EXPECT_EQ(NavigationWorld::areaMask(33), 2);
    EXPECT_EQ(NavigationWorld::areaMask(31), INT_MIN);
    EXPECT_FLOAT_EQ(world.areaCost(NavAreas::Walkable), 1.0f);
    EXPECT_FLOAT_EQ(world.areaCost(NavAreas::Jump), 2.0f);
}

TEST(NavMeshBuildTest, NotWalkableSurfacesAreLeftOut) {
    Log::setEcho(false);
    // The Walkable round is the control: it shows that the platform does carry a mesh when its
    // area allows it.
    for (int area : {NavAreas::Walkable, NavAreas::NotWalkable}) {
        NavMeshBuildInput input = floorInput();
        // A separate platform beside the floor.
        input.addBox(Vector3(20, -0.1f, 0), Vector3(6, 0.2f, 6), Quaternion::identity(), area);
        NavigationWorld world;
        ASSERT_TRUE(world.build(input));
        EXPECT_EQ(world.samplePosition(Vector3(20, 0.5f, 0), 1.0f).has_value(), area == NavAreas::Walkable) << area;
        EXPECT_TRUE(world.samplePosition(Vector3(0, 0.5f, 0), 1.0f).has_value());
    }
    Log::setEcho(true);
}

TEST(NavMeshBuildTest, CratesKeepAnAgentRadiusClear) {
    // One-unit crates, some turned, with the default cell size: the ground stops about an agent
    // radius (0.5) from each crate, neither much nearer nor much farther.
    struct Crate {
        Vector3 centre;
        float yaw;
    };
    const Crate crates[] = {{Vector3(-5, 0.5f, -5), 0}, {Vector3(0, 0.5f, 0), 30}, {Vector3(5, 0.5f, 3), 45},
                            {Vector3(-4, 0.5f, 5), 10}};
    NavMeshBuildInput input = floorInput();
    for (const Crate& c : crates) input.addBox(c.centre, Vector3(1, 1, 1), Quaternion::euler(0, c.yaw, 0));
    NavigationWorld world;
    ASSERT_TRUE(world.build(input));

    // Turns p into the crate's own frame, where the footprint is a square from -0.5 to 0.5, and
    // measures what sticks out on each axis; height is ignored. A local offset of (1.1, 0.9)
    // leaves 0.6 and 0.4, about 0.72 away, and a point inside gives 0.
    auto footprintDistance = [](const Crate& c, const Vector3& p) {
        const Vector3 local = Quaternion::inverse(Quaternion::euler(0, c.yaw, 0)) * (p - c.centre);
        const float dx = std::max(std::fabs(local.x) - 0.5f, 0.0f);
        const float dz = std::max(std::fabs(local.z) - 0.5f, 0.0f);
        return std::sqrt(dx * dx + dz * dz);
    };
    for (const Vector3& v : world.triangulationVertices()) {
        // The bound is below the radius of 0.5 because the mesh may cut the rounded corners with
        // straight edges. A vertex on top of a crate would give 0 and fail as well.
        for (const Crate& c : crates) EXPECT_GE(footprintDistance(c, v), 0.3f) << v.toString();
    }
    for (const Crate& c : crates) {
        const Quaternion turn = Quaternion::euler(0, c.yaw, 0);
        for (const Vector3& dir : {Vector3::forward(), Vector3::back(), Vector3::left(), Vector3::right()}) {
            const Vector3 base(c.centre.x, 0, c.centre.z);
            // 1.35 from the centre is 0.85 from the crate's side, and 0.7 is 0.2 from it. With the
            // search radius of 0.05 the mesh must begin between about 0.25 and 0.9 from each side.
            EXPECT_TRUE(world.samplePosition(base + turn * (dir * 1.35f), 0.05f).has_value()) << c.yaw;
            EXPECT_FALSE(world.samplePosition(base + turn * (dir * 0.7f), 0.05f).has_value()) << c.yaw;
        }
    }
}

TEST(NavMeshBuildTest, BadInputFailsAndKeepsTheOldMesh) {
    Log::setEcho(false);
    NavigationWorld world;
    EXPECT_FALSE(world.build(NavMeshBuildInput()));
    EXPECT_FALSE(world.hasMesh());
    EXPECT_FALSE(world.samplePosition(Vector3(), 10.0f).has_value());
    ASSERT_TRUE(world.build(floorInput()));

    NavMeshBuildInput broken = floorInput();
    // Three indices are added so that the count stays a multiple of three and only the value 9999
    // is out of range.
    broken.indices.push_back(9999);
    broken.indices.push_back(0);
    broken.indices.push_back(1);
    EXPECT_FALSE(world.build(broken));
    // The geometry is good here, so the refusal can only come from the cell size.
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.0f;
    EXPECT_FALSE(world.build(floorInput(), zeroCell));
    NavMeshBuildInput steep;
    steep.addQuad(Vector3(0, 0, 0), Vector3(0, 5, 0), Vector3(0, 5, 5), Vector3(0, 0, 5));  // a wall only
    EXPECT_FALSE(world.build(steep));
    // After three failed builds the mesh of the one good build must still be there and answer
    // queries.
    EXPECT_TRUE(world.hasMesh());
    EXPECT_TRUE(world.samplePosition(Vector3(), 0.1f).has_value());
    Log::setEcho(true);
}

TEST(NavMeshBuildTest, DebugLinesShowEdgesAndPaths) {
    NavigationWorld world;
    ASSERT_TRUE(world.build(floorInput()));
    // The first flag asks for the mesh edges, the second for agent paths; a square floor has at
    // least four edges.
    const size_t meshOnly = world.debugLines(true, false).size();
    EXPECT_GE(meshOnly, 4u);
    EXPECT_TRUE(world.debugLines(false, true).empty());
    const NavAgentId agent = world.addAgent(Vector3(-5, 0, -5));
    ASSERT_TRUE(world.setAgentDestination(agent, Vector3(5, 0, 5)));
    world.update(navtest::kFrame);
    EXPECT_GE(world.debugLines(false, true).size(), 1u);
    // The defaults show both kinds, and the sum holds because nothing rebuilt the mesh since
    // meshOnly was counted.
    EXPECT_EQ(world.debugLines().size(), meshOnly + world.debugLines(false, true).size());
}

}  // namespace
}  // namespace bf
