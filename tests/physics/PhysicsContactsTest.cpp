// Contact events of the physics world: begin / stay / end sequences, the body rules, normals,
// and what removing or disabling a collider does to the bodies resting on it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/physics/PhysicsTestScene.h"

namespace bf::test {
namespace {

// One letter per step for the contacts between two colliders: '.' none, 'B', 'S', 'E'.
std::string phases(const PhysicsTestScene& s, ColliderId a, ColliderId b) {
    // A step without an event yields a dot, so with one event per step for the pair, the position
    // of a letter in a joined string is the number of the step.
    std::string out;
    for (const ContactEvent& e : s.contactsBetween(a, b))
        out += e.phase == ContactPhase::Begin ? 'B' : (e.phase == ContactPhase::Stay ? 'S' : 'E');
    return out.empty() ? "." : out;
}

TEST(PhysicsContacts, FallingBoxBeginsStaysAndEndsWhenLiftedAway) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    ColliderId boxCol;
    // The box's underside starts 1 above the floor, which leaves a run of empty steps before it
    // lands.
    BodyId box = s.addBox({0.0f, 1.5f, 0.0f}, false, &boxCol, 0, 7);

    std::string seq;
    for (int i = 0; i < 40; ++i) {
        s.steps(1);
        seq += phases(s, floor, boxCol);
    }
    // Nothing while falling, then one begin, then it stays.
    size_t begin = seq.find('B');
    ASSERT_NE(begin, std::string::npos) << seq;
    // Falling 1 unit takes about 0.45 s at 9.81, so a begin within the first six steps would be a
    // contact reported far too early.
    EXPECT_GT(begin, 5u) << seq;
    EXPECT_EQ(seq.substr(0, begin), std::string(begin, '.')) << seq;
    // Together with the check above this fixes the whole string: a B at index 22 of 40 needs 22
    // dots before it and 17 S after it. A bounce or a second begin would break the pattern.
    EXPECT_EQ(seq.substr(begin + 1), std::string(seq.size() - begin - 1, 'S')) << seq;

    // The event as the floor (created first, so A) sees it.
    s.steps(1);
    auto events = s.contactsBetween(floor, boxCol);
    ASSERT_EQ(events.size(), 1u);
    const ContactEvent& e = events[0];
    EXPECT_EQ(e.colliderA, floor);
    EXPECT_EQ(e.colliderB, boxCol);
    // The floor is a collider without a body, so its side of the event has an unset body handle
    // while its user data is still filled in.
    EXPECT_FALSE(e.bodyA.isSet());
    EXPECT_EQ(e.bodyB, box);
    EXPECT_EQ(e.userDataA, 100u);
    EXPECT_EQ(e.userDataB, 7u);
    auto points = s.world.contactPoints(e);
    // A box landing flat needs at least three points to be held level.
    ASSERT_GE(points.size(), 3u);
    for (const ContactPoint& p : points) {
        // Out of the floor towards the box; the box sees the opposite.
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(p.normalSeenFromB().y, -1.0f, 1e-4f);
        EXPECT_NEAR(p.point.y, 0.0f, 0.01f);
        EXPECT_LT(std::fabs(p.separation), 0.01f);
        // The contact points may not lie beyond the box's own face, which ends at 0.5.
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
    }

