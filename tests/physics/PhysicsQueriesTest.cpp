// Queries of the physics world: ray casts, overlaps, layer masks, trigger inclusion, rays that
// start inside, bounds and closest points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

#include "tests/physics/PhysicsTestScene.h"

namespace bf::test {
namespace {

// A row of static shapes along +x at y = 0: a box at 2, a sphere at 5 (a trigger), a capsule
// at 8 (layer 3), and a box at 11 (layer 4).
struct Row : PhysicsTestScene {
    // These handles are filled in creation order, and overlap queries are expected to report
    // colliders in that same order.
    ColliderId box, sphere, capsule, far;
    // The box and the sphere leave size, radius and layer at their defaults. The tests below
    // depend on those: box faces at x = 1.5 and 2.5, sphere surface from 4.5, both on layer 0.
    Row() {
        box = world.createCollider({.shape = ColliderShape::Box, .ownerPose = {{2.0f, 0.0f, 0.0f}, {}}, .userData = 1});
        sphere = world.createCollider(
            {.shape = ColliderShape::Sphere, .ownerPose = {{5.0f, 0.0f, 0.0f}, {}}, .isTrigger = true, .userData = 2});
        // Axis 2 lays the capsule along z, so a ray along x meets its side at 8 - 0.5 = 7.5. The
        // height of 2 includes the round ends, which leaves a straight part from z = -0.5 to 0.5.
        capsule = world.createCollider({.shape = ColliderShape::Capsule, .radius = 0.5f, .height = 2.0f, .axis = 2,
                                        .ownerPose = {{8.0f, 0.0f, 0.0f}, {}}, .layer = 3, .userData = 3});
        far = world.createCollider({.shape = ColliderShape::Box, .ownerPose = {{11.0f, 0.0f, 0.0f}, {}}, .layer = 4});
    }
};

TEST(PhysicsQueries, RaycastFindsTheNearestHitWithItsDetails) {
    Row r;
    // The height of 0.2 keeps the ray off the centre of the face, so the point checked below must
    // come from the ray and not from the shape's centre.
    auto hit = r.world.raycast({0.0f, 0.2f, 0.0f}, {2.0f, 0.0f, 0.0f});  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, r.box);
    // Distance is in world units, not multiples of the direction given: the face at x = 1.5 is 1.5
    // away, where counting in steps of the length-2 direction would give 0.75.
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hit->point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hit->point.y, 0.2f, 1e-5f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-5f);
    EXPECT_EQ(hit->colliderUserData, 1u);
    // A collider made without a body reports an unset body handle.
    EXPECT_FALSE(hit->body.isSet());
    // The maximum distance is inclusive: with the face at exactly 1.5, a reach of 1.4 falls short
    // and a reach of 1.5 still hits.
    EXPECT_FALSE(r.world.raycast({0.0f, 0.2f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.4f));
    EXPECT_TRUE(r.world.raycast({0.0f, 0.2f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.5f));
    // A direction of zero length gives no hit rather than an error.
    EXPECT_FALSE(r.world.raycast({0.0f, 0.2f, 0.0f}, {0.0f, 0.0f, 0.0f}));
}

TEST(PhysicsQueries, LayerMasksAndTriggerInclusion) {
    Row r;
    // The start at x = 3 is already past the box, whose last face is at 2.5. That is why the mask
    // of layers 0 and 4 without triggers expects the far box: the near box is behind and the
    // sphere is a trigger.
    const Vector3 from{3.0f, 0.0f, 0.0f}, along{1.0f, 0.0f, 0.0f};
    struct Case {
        uint32_t mask;
        bool triggers;
        int expect;  // 0 none, 1 sphere, 2 capsule, 3 far box
    } cases[] = {
        {LayerMask::Everything, true, 1},
        {LayerMask::Everything, false, 2},
        {LayerMask::allExcept({3}), false, 3},
        {LayerMask::of({0, 4}), false, 3},
        {LayerMask::of(3), true, 2},
        {LayerMask::of(7), true, 0},
        {LayerMask::Nothing, true, 0},
    };
    // Indexed by Case::expect. Entry 0 only keeps the numbering aligned, since the loop handles 0
    // before it looks anything up.
    ColliderId expected[] = {{}, r.sphere, r.capsule, r.far};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " triggers " << c.triggers);
        auto hit = r.world.raycast(from, along, 100.0f, c.mask, c.triggers);
        if (c.expect == 0) {
            EXPECT_FALSE(hit);
        } else {
            // This has to be an ASSERT: the next line dereferences the hit, so the test must stop
            // here if there is none.
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, expected[c.expect]);
        }
    }
    // Starting at x = -1 puts the whole row ahead of the ray. The results must come sorted by
    // distance, with triggers included by default: the sphere is at 4.5 + 1 = 5.5 and the capsule
    // at 7.5 + 1 = 8.5.
    auto all = r.world.raycastAll({-1.0f, 0.0f, 0.0f}, along, 100.0f);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].collider, r.box);
    EXPECT_EQ(all[1].collider, r.sphere);
    EXPECT_EQ(all[2].collider, r.capsule);
    EXPECT_EQ(all[3].collider, r.far);
    EXPECT_NEAR(all[1].distance, 5.5f, 1e-5f);
    EXPECT_NEAR(all[2].distance, 8.5f, 1e-5f);
    // The box and the sphere share layer 0, so leaving out triggers is what brings this down to
    // one.
    EXPECT_EQ(r.world.raycastAll({-1.0f, 0.0f, 0.0f}, along, 100.0f, LayerMask::of(0), false).size(), 1u);
}

