// Trigger events of the physics world: enter and exit by kinematic moves, pose writes and bodies,
// the rule that one of the two needs a body, and removal.
#include <gtest/gtest.h>

#include <string>

#include "tests/physics/PhysicsTestScene.h"

namespace bf::test {
namespace {

// One letter per step for the trigger events involving a collider: '.', 'N' enter, 'X' exit.
std::string triggerPhases(const PhysicsWorld& w, ColliderId trigger) {
    std::string out;
    for (const TriggerEvent& e : w.triggerEvents())
        if (e.trigger == trigger || e.other == trigger) out += e.phase == TriggerPhase::Enter ? 'N' : 'X';
    return out.empty() ? "." : out;
}

ColliderDesc triggerBox(const Vector3& at, const Vector3& size) {
    return {.shape = ColliderShape::Box, .size = size, .ownerPose = {at, {}}, .isTrigger = true, .userData = 55};
}

TEST(PhysicsTriggers, KinematicBodyMovedWithMovePositionEntersAndLeaves) {
    PhysicsTestScene s;
    ColliderId trigger = s.world.createCollider(triggerBox({0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
    ColliderId moverCol;
    BodyId mover = s.addBox({-4.05f, 1.0f, 0.0f}, true, &moverCol, 0, 9);

    std::string seq;
    for (int i = 1; i <= 80; ++i) {
        s.world.movePosition(mover, {-4.05f + 0.1f * i, 1.0f, 0.0f});
        s.steps(1);
        seq += triggerPhases(s.world, trigger);
    }
    // The trigger spans x -1..1. The box's front passes -1 at step 26 and its back passes 1 at
    // step 56: it enters once and leaves once, in those steps.
    EXPECT_EQ(seq.find('N'), 25u) << seq;
    EXPECT_EQ(seq.find('X'), 55u) << seq;
    std::string squeezed;
    for (char c : seq)
        if (c != '.') squeezed += c;
    EXPECT_EQ(squeezed, "NX") << seq;
    EXPECT_NEAR(s.world.pose(mover).position.x, 3.95f, 1e-4f);
}

TEST(PhysicsTriggers, EventNamesTheTriggerAndTheOther) {
    PhysicsTestScene s;
    ColliderId trigger = s.world.createCollider(triggerBox({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
    ColliderId col;
    BodyId body = s.addBox({0.0f, 0.0f, 0.0f}, true, &col, 0, 9);
    s.steps(1);
    ASSERT_EQ(s.world.triggerEvents().size(), 1u);
    const TriggerEvent& e = s.world.triggerEvents()[0];
    EXPECT_EQ(e.phase, TriggerPhase::Enter);
    EXPECT_EQ(e.trigger, trigger);
    EXPECT_EQ(e.other, col);
    EXPECT_FALSE(e.triggerBody.isSet());
    EXPECT_EQ(e.otherBody, body);
    EXPECT_EQ(e.triggerUserData, 55u);
    EXPECT_EQ(e.otherUserData, 9u);
    EXPECT_FALSE(e.otherIsTrigger);
    // Staying inside gives nothing more; no contact events for a trigger either.
    s.steps(3);
    EXPECT_TRUE(s.world.triggerEvents().empty());
    EXPECT_TRUE(s.world.contactEvents().empty());
}

TEST(PhysicsTriggers, NeedOneBodyBetweenTheTwo) {
    PhysicsTestScene s;
    ColliderId trigger = s.world.createCollider(triggerBox({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
    ColliderId wall = s.world.createCollider({.shape = ColliderShape::Box, .ownerPose = {{5.0f, 0.0f, 0.0f}, {}}});
    // A static collider moved into the trigger by pose writes: neither has a body.
    for (int i = 1; i <= 10; ++i) {
        s.world.setColliderOwnerPose(wall, {{5.0f - 0.5f * i, 0.0f, 0.0f}, {}});
        s.steps(1);
        EXPECT_EQ(triggerPhases(s.world, trigger), ".");
    }
    // Once the wall is given a (kinematic) body the pair counts.
    BodyId b = s.world.createBody({.isKinematic = true, .pose = {{0.0f, 0.0f, 0.0f}, {}}});
    s.world.setColliderBody(wall, b);
    s.steps(1);
    EXPECT_EQ(triggerPhases(s.world, trigger), "N");
}

TEST(PhysicsTriggers, StaticTriggerMovedOverAKinematicBodyByPoseWrites) {
    PhysicsTestScene s;
    ColliderId trigger = s.world.createCollider(triggerBox({-5.25f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}));
    s.addBox({0.0f, 0.0f, 0.0f}, true);
    std::string seq;
    for (int i = 1; i <= 20; ++i) {
        s.world.setColliderOwnerPose(trigger, {{-5.25f + 0.5f * i, 0.0f, 0.0f}, {}});
        s.steps(1);
        seq += triggerPhases(s.world, trigger);
    }
    // The trigger overlaps the box from step 9 (x = -0.75) to step 12 (x = 0.75).
    EXPECT_EQ(seq.find('N'), 8u) << seq;
    EXPECT_EQ(seq.find('X'), 12u) << seq;
}

TEST(PhysicsTriggers, TriggerOnAFallingBodyEntersTheFloorAndNeverPushes) {
    PhysicsTestScene s;
    ColliderId floor = s.addFloor();
    BodyId body = s.world.createBody({.pose = {{0.0f, 2.0f, 0.0f}, {}}});
    ColliderId sensor = s.world.createCollider({.shape = ColliderShape::Sphere, .radius = 0.5f, .body = body, .isTrigger = true});
    std::string seq;
    for (int i = 0; i < 50; ++i) {
        s.steps(1);
        seq += triggerPhases(s.world, sensor);
    }
    EXPECT_NE(seq.find('N'), std::string::npos) << seq;
    // It fell through (a trigger never pushes) and left the floor's slab again.
    EXPECT_LT(s.world.pose(body).position.y, -1.5f);
    EXPECT_NE(seq.find('X'), std::string::npos) << seq;
    EXPECT_LT(seq.find('N'), seq.find('X')) << seq;
    (void)floor;
}

TEST(PhysicsTriggers, RemovingTheTriggerOrItsBodyGivesExit) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        PhysicsTestScene s;
        ColliderId trigger = s.world.createCollider(triggerBox({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}));
        ColliderId col;
        BodyId body = s.addBox({0.0f, 0.0f, 0.0f}, true, &col);
        s.steps(1);
        ASSERT_EQ(triggerPhases(s.world, trigger), "N");
        if (variant == 0) s.world.removeCollider(trigger);
        if (variant == 1) s.world.setColliderEnabled(col, false);
        if (variant == 2) s.world.removeBody(body);
        s.steps(1);
        ASSERT_EQ(s.world.triggerEvents().size(), 1u);
        const TriggerEvent& e = s.world.triggerEvents()[0];
        EXPECT_EQ(e.phase, TriggerPhase::Exit);
        EXPECT_EQ(e.trigger, trigger);
        EXPECT_EQ(e.other, col);
        s.steps(1);
        // The collider left behind by a removed body is static now: no new enter.
        EXPECT_TRUE(s.world.triggerEvents().empty());
    }
}

}  // namespace
}  // namespace bf::test