    // Lifted well clear: one end, then nothing.
    s.world.setPose(box, {{0.0f, 3.0f, 0.0f}, {}});
    s.world.setVelocity(box, {0.0f, 0.0f, 0.0f});
    // With gravity off and the velocity cleared, the box hangs at 3, so no new contact can follow
    // the end.
    s.world.setUseGravity(box, false);
    s.steps(1);
    EXPECT_EQ(phases(s, floor, boxCol), "E");
    // The end is reported for one step only.
    s.steps(1);
    EXPECT_EQ(phases(s, floor, boxCol), ".");
}

TEST(PhysicsContacts, TwoDynamicBodiesReportBothBodies) {
    PhysicsTestScene s;
    s.addFloor();
    ColliderId lowCol, highCol;
    BodyId low = s.addBox({0.0f, 0.5f, 0.0f}, false, &lowCol);
    // Starts 0.2 above the lower box, so the contact has to come from the fall.
    BodyId high = s.addBox({0.0f, 1.7f, 0.0f}, false, &highCol);
    s.steps(30);
    auto events = s.contactsBetween(lowCol, highCol);
    ASSERT_EQ(events.size(), 1u);
    // A and B follow the order of creation here, and the normal points from A to B: upwards, from
    // the low box to the high one.
    EXPECT_EQ(events[0].bodyA, low);
    EXPECT_EQ(events[0].bodyB, high);
    for (const ContactPoint& p : s.world.contactPoints(events[0])) EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
}

TEST(PhysicsContacts, RemovingOrDisablingTheFloorEndsContactAndWakesTheBox) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "disabled");
        PhysicsTestScene s;
        ColliderId floor = s.addFloor();
        ColliderId boxCol;
        BodyId box = s.addBox({0.0f, 0.5f, 0.0f}, false, &boxCol);
        // Long enough for the box to fall asleep, which the next check requires; an awake box
        // would fall anyway and prove nothing about waking.
        s.steps(200);
        ASSERT_TRUE(s.world.isSleeping(box));
        float restY = s.world.pose(box).position.y;

        if (remove) s.world.removeCollider(floor);
        else s.world.setColliderEnabled(floor, false);
        // The call itself wakes the box, before any step. Left asleep, it would stay hanging where
        // the floor used to be.
        EXPECT_FALSE(s.world.isSleeping(box));
        s.steps(1);
        auto events = s.contactsBetween(floor, boxCol);
        // The end event still carries the floor's handle and user data, even when the collider is
        // already gone, so a listener can tell what was left.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].phase, ContactPhase::End);
        EXPECT_EQ(events[0].userDataA, 100u);
        // Disabling keeps the handle valid, removing does not.
        EXPECT_EQ(s.world.isValid(floor), !remove);
        s.steps(20);
        EXPECT_LT(s.world.pose(box).position.y, restY - 0.5f);
        EXPECT_TRUE(s.contactsBetween(floor, boxCol).empty());
    }
}

TEST(PhysicsContacts, MovingAStaticColliderWakesTheBodiesOnIt) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    BodyId box = s.addBox({0.0f, 0.5f, 0.0f});
    s.steps(200);
    ASSERT_TRUE(s.world.isSleeping(box));
    // The floor's surface lies 0.5 above its owner pose, so this lowers it from 0 to -1. The box,
    // with a half height of 0.5, must wake, follow and settle at -0.5.
    s.world.setColliderOwnerPose(floor, {{0.0f, -1.5f, 0.0f}, {}});
    EXPECT_FALSE(s.world.isSleeping(box));
    s.steps(40);
    EXPECT_NEAR(s.world.pose(box).position.y, -0.5f, 0.01f);
}

TEST(PhysicsContacts, KinematicAgainstStaticOrKinematicGivesNone) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    ColliderId k1, k2;
    BodyId kin = s.addBox({0.0f, 0.4f, 0.0f}, true, &k1);  // sunk into the floor
    s.addBox({0.5f, 0.4f, 0.0f}, true, &k2);               // and into the first one
    for (int i = 0; i < 10; ++i) {
        // The box is moved in each step, so the absence of events does not come from a body at
        // rest.
        s.world.movePosition(kin, {0.01f * i, 0.4f, 0.0f});
        s.steps(1);
        // The whole event list is checked, which covers box against floor and box against box.
        EXPECT_TRUE(s.world.contactEvents().empty());
    }
    (void)floor;
}

TEST(PhysicsContacts, KinematicMadeDynamicWhileTouchingBeginsAtTheNextStep) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    ColliderId boxCol;
    BodyId box = s.addBox({0.0f, 0.5f, 0.0f}, true, &boxCol);
    s.steps(5);
    EXPECT_TRUE(s.contactsBetween(floor, boxCol).empty());
    s.world.setKinematic(box, false);
    // The two have touched for five steps, but no contact was reported in that time, so the first
    // event is a begin and not a stay.
    s.steps(1);
    auto events = s.contactsBetween(floor, boxCol);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::Begin);
    // Back to kinematic: the contact ends.
    s.world.setKinematic(box, true);
    // The shapes still touch; the contact ends because a kinematic body against a static floor
    // reports none.
    s.steps(1);
    events = s.contactsBetween(floor, boxCol);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::End);
}

TEST(PhysicsContacts, KinematicPushingADynamicBoxGivesContactAndMovesIt) {
    PhysicsTestScene s;
    s.addFloor();
    ColliderId pusherCol, boxCol;
    BodyId pusher = s.addBox({-2.0f, 0.5f, 0.0f}, true, &pusherCol);
    BodyId box = s.addBox({0.0f, 0.5f, 0.0f}, false, &boxCol);
    bool began = false;
    for (int i = 1; i <= 60; ++i) {
        // The pusher advances 0.05 per step from -2 to 1. Its front face reaches the box when its
        // centre is at -1, at i = 20, and the remaining 40 steps push the box along.
        s.world.movePosition(pusher, {-2.0f + 0.05f * i, 0.5f, 0.0f});
        s.steps(1);
        // Begin shows up in one step only, so it is remembered across the loop.
        for (const ContactEvent& e : s.contactsBetween(pusherCol, boxCol)) began |= e.phase == ContactPhase::Begin;
    }
    EXPECT_TRUE(began);
    EXPECT_GT(s.world.pose(box).position.x, 0.5f);
}