TEST(PhysicsQueries, ARayNeverHitsTheColliderItStartsInside) {
    Row r;
    // The origin lies within the collider named by inside, and next is what a ray along +x must
    // report instead, or null for nothing. For "capsule end" the origin is 0.32 from the centre of
    // the round end at z = 0.5, so it is inside the radius of 0.5, while z = 0.8 passes the far
    // box, which ends at z = 0.5.
    struct Case {
        const char* name;
        Vector3 origin;
        ColliderId* inside;
        ColliderId* next;
    } cases[] = {
        {"box", {2.2f, 0.3f, 0.1f}, &r.box, &r.sphere},
        {"sphere", {5.1f, 0.1f, 0.0f}, &r.sphere, &r.capsule},
        {"capsule end", {8.1f, 0.0f, 0.8f}, &r.capsule, nullptr},  // beside the far box
        {"capsule middle", {7.7f, 0.0f, 0.0f}, &r.capsule, &r.far},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = r.world.raycast(c.origin, {1.0f, 0.0f, 0.0f});
        if (c.next) {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, *c.next);
        } else {
            EXPECT_FALSE(hit);
        }
        // The full list must leave the collider out as well, so the surface where the ray exits
        // does not count as a hit.
        for (const RaycastHit& h : r.world.raycastAll(c.origin, {1.0f, 0.0f, 0.0f})) EXPECT_NE(h.collider, *c.inside);
        // Backwards out of it too.
        for (const RaycastHit& h : r.world.raycastAll(c.origin, {-1.0f, 0.0f, 0.0f})) EXPECT_NE(h.collider, *c.inside);
    }
}

TEST(PhysicsQueries, RaycastHitsShapesOnBodiesAtTheirCurrentPose) {
    PhysicsTestScene s;
    s.addFloor();
    ColliderId boxCol;
    // The value 42 is given to the body and to its collider alike. The body is dynamic, so it
    // falls once the scene is stepped.
    BodyId box = s.addBox({0.0f, 3.0f, 0.0f}, false, &boxCol, 0, 42);
    // No step has run yet, so a new body must be visible to queries straight away, with its top at
    // 3 + 0.5 = 3.5.
    auto hit = s.world.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, boxCol);
    EXPECT_EQ(hit->body, box);
    EXPECT_EQ(hit->bodyUserData, 42u);
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-5f);
    // Sixty steps of 0.02 make 1.2 simulated seconds. The check after it is looser than the others
    // because a box at rest on a contact need not sit at exactly y = 0.5.
    s.steps(60);  // fallen and resting
    hit = s.world.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 0.005f);
    // Teleported away: the ray now reaches the floor.
    s.world.setPose(box, {{5.0f, 3.0f, 0.0f}, {}});
    // There is no step between the teleport and this ray, so the query itself must pick up the new
    // pose. The box now spans x = 4.5 to 5.5, clear of the ray at x = 0.
    hit = s.world.raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
}

