// Rigid bodies of the physics world: force modes, drag, constraints, kinematic moves, poses,
// interpolation, sleep, handles and determinism.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/physics/PhysicsTestScene.h"

namespace bf::test {
namespace {

// Drives bodies of the physics world through set-up, fixed steps and read-back, and compares the
// results with values worked out from mass, inertia and kStep. Reads made before a step check what
// a call changes at once; reads after it check what waits for the step. The tests share no world,
// so their order does not matter. ForceCase rows serve both the force and the torque table, so in
// the second one the two numbers are angular velocity about y. runScene feeds the last test, which
// runs one busy scene twice and compares the raw bytes.
struct ForceCase {
    ForceMode mode;
    float immediate;  // velocity change along x at once
    float afterStep;  // velocity along x after one step
};

// A 2 kg box, no gravity, pushed with 4 along x.
TEST(PhysicsBodies, ForceModesChangeVelocityAsDocumented) {
    // Force and Impulse divide by the mass, the other two ignore it. Force and Acceleration are
    // spread over the step, the other two act in full at once. So a push of 4 on 2 kg gives 2 *
    // kStep, 4 * kStep, 2 and 4.
    const ForceCase cases[] = {
        {ForceMode::Force, 0.0f, 4.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 0.0f, 4.0f * kStep},
        {ForceMode::Impulse, 4.0f / 2.0f, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(forceModeName(c.mode));
        PhysicsTestScene s;
        BodyId b = s.world.createBody({.mass = 2.0f, .useGravity = false, .angularDrag = 0.0f});
        s.world.createCollider({.shape = ColliderShape::Box, .body = b});
        s.world.addForce(b, {4.0f, 0.0f, 0.0f}, c.mode);
        // Read before any step: the two continuous modes must still show zero here, since they
        // only queue their push.
        EXPECT_NEAR(s.world.velocity(b).x, c.immediate, 1e-6f);
        s.steps(1);
        EXPECT_NEAR(s.world.velocity(b).x, c.afterStep, 1e-6f);
        EXPECT_EQ(s.world.velocity(b).y, 0.0f);
        // A continuous force lasts one step only.
        s.steps(1);
        EXPECT_NEAR(s.world.velocity(b).x, c.afterStep, 1e-6f);
    }
}

// The same four rules with inertia in the place of mass: a torque of 1 about y over an inertia of
// 0.5 gives 2 at once for Impulse and 2 * kStep after a step for Force. The inertia comes from the
// box collider, so that has to be attached before the torque is applied.
TEST(PhysicsBodies, TorqueModes) {
    // A unit cube of 3 kg: inertia m / 6 = 0.5 about each axis.
    const ForceCase cases[] = {
        {ForceMode::Force, 0.0f, 1.0f / 0.5f * kStep},
        {ForceMode::Acceleration, 0.0f, 1.0f * kStep},
        {ForceMode::Impulse, 1.0f / 0.5f, 1.0f / 0.5f},
        {ForceMode::VelocityChange, 1.0f, 1.0f},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(forceModeName(c.mode));
        PhysicsTestScene s;
        // Angular drag is zeroed because damping in the same step would pull the spin below the
        // expected values.
        BodyId b = s.world.createBody({.mass = 3.0f, .useGravity = false, .angularDrag = 0.0f});
        s.world.createCollider({.shape = ColliderShape::Box, .body = b});
        s.world.addTorque(b, {0.0f, 1.0f, 0.0f}, c.mode);
        EXPECT_NEAR(s.world.angularVelocity(b).y, c.immediate, 1e-5f);
        s.steps(1);
        EXPECT_NEAR(s.world.angularVelocity(b).y, c.afterStep, 1e-5f);
    }
}

TEST(PhysicsBodies, GravityDragAndConstraints) {
    PhysicsTestScene s;
    EXPECT_EQ(s.world.gravity(), Vector3(0.0f, -9.81f, 0.0f));
    BodyId falling = s.addBox({0.0f, 10.0f, 0.0f});
    // This body and the next two have no collider; gravity, drag and constraints act on a body
    // without a shape as well.
    BodyId floating = s.world.createBody({.useGravity = false, .pose = {{3.0f, 10.0f, 0.0f}, {}}});
    BodyId dragged = s.world.createBody({.useGravity = false, .linearDrag = 1.0f, .velocity = {10.0f, 0.0f, 0.0f}});
    BodyId frozen = s.world.createBody({.constraints = BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation,
                                        .pose = {{6.0f, 10.0f, 0.0f}, {}}});
    s.steps(1);
    EXPECT_NEAR(s.world.velocity(falling).y, -9.81f * kStep, 1e-5f);
    EXPECT_EQ(s.world.velocity(floating), Vector3::zero());
    // Drag divides the velocity by 1 + step * drag instead of multiplying it by 1 - step * drag,
    // so even a very large drag cannot turn the motion round.
    EXPECT_NEAR(s.world.velocity(dragged).x, 10.0f / (1.0f + kStep * 1.0f), 1e-4f);
    // Each push here is aimed at a locked axis, and gravity is still on for this body. Only the x
    // part of the velocity set below is free, so ten steps move it by 10 * kStep along x and
    // nowhere else.
    s.world.addForce(frozen, {0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
    s.world.addTorque(frozen, {5.0f, 5.0f, 5.0f}, ForceMode::VelocityChange);
    s.world.setVelocity(frozen, {1.0f, 5.0f, 0.0f});
    s.steps(10);
    // Compared exactly, not within a tolerance: a locked axis must not drift at all.
    EXPECT_EQ(s.world.pose(frozen).position.y, 10.0f);
    EXPECT_NEAR(s.world.pose(frozen).position.x, 6.0f + 10 * kStep, 1e-4f);
    EXPECT_EQ(s.world.pose(frozen).rotation, Quaternion::identity());
    // FreezeRotation includes the single-axis flags, so a query for Z alone finds it.
    EXPECT_TRUE(hasAny(s.world.constraints(frozen), BodyConstraints::FreezeRotationZ));
}

TEST(PhysicsBodies, KinematicBodiesIgnoreForcesAndMoveDuringTheNextStep) {
    PhysicsTestScene s;
    BodyId k = s.addBox({0.0f, 5.0f, 0.0f}, true);
    // Neither the push nor the velocity may move a kinematic body; its pose changes through
    // movePosition, moveRotation or setPose.
    s.world.addForce(k, {0.0f, 100.0f, 0.0f}, ForceMode::VelocityChange);
    s.world.setVelocity(k, {1.0f, 0.0f, 0.0f});
    s.steps(3);
    EXPECT_EQ(s.world.pose(k).position, Vector3(0.0f, 5.0f, 0.0f));

    Quaternion turn = Quaternion::euler(0.0f, 90.0f, 0.0f);
    // Both targets are stored and reached together by the end of the next step.
    s.world.movePosition(k, {1.0f, 5.0f, 0.0f});
    s.world.moveRotation(k, turn);
    EXPECT_EQ(s.world.pose(k).position, Vector3(0.0f, 5.0f, 0.0f));  // not before the step
    s.steps(1);
    EXPECT_NEAR(s.world.pose(k).position.x, 1.0f, 1e-6f);
    EXPECT_LT(Quaternion::angle(s.world.pose(k).rotation, turn), 0.01f);
    // The velocity is derived from the distance covered: 1 unit in one step is 1 / kStep. Bodies
    // touched by a moving platform need this value to be pushed properly.
    EXPECT_NEAR(s.world.velocity(k).x, 1.0f / kStep, 1e-3f);
    // No new target was given, so the body stands still and the derived velocity drops back to
    // zero instead of lingering.
    s.steps(1);
    EXPECT_NEAR(s.world.velocity(k).x, 0.0f, 1e-4f);

    // A teleport gives no velocity.
    s.world.setPose(k, {{10.0f, 5.0f, 0.0f}, {}});
    // Had the jump from x = 1 to x = 10 counted as a move, the velocity would read 9 / kStep after
    // this step.
    s.steps(1);
    EXPECT_EQ(s.world.pose(k).position, Vector3(10.0f, 5.0f, 0.0f));
    EXPECT_NEAR(s.world.velocity(k).x, 0.0f, 1e-4f);
}

TEST(PhysicsBodies, DynamicPoseWritesKeepTheVelocity) {
    PhysicsTestScene s;
    BodyId b = s.world.createBody({.useGravity = false, .velocity = {2.0f, 0.0f, 0.0f}});
    s.world.createCollider({.shape = ColliderShape::Sphere, .body = b});
    s.world.setPose(b, {{5.0f, 1.0f, 0.0f}, Quaternion::euler(0.0f, 30.0f, 0.0f)});
    EXPECT_EQ(s.world.pose(b).position, Vector3(5.0f, 1.0f, 0.0f));
    // On a dynamic body movePosition takes effect at once, unlike the kinematic case, where it
    // waits for the step.
    s.world.movePosition(b, {6.0f, 1.0f, 0.0f});
    EXPECT_EQ(s.world.pose(b).position, Vector3(6.0f, 1.0f, 0.0f));
    s.steps(1);
    // The step carries on from the last written place with the old velocity: 6 + 2 * kStep.
    EXPECT_NEAR(s.world.pose(b).position.x, 6.0f + 2.0f * kStep, 1e-5f);
    EXPECT_NEAR(s.world.velocity(b).x, 2.0f, 1e-6f);
}

TEST(PhysicsBodies, ColliderOffsetMovesTheCentreOfMassNotTheObject) {
    PhysicsTestScene s;
    // The capsule's centre sits 1 above the object's origin (a character's pivot at its feet).
    BodyId b = s.world.createBody({.constraints = BodyConstraints::FreezeRotation, .pose = {{0.0f, 3.0f, 0.0f}, {}}});
    ColliderId c = s.world.createCollider({.shape = ColliderShape::Capsule, .center = {0.0f, 1.0f, 0.0f}, .body = b});
    EXPECT_EQ(s.world.pose(b).position, Vector3(0.0f, 3.0f, 0.0f));
    // The centre lies at 3 + 1 = 4 and the default capsule reaches 1 either way, hence 3 to 5.
    Bounds bb = s.world.bounds(c);
    EXPECT_NEAR(bb.min().y, 3.0f, 1e-5f);
    EXPECT_NEAR(bb.max().y, 5.0f, 1e-5f);
    s.addFloor();
    s.steps(100);
    // The origin ends at floor height. If pose returned the centre of mass, this would read about
    // 1. Frozen rotation keeps the capsule from toppling on its round end.
    EXPECT_NEAR(s.world.pose(b).position.y, 0.0f, 0.01f);
}

TEST(PhysicsBodies, InterpolatedPoseBlendsTheLastTwoSteps) {
    PhysicsTestScene s;
    BodyId b = s.world.createBody({.useGravity = false, .interpolate = true, .velocity = {1.0f, 0.0f, 0.0f}});
    BodyId plain = s.world.createBody({.useGravity = false, .velocity = {1.0f, 0.0f, 0.0f}});
    s.steps(2);
    // Where the body stood after the first and the second step. Factor 0 gives the older pose and
    // 1 the newer, so the blended pose trails the simulation by up to one step.
    float x0 = 1.0f * kStep, x1 = 2.0f * kStep;
    EXPECT_NEAR(s.world.interpolatedPose(b, 0.0f).position.x, x0, 1e-6f);
    EXPECT_NEAR(s.world.interpolatedPose(b, 0.5f).position.x, (x0 + x1) * 0.5f, 1e-6f);
    EXPECT_NEAR(s.world.interpolatedPose(b, 1.0f).position.x, x1, 1e-6f);
    // Without the interpolate flag the factor is ignored and the latest pose comes back.
    EXPECT_NEAR(s.world.interpolatedPose(plain, 0.5f).position.x, x1, 1e-6f);
    // A teleport does not blend from the old place.
    s.world.setPose(b, {{10.0f, 0.0f, 0.0f}, {}});
    // The teleport has to replace both stored poses; with the old one kept, a factor of 0.3 would
    // give an x of about 3.
    EXPECT_EQ(s.world.interpolatedPose(b, 0.3f).position, Vector3(10.0f, 0.0f, 0.0f));
}

TEST(PhysicsBodies, SleepAndWake) {
    PhysicsTestScene s;
    s.addFloor();
    BodyId b = s.addBox({0.0f, 0.5f, 0.0f});
    EXPECT_FALSE(s.world.isSleeping(b));
    s.steps(150);
    EXPECT_TRUE(s.world.isSleeping(b));
    s.world.wakeUp(b);
    EXPECT_FALSE(s.world.isSleeping(b));
    s.world.sleep(b);
    EXPECT_TRUE(s.world.isSleeping(b));
    // A push must wake the body by itself, or the impulse would have no effect on a sleeping box.
    // From its rest height of 0.5 the box then has to rise past 0.6.
    s.world.addForce(b, {0.0f, 5.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_FALSE(s.world.isSleeping(b));
    s.steps(5);
    EXPECT_GT(s.world.pose(b).position.y, 0.6f);
}

TEST(PhysicsBodies, BodyMarkedStaticHoldsStillAndCarriesOthers) {
    PhysicsTestScene s;
    ColliderId shelfCol;
    BodyId shelf = s.addBox({0.0f, 2.0f, 0.0f}, false, &shelfCol);
    // The shelf is created as a dynamic body; the flag alone keeps gravity and the load from
    // moving it.
    s.world.setStatic(shelf, true);
    EXPECT_TRUE(s.world.isStatic(shelf));
    ColliderId boxCol;
    BodyId box = s.addBox({0.0f, 3.2f, 0.0f}, false, &boxCol);
    s.steps(50);
    EXPECT_EQ(s.world.pose(shelf).position, Vector3(0.0f, 2.0f, 0.0f));
    // The shelf's top is at 2.5, so the box drops 0.2 and rests with its centre at 3.
    EXPECT_NEAR(s.world.pose(box).position.y, 3.0f, 0.01f);
    EXPECT_EQ(s.contactsBetween(shelfCol, boxCol).size(), 1u);
    // Clearing the flag makes the shelf dynamic again, and it falls from 2 without any further
    // call.
    s.world.setStatic(shelf, false);
    s.steps(20);
    EXPECT_LT(s.world.pose(shelf).position.y, 1.5f);
}

TEST(PhysicsBodies, ContinuousCollisionStopsAFastBallAtAThinWall) {
    for (CollisionDetection mode : {CollisionDetection::Discrete, CollisionDetection::Continuous}) {
        PhysicsTestScene s;
        // The wall has no body, which makes it static, and is placed by ownerPose. Its thickness
        // of 0.1 and the ball's radius of 0.1 leave contact only while the ball's centre is
        // between 4.85 and 5.15.
        s.world.createCollider({.shape = ColliderShape::Box, .size = {0.1f, 4.0f, 4.0f}, .ownerPose = {{5.0f, 0.0f, 0.0f}, {}}});
        BodyId ball = s.world.createBody({.useGravity = false, .collisionDetection = mode, .velocity = {150.0f, 0.0f, 0.0f}});
        s.world.createCollider({.shape = ColliderShape::Sphere, .radius = 0.1f, .body = ball});
        s.steps(5);
        // One step moves the ball 150 * kStep, enough to jump that 0.3 wide band when overlap is
        // tested only at the ends of steps. The continuous mode checks the path between them.
        if (mode == CollisionDetection::Discrete) EXPECT_GT(s.world.pose(ball).position.x, 6.0f);  // tunnelled
        else EXPECT_LT(s.world.pose(ball).position.x, 5.0f);
        EXPECT_EQ(s.world.collisionDetection(ball), mode);
    }
}

TEST(PhysicsBodies, HandlesReadInvalidOnceRemoved) {
    PhysicsWorld w;
    BodyId a = w.createBody({});
    ColliderId c = w.createCollider({.body = a, .userData = 3});
    EXPECT_TRUE(w.isValid(a));
    EXPECT_TRUE(w.isValid(c));
    EXPECT_EQ(w.colliderBody(c), a);
    // A default-constructed handle names nothing and must never match the first slot.
    EXPECT_FALSE(w.isValid(BodyId{}));
    EXPECT_FALSE(w.isValid(ColliderId{}));

    w.removeBody(a);
    EXPECT_FALSE(w.isValid(a));
    EXPECT_TRUE(w.isValid(c));  // left behind as a static collider
    EXPECT_FALSE(w.colliderBody(c).isSet());
    w.removeCollider(c);
    EXPECT_FALSE(w.isValid(c));
    // Reading through a removed handle returns 0, not the 3 stored earlier.
    EXPECT_EQ(w.colliderUserData(c), 0u);

    // Reused slots get a new generation: the old handles stay invalid.
    BodyId a2 = w.createBody({});
    ColliderId c2 = w.createCollider({});
    // The same index with another generation is what tells a new body from the old one in that
    // slot.
    EXPECT_EQ(a2.index, a.index);
    EXPECT_NE(a2.generation, a.generation);
    EXPECT_EQ(c2.index, c.index);
    EXPECT_FALSE(w.isValid(a));
    EXPECT_FALSE(w.isValid(c));
    // The stale handle shares its index with a2, so without the generation check this write would
    // land on the new body.
    w.setVelocity(a, {1.0f, 0.0f, 0.0f});  // ignored
    EXPECT_EQ(w.velocity(a2), Vector3::zero());
    w.step(kStep);
}

// Builds a busy little scene, runs it, and returns every pose and event as raw bytes.
std::vector<unsigned char> runScene() {
    PhysicsTestScene s;
    s.addFloor();
    std::vector<BodyId> bodies;
    for (int i = 0; i < 12; ++i) {
        // Three columns at x = -0.7, 0 and 0.7, rising by 0.9 per body. Since i % 3 picks both
        // column and shape, each column holds one kind: i = 4 is a capsule at (0, 4.6, 0), turned
        // by 28 and 52 degrees.
        BodyId b = s.world.createBody(
            {.pose = {{(i % 3) * 0.7f - 0.7f, 1.0f + i * 0.9f, (i % 2) * 0.3f}, Quaternion::euler(i * 7.0f, i * 13.0f, 0.0f)}});
        if (i % 3 == 0) s.world.createCollider({.shape = ColliderShape::Sphere, .radius = 0.4f, .body = b});
        else if (i % 3 == 1) s.world.createCollider({.shape = ColliderShape::Capsule, .radius = 0.3f, .height = 1.2f, .axis = 0, .body = b});
        else s.world.createCollider({.shape = ColliderShape::Box, .size = {0.8f, 0.6f, 0.9f}, .body = b});
        bodies.push_back(b);
    }
    std::vector<unsigned char> bytes;
    // Copies memory as it stands, so differences that a float comparison hides, such as 0 and -0,
    // still count. Types passed here must hold no pointers, as addresses differ between runs.
    auto put = [&](const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    };
    for (int step = 0; step < 150; ++step) {
        // An input in the middle of the run, so a push on bodies already in motion is covered too.
        if (step == 40) s.world.addForce(bodies[3], {3.0f, 6.0f, 0.0f}, ForceMode::Impulse);
        s.steps(1);
        for (BodyId b : bodies) {
            PhysicsPose p = s.world.pose(b);
            put(&p, sizeof p);
        }
        // Events and points are appended in the order reported; the same set in another order
        // makes the runs differ.
        for (const ContactEvent& e : s.world.contactEvents()) {
            put(&e, sizeof e);
            for (const ContactPoint& cp : s.world.contactPoints(e)) put(&cp, sizeof cp);
        }
    }
    return bytes;
}

TEST(PhysicsBodies, SameInputsGiveTheSameResultsBitForBit) {
    std::vector<unsigned char> a = runScene(), b = runScene();
    // The sizes must match first, because memcmp reads a.size() bytes from both buffers and a run
    // with more contacts gives a longer one.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size()), 0);
}

}  // namespace
}  // namespace bf::test