TEST(PhysicsContacts, BoxRestingOnTheFloorStaysWithinAMillimetreAndFallsWhenTheFloorGoes) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    BodyId box = s.addBox({1.0f, 0.5f, -2.0f});
    float worst = 0.0f;
    for (int i = 0; i < 250; ++i) {
        s.steps(1);
        Vector3 p = s.world.pose(box).position;
        // Keeps the largest deviation from the starting place over all steps, so a jolt that
        // settles again is caught as well as a lasting drift.
        worst = std::max({worst, std::fabs(p.x - 1.0f), std::fabs(p.y - 0.5f), std::fabs(p.z + 2.0f)});
        EXPECT_LT(Quaternion::angle(s.world.pose(box).rotation, Quaternion::identity()), 0.1f);
    }
    EXPECT_LT(worst, 0.001f);
    // Only a sleeping box shows below that removing the floor wakes it.
    EXPECT_TRUE(s.world.isSleeping(box));
    s.world.removeCollider(floor);
    s.steps(35);
    EXPECT_LT(s.world.pose(box).position.y, -1.0f);
}

TEST(PhysicsContacts, CompoundBodyReportsEachColliderPair) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    // Both shapes reach 0.25 below the body's origin, the box by half its size and the sphere by
    // its radius, so the body lands level and comes to rest at 0.25.
    BodyId body = s.world.createBody({.pose = {{0.0f, 1.0f, 0.0f}, {}}});
    ColliderId left = s.world.createCollider(
        {.shape = ColliderShape::Box, .size = {0.5f, 0.5f, 0.5f}, .body = body, .localPosition = {-1.0f, 0.0f, 0.0f}});
    ColliderId right = s.world.createCollider(
        {.shape = ColliderShape::Sphere, .radius = 0.25f, .body = body, .localPosition = {1.0f, 0.0f, 0.0f}});
    s.steps(60);
    // One event per collider pair, not one per body: the same body appears as bodyB in both.
    auto l = s.contactsBetween(floor, left), r = s.contactsBetween(floor, right);
    ASSERT_EQ(l.size(), 1u);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(l[0].bodyB, body);
    EXPECT_EQ(r[0].bodyB, body);
    // The box touches over its whole width, from -1.25 to -0.75, so the tolerance is wide. The
    // sphere touches at a single spot under its centre.
    for (const ContactPoint& p : s.world.contactPoints(l[0])) EXPECT_NEAR(p.point.x, -1.0f, 0.3f);
    for (const ContactPoint& p : s.world.contactPoints(r[0])) EXPECT_NEAR(p.point.x, 1.0f, 0.05f);
    // The body rests on both: the box bottom and the sphere bottom at the floor.
    EXPECT_NEAR(s.world.pose(body).position.y, 0.25f, 0.01f);
    EXPECT_NEAR(s.world.bounds(right).min().y, 0.0f, 0.01f);

    // Removing one child ends only its contact.
    s.world.removeCollider(right);
    s.steps(1);
    r = s.contactsBetween(floor, right);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].phase, ContactPhase::End);
    l = s.contactsBetween(floor, left);
    for (const ContactEvent& e : l) EXPECT_NE(e.phase, ContactPhase::End);
}

TEST(PhysicsContacts, LayerMatrixLetsABodyFallThroughTheFloor) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    ColliderId boxCol;
    // The last argument puts the box on layer 5.
    BodyId box = s.addBox({0.0f, 0.5f, 0.0f}, false, &boxCol, 5);
    s.steps(5);
    EXPECT_FALSE(s.contactsBetween(floor, boxCol).empty());
    s.world.setLayerCollision(0, 5, false);
    // The layers are asked for in the opposite order: a pair has one setting, whichever layer
    // comes first.
    EXPECT_FALSE(s.world.layerCollision(5, 0));
    EXPECT_EQ(s.world.layerCollisionMask(5), LayerMask::allExcept({0}));
    // The shapes still touch, yet switching the pair off must close the contact with an end event,
    // or a listener would count it as open for good.
    s.steps(1);
    auto events = s.contactsBetween(floor, boxCol);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, ContactPhase::End);
    s.steps(30);
    // With no support left the box sinks through the floor, whose surface is at 0, until its
    // centre is below -1.
    EXPECT_LT(s.world.pose(box).position.y, -1.0f);
}

}  // namespace
}  // namespace bf::test