TEST(PhysicsQueries, EachColliderOfACompoundBodyIsHitOnItsOwn) {
    PhysicsWorld w;
    Quaternion turn = Quaternion::euler(0.0f, 90.0f, 0.0f);
    // Gravity is off and the world is not stepped in this test, so the children change place only
    // through setPose.
    BodyId b = w.createBody({.useGravity = false, .pose = {{0.0f, 0.0f, 0.0f}, turn}});
    // Children 1 to the object's right and left; turned 90 degrees about y, right is -z.
    ColliderId right = w.createCollider({.shape = ColliderShape::Box, .body = b, .localPosition = {1.0f, 0.0f, 0.0f}, .layer = 1});
    ColliderId left = w.createCollider({.shape = ColliderShape::Sphere, .body = b, .localPosition = {-1.0f, 0.0f, 0.0f}, .layer = 2});
    // The sensor sits on the turning axis, so the body's rotation leaves it at x = z = 0, between
    // the two other children.
    ColliderId sensor = w.createCollider(
        {.shape = ColliderShape::Sphere, .radius = 0.2f, .body = b, .localPosition = {0.0f, 2.0f, 0.0f}, .isTrigger = true});
    // Casts straight down from y = 5 to y = -5 at x = 0, so z alone picks the child: -1 for the
    // box, 1 for the sphere, 0 for the sensor.
    auto down = [&](float z, uint32_t mask, bool triggers = true) {
        return w.raycast({0.0f, 5.0f, z}, {0.0f, -1.0f, 0.0f}, 10.0f, mask, triggers);
    };
    auto h = down(-1.0f, LayerMask::Everything);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, right);
    EXPECT_EQ(h->body, b);
    EXPECT_NEAR(h->point.y, 0.5f, 1e-5f);
    h = down(1.0f, LayerMask::Everything);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, left);
    // The ray passes through the left sphere on layer 2 only, so a mask of layer 1 finds nothing
    // even though another child of the same body is on that layer.
    EXPECT_FALSE(down(1.0f, LayerMask::of(1)));
    h = down(0.0f, LayerMask::Everything);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, sensor);
    EXPECT_NEAR(h->point.y, 2.2f, 1e-5f);
    // The box covers z from -1.5 to -0.5 and the sphere from 0.5 to 1.5, so once triggers are left
    // out nothing remains at z = 0.
    EXPECT_FALSE(down(0.0f, LayerMask::Everything, false));
    // The children move with the body.
    w.setPose(b, {{10.0f, 0.0f, 0.0f}, turn});
    EXPECT_FALSE(down(-1.0f, LayerMask::Everything));
    h = w.raycast({10.0f, 5.0f, -1.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->collider, right);
}

TEST(PhysicsQueries, OverlapsWithMasksTriggersAndCreationOrder) {
    Row r;
    // A sphere touching the box (face at 2.5) and the trigger sphere (surface at 4.5).
    auto found = r.world.overlapSphere({3.5f, 0.0f, 0.0f}, 1.05f);
    // The sphere spans x = 2.45 to 4.55, which reaches 0.05 into each neighbour. With the radius
    // of 0.95 used below it spans 2.55 to 4.45 and falls short of both.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], r.box);
    EXPECT_EQ(found[1], r.sphere);
    EXPECT_EQ(r.world.overlapSphere({3.5f, 0.0f, 0.0f}, 1.05f, LayerMask::Everything, false).size(), 1u);
    EXPECT_TRUE(r.world.overlapSphere({3.5f, 0.0f, 0.0f}, 0.95f).empty());
    EXPECT_TRUE(r.world.checkSphere({3.5f, 0.0f, 0.0f}, 1.05f, LayerMask::of(0), false));
    EXPECT_FALSE(r.world.checkSphere({3.5f, 0.0f, 0.0f}, 1.05f, LayerMask::of(3)));
    // The capsule lies along z with its tips at z = ±1 and its side at y = ±0.5.
    EXPECT_EQ(r.world.overlapSphere({8.0f, 0.0f, 1.4f}, 0.45f).size(), 1u);
    // The sphere's near side is at 1.5 - 0.45 = 1.05, just past the tip at 1. The one before, at z
    // = 1.4, reached 0.95 and touched it.
    EXPECT_TRUE(r.world.overlapSphere({8.0f, 0.0f, 1.5f}, 0.45f).empty());
    EXPECT_EQ(r.world.overlapSphere({8.0f, 0.9f, 0.0f}, 0.45f).size(), 1u);
    EXPECT_TRUE(r.world.overlapSphere({8.0f, 1.0f, 0.0f}, 0.45f).empty());

    // A long box through the whole row, in creation order whatever the distance.
    auto row = r.world.overlapBox({6.5f, 0.0f, 0.0f}, {5.0f, 0.1f, 0.1f});
    // The second argument holds half sizes, so the query spans x = 1.5 to 11.5. The sphere and the
    // capsule are nearest to its centre, yet the box comes first because it was created first.
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], r.box);
    EXPECT_EQ(row[1], r.sphere);
    EXPECT_EQ(row[2], r.capsule);
    EXPECT_EQ(row[3], r.far);
    EXPECT_EQ(r.world.overlapBox({6.5f, 0.0f, 0.0f}, {5.0f, 0.1f, 0.1f}, {}, LayerMask::of({3, 4}), true).size(), 2u);
}

TEST(PhysicsQueries, OverlapBoxUsesTheRotatedShapesExactly) {
    PhysicsTestScene s;
    // Turned 45 degrees, the box has its corners on the x and z axes at 1.414, while its faces are
    // only 1 from the centre along the diagonals.
    ColliderId diamond = s.world.createCollider(
        {.shape = ColliderShape::Box, .size = {2.0f, 2.0f, 2.0f}, .ownerPose = {{0.0f, 0.0f, 0.0f}, Quaternion::euler(0.0f, 45.0f, 0.0f)}});
    // Inside the diamond's bounds (which reach ±1.414) but off its faces.
    EXPECT_TRUE(s.world.overlapBox({1.2f, 0.0f, 1.2f}, {0.2f, 0.2f, 0.2f}).empty());
    // The centre is 1.556 from the origin along the diagonal and the face is at 1, so a radius of
    // 0.1 leaves a wide gap. A test against the bounds alone would report a hit.
    EXPECT_FALSE(s.world.checkSphere({1.1f, 0.0f, 1.1f}, 0.1f));
    // Turned to match, a thin box along the face touches it.
    auto hit = s.world.overlapBox({0.8f, 0.0f, 0.8f}, {1.0f, 0.2f, 0.2f}, Quaternion::euler(0.0f, 45.0f, 0.0f));
    // The query's centre is 1.131 out along the diagonal, and its half thickness of 0.2 brings its
    // near side to 0.931, inside the face at 1.
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0], diamond);
    EXPECT_TRUE(s.world.overlapBox({0.8f, 0.0f, 0.8f}, {1.0f, 0.2f, 0.2f}, Quaternion::euler(0.0f, 45.0f, 0.0f),
                                   LayerMask::of(2))
                    .empty());
}

TEST(PhysicsQueries, BoundsOfARotatedScaledBoxAndOfTheOtherShapes) {
    PhysicsWorld w;
    Quaternion turn = Quaternion::euler(0.0f, 45.0f, 0.0f);
    // Scale multiplies the size before the turn: 1 high times 2 gives a half height of 1, equal to
    // the half sizes in x and z.
    ColliderId box = w.createCollider({.shape = ColliderShape::Box, .center = {1.0f, 0.0f, 0.0f}, .size = {2.0f, 1.0f, 2.0f},
                                       .ownerPose = {{10.0f, 1.0f, 0.0f}, turn}, .scale = {1.0f, 2.0f, 1.0f}});
    Bounds b = w.bounds(box);
    const float r2 = std::sqrt(2.0f);
    // The centre is turned with the object: (1, 0, 0) becomes (0.707, 0, -0.707).
    EXPECT_NEAR(b.center.x, 10.0f + r2 / 2.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.center.z, -r2 / 2.0f, 1e-5f);
    // Half sizes of 1 in x and z, turned 45 degrees, each add 0.707 to the reach along an axis,
    // which makes 1.414.
    EXPECT_NEAR(b.extents.x, r2, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.z, r2, 1e-5f);

    // A sphere stays round under uneven scale and takes the largest factor: 0.5 * 3 = 1.5, even
    // along x where the scale is 1.
    ColliderId sphere = w.createCollider({.shape = ColliderShape::Sphere, .radius = 0.5f, .scale = {1.0f, 3.0f, 2.0f}});
    EXPECT_NEAR(w.bounds(sphere).extents.x, 1.5f, 1e-6f);
    // Along its axis the capsule reaches half the full height, 3 / 2 = 1.5, with the round ends
    // included. Across it, only the radius counts.
    ColliderId capsule = w.createCollider({.shape = ColliderShape::Capsule, .radius = 0.5f, .height = 3.0f, .axis = 0});
    EXPECT_NEAR(w.bounds(capsule).extents.x, 1.5f, 1e-6f);
    EXPECT_NEAR(w.bounds(capsule).extents.y, 0.5f, 1e-6f);

    // Changing the size at run time rebuilds the shape.
    w.setBoxSize(box, {2.0f, 2.0f, 2.0f});
    // The scale given at creation still applies to the new size: 2 * 2 / 2 = 2.
    EXPECT_NEAR(w.bounds(box).extents.y, 2.0f, 1e-5f);
    // A disabled collider keeps a usable handle, but its bounds have zero extents.
    w.setColliderEnabled(box, false);
    EXPECT_EQ(w.bounds(box).extents, Vector3::zero());
}

TEST(PhysicsQueries, ClosestPointOnOrInTheCollider) {
    PhysicsWorld w;
    ColliderId box = w.createCollider(
        {.shape = ColliderShape::Box, .size = {2.0f, 2.0f, 2.0f}, .ownerPose = {{0.0f, 0.0f, 0.0f}, Quaternion::euler(0.0f, 45.0f, 0.0f)}});
    ColliderId sphere = w.createCollider({.shape = ColliderShape::Sphere, .radius = 1.0f, .ownerPose = {{10.0f, 0.0f, 0.0f}, {}}});
    // With no axis given the capsule stands along y. Its straight part runs from y = -1 to 1 and
    // its tips are at ±1.5.
    ColliderId capsule = w.createCollider(
        {.shape = ColliderShape::Capsule, .radius = 0.5f, .height = 3.0f, .ownerPose = {{20.0f, 0.0f, 0.0f}, {}}});
    const float r2 = std::sqrt(2.0f);
    struct Case {
        ColliderId* c;
        Vector3 p, expect;
    } cases[] = {
        {&box, {3.0f, 0.0f, 0.0f}, {r2, 0.0f, 0.0f}},        // the turned box's corner
        {&box, {0.5f, 0.2f, 0.1f}, {0.5f, 0.2f, 0.1f}},      // inside: the point itself
        {&box, {0.0f, 5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {&sphere, {13.0f, 0.0f, 0.0f}, {11.0f, 0.0f, 0.0f}},
        {&sphere, {10.3f, 0.2f, 0.0f}, {10.3f, 0.2f, 0.0f}},
        {&capsule, {22.0f, 0.5f, 0.0f}, {20.5f, 0.5f, 0.0f}},  // beside the straight part
        {&capsule, {20.0f, 4.0f, 0.0f}, {20.0f, 1.5f, 0.0f}},  // above the top cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p.toString());
        Vector3 q = w.closestPoint(*c.c, c.p);
        EXPECT_NEAR(q.x, c.expect.x, 1e-5f);
        EXPECT_NEAR(q.y, c.expect.y, 1e-5f);
        EXPECT_NEAR(q.z, c.expect.z, 1e-5f);
    }
}

TEST(PhysicsQueries, MeshColliderIsHitFromItsFrontOnly) {
    PhysicsTestScene s;
    // A 4 x 4 square at y = 0 facing up (clockwise seen from above).
    ColliderId mesh = s.world.createCollider({.shape = ColliderShape::Mesh,
                                              .vertices = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}},
                                              .indices = {0, 1, 2, 0, 2, 3},
                                              .ownerPose = {{0.0f, 1.0f, 0.0f}, {}}});
    // The point x = z = 0.5 lies on the diagonal shared by the two triangles, so this also checks
    // that a ray does not slip through the seam.
    auto hit = s.world.raycast({0.5f, 5.0f, 0.5f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mesh);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-5f);
    // From below, the ray meets the back of both triangles and passes through.
    EXPECT_FALSE(s.world.raycast({0.5f, -5.0f, 0.5f}, {0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(s.world.overlapSphere({1.0f, 1.2f, 1.0f}, 0.25f).size(), 1u);
    EXPECT_TRUE(s.world.overlapSphere({1.0f, 1.3f, 1.0f}, 0.25f).empty());
    // The query box hangs over the edge at x = 2 and has its centre below the surface at y = 1. It
    // is still found, so overlaps are not limited to the front side as rays are.
    EXPECT_EQ(s.world.overlapBox({1.9f, 0.9f, 0.0f}, {0.2f, 0.2f, 0.2f}).size(), 1u);
    EXPECT_NEAR(s.world.closestPoint(mesh, {0.3f, 4.0f, -0.2f}).y, 1.0f, 1e-5f);
    EXPECT_NEAR(s.world.bounds(mesh).extents.x, 2.0f, 1e-6f);

    // A box dropped on it comes to rest there.
    BodyId box = s.addBox({0.0f, 3.0f, 0.0f});
    s.steps(80);
    EXPECT_NEAR(s.world.pose(box).position.y, 1.5f, 0.01f);
}

}  // namespace
}  // namespace bf::test

namespace bf::test {
namespace {

// A body that reaches a pose that is not finite (or flies off beyond any scene) must not break the
// queries of everything else: it is left out of them, and said once.
TEST(PhysicsQueries, ABodyWithAPoseThatIsNotFiniteIsLeftOutOfQueriesAndReportedOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The last case is finite in every coordinate, but a span from -3.4e38 to 3.4e38 overflows a
    // float, so checking for nan and infinity alone would not cover it.
    const struct {
        const char* what;
        Vector3 position;
    } cases[] = {{"nan", {nan, 0, 0}}, {"inf", {0, inf, 0}}, {"beyond a float", {-3.4e38f, 3.4e38f, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log outlives each scene, so it is emptied per case. Otherwise the count below would
        // include reports from earlier cases.
        Log::clearEntries();
        PhysicsTestScene s;
        ColliderId floor = s.addFloor();
        ColliderId goodCollider, badCollider;
        // Both boxes are kinematic, so stepping does not make them fall and the expected results
        // stay the same in each round.
        s.addBox({0, 0.5f, 0}, true, &goodCollider);
        BodyId bad = s.addBox({3, 0.5f, 0}, true, &badCollider);
        ASSERT_EQ(s.world.overlapSphere({0, 0, 0}, 50).size(), 3u);
        s.world.setPose(bad, {c.position, {}});
        // Several steps, each followed by queries, give a repeated report the chance to show up in
        // the count.
        for (int i = 0; i < 5; ++i) {
            s.steps(1);
            std::vector<ColliderId> found = s.world.overlapSphere({0, 0, 0}, 1e6f);
            // Comparing the whole list checks two things: the bad collider is absent, and the
            // others keep their creation order.
            EXPECT_EQ(found, (std::vector<ColliderId>{floor, goodCollider}));
            auto hit = s.world.raycast({0, 5, 0}, {0, -1, 0});
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider, goodCollider);
            for (const RaycastHit& h : s.world.raycastAll({-100, 0.5f, 0}, {1, 0, 0})) EXPECT_NE(h.collider, badCollider);
        }
        int said = 0;
        // Each match adds 1, as the bool converts to an int.
        for (const auto& e : Log::entries()) said += e.text.find("not finite") != std::string::npos;
        EXPECT_EQ(said, 1);
        // Put back in place, it is found again.
        s.world.setPose(bad, {{3, 0.5f, 0}, {}});
        s.steps(1);
        // The small sphere spans y = 0.4 to 0.6, above the floor's top at 0, so the restored box
        // is the only collider it can find.
        EXPECT_EQ(s.world.overlapSphere({3, 0.5f, 0}, 0.1f), (std::vector<ColliderId>{badCollider}));
    }
}

}  // namespace
}  // namespace bf::test
