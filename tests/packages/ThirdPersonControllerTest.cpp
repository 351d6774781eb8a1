// The third-person controller and its input component in a small world: walking relative to the
// camera, the grounded report, jump height, one jump per press, coyote time and jump buffering,
// and switching both components off and on as the knock-back obstacle does.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/packages/ThirdPersonController.h"
#include "platform/packages/ThirdPersonInput.h"
#include "tests/core_movement/MovementWorld.h"

namespace bf::test {
namespace {

class ControllerWorld : public MovementWorld {
protected:
    /// A camera, a controlled character with its feet at feet, and (unless noFloor) a floor.
    void build(const Vector3& feet = {0, 0, 0}, const Vector3& cameraEuler = {20, 0, 0}, bool withInput = true,
               bool noFloor = false, float friction = 0.0f) {
        engine->loadEmptyScene();
        if (!noFloor) floor();
        camera({0, 5, -10}, cameraEuler);
        player = character("Hero", feet);
        auto* capsule = player->getComponent<CapsuleCollider>();
        capsule->friction = friction;
        capsule->refreshShape();
        body = player->getComponent<Rigidbody>();
        controller = player->addComponent<ThirdPersonController>();
        if (withInput) feeder = player->addComponent<ThirdPersonInput>();
        frames(5);
    }
    /// Runs frames, counting take-offs (the vertical speed going from resting to a jump's).
    int framesCountingJumps(int n) {
        int jumps = 0;
        for (int i = 0; i < n; ++i) {
            const float before = body->velocity().y;
            frames(1);
            if (before < 1.0f && body->velocity().y > 4.0f) ++jumps;
        }
        return jumps;
    }
    float height() const { return player->transform()->position().y - 1.0f; }

    GameObject* player = nullptr;
    Rigidbody* body = nullptr;
    ThirdPersonController* controller = nullptr;
    ThirdPersonInput* feeder = nullptr;
};

TEST_F(ControllerWorld, WalksRelativeToTheCameraTurnsToFaceTheWayAndScalesWithTheStick) {
    // The camera looks along +x: forward input walks +x, right input walks -z. The capsule's
    // friction would hold the character below its speed; the controller takes it away.
    build({0, 0, 0}, {15, 90, 0}, false, false, 0.6f);
    EXPECT_TRUE(controller->Grounded);
    EXPECT_EQ(body->constraints(), BodyConstraints::FreezeRotation);
    EXPECT_EQ(player->getComponent<CapsuleCollider>()->friction, 0.0f);
    controller->MoveInput = {0, 1, 0};
    frames(50);
    Vector3 v = horizontal(body->velocity());
    EXPECT_NEAR(v.x, controller->moveSpeed, 0.01f) << v.toString();
    EXPECT_NEAR(v.z, 0.0f, 0.01f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 90.0f, 0.5f);
    EXPECT_NEAR(player->transform()->eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_TRUE(controller->Grounded);

    controller->MoveInput = {0.5f, 0, 0};
    frames(50);
    v = horizontal(body->velocity());
    EXPECT_NEAR(v.z, -0.5f * controller->moveSpeed, 0.01f) << v.toString();
    EXPECT_NEAR(v.x, 0.0f, 0.01f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 180.0f, 0.5f);

    // Turning is eased, not instant: a quarter turn is well under way after one frame, not done.
    controller->MoveInput = {0, 1, 0};
    frames(1);
    const float yaw = player->transform()->eulerAngles().y;
    EXPECT_LT(yaw, 175.0f);
    EXPECT_GT(yaw, 91.0f);

    // Released on the ground: it comes to rest and keeps its facing.
    controller->MoveInput = {};
    frames(40);
    EXPECT_LT(horizontal(body->velocity()).magnitude(), 0.01f);
    EXPECT_TRUE(controller->Grounded);
}

TEST_F(ControllerWorld, AJumpReachesJumpHeightAndHoldingTheButtonJumpsOnce) {
    build();
    input->setKey("Space", true);
    float peak = 0.0f;
    int jumps = 0;
    for (int i = 0; i < 100; ++i) {
        jumps += framesCountingJumps(1);
        peak = std::max(peak, height());
        if (i == 10) {
            EXPECT_FALSE(controller->Grounded);
        }
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_NEAR(peak, controller->jumpHeight, 0.03f);
    EXPECT_TRUE(controller->Grounded);
    EXPECT_FALSE(controller->JumpRequested);

    input->setKey("Space", false);
    frames(1);
    input->setKey("Space", true);
    EXPECT_EQ(framesCountingJumps(5), 1);

    // Sprinting, a lower jump is just as exact.
    input->setKey("Space", false);
    frames(80);
    feeder->setEnabled(false);
    controller->SprintHeld = true;
    controller->MoveInput = {0, 1, 0};
    controller->jumpHeight = 0.8f;
    frames(30);
    EXPECT_NEAR(body->velocity().z, controller->sprintSpeed, 0.05f);
    controller->jump();
    peak = 0.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        peak = std::max(peak, height());
    }
    EXPECT_NEAR(peak, 0.8f, 0.03f);
}

TEST_F(ControllerWorld, CoyoteTimeAndJumpBufferingForgiveLatePressesAndEarlyOnes) {
    // Walking off a ledge (the ground ends at z = 0), pressing some frames after leaving it.
    struct Late {
        int framesAfterLeaving;
        bool jumps;
    };
    for (const Late c : {Late{2, true}, Late{4, true}, Late{6, false}}) {
        SCOPED_TRACE(c.framesAfterLeaving);
        build({0, 0, -3}, {20, 0, 0}, false, true);
        box("Ledge", {0, -0.5f, -10}, {20, 1, 20});
        frames(2);
        controller->MoveInput = {0, 1, 0};
        int guard = 0;
        while (controller->Grounded && ++guard < 200) frames(1);
        ASSERT_LT(guard, 200);
        frames(c.framesAfterLeaving);
        controller->jump();
        EXPECT_EQ(framesCountingJumps(3), c.jumps ? 1 : 0);
    }

    // Falling onto the floor, pressing some frames before the landing.
    build({0, 1.5f, 0});
    int landing = 0;
    while (!controller->Grounded && landing < 200) {
        frames(1);
        ++landing;
    }
    ASSERT_GT(landing, 12);
    struct Early {
        int framesBeforeLanding;
        bool jumps;
    };
    for (const Early c : {Early{3, true}, Early{9, false}}) {
        SCOPED_TRACE(c.framesBeforeLanding);
        build({0, 1.5f, 0});
        frames(landing - c.framesBeforeLanding);
        ASSERT_FALSE(controller->Grounded);
        controller->jump();
        EXPECT_EQ(framesCountingJumps(c.framesBeforeLanding + 4), c.jumps ? 1 : 0);
        // An expired press is gone for good.
        EXPECT_EQ(framesCountingJumps(20), 0);
    }
}

TEST_F(ControllerWorld, StandingStillOnAMovingPlatformRidesAlongWithIt) {
    build({0, 0.5f, 0}, {20, 0, 0}, false, true);
    GameObject* platform = box("Platform", {0, 0.25f, 0}, {6, 0.5f, 6});
    platform->addComponent<Rigidbody>()->setKinematic(true);
    frames(20);
    ASSERT_TRUE(controller->Grounded);
    for (int i = 0; i < 50; ++i) {
        platform->transform()->translate({0.05f, 0, 0});  // 2.5 units per second
        frames(1);
    }
    // Frictionless, the character is carried only by matching the ground's velocity.
    EXPECT_NEAR(player->transform()->position().x, 2.5f, 0.06f);
    EXPECT_NEAR(body->velocity().x, 2.5f, 0.05f);
    EXPECT_TRUE(controller->Grounded);
}

TEST_F(ControllerWorld, SwitchedOffItStopsSteeringAndTheBodyKeepsItsVelocityThenResumes) {
    build();
    input->setOverrideAxes({0, 1});
    frames(50);
    ASSERT_NEAR(body->velocity().z, controller->moveSpeed, 0.01f);

    // The controller alone off: the stick turns right, the character ignores it.
    controller->setEnabled(false);
    input->setOverrideAxes({1, 0});
    frames(20);
    EXPECT_NEAR(body->velocity().z, controller->moveSpeed, 0.01f);
    EXPECT_NEAR(body->velocity().x, 0.0f, 0.01f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 0.0f, 0.01f);
    input->pressButton("Jump");
    EXPECT_EQ(framesCountingJumps(10), 0);

    controller->setEnabled(true);
    frames(50);
    EXPECT_NEAR(body->velocity().x, controller->moveSpeed, 0.01f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 0.01f);

    // As the knock-back obstacle does: both off, a push, both on again a second later.
    controller->setEnabled(false);
    feeder->setEnabled(false);
    EXPECT_EQ(controller->MoveInput, Vector3::zero());
    body->addForce({0, 4, -8}, ForceMode::VelocityChange);
    frames(5);
    EXPECT_LT(body->velocity().z, -7.0f);  // flying back, unsteered
    EXPECT_EQ(controller->MoveInput, Vector3::zero());
    frames(45);
    controller->setEnabled(true);
    feeder->setEnabled(true);
    frames(1);
    EXPECT_EQ(controller->MoveInput, Vector3(1, 0, 0));
    frames(60);
    EXPECT_NEAR(body->velocity().x, controller->moveSpeed, 0.01f);
    input->pressButton("Jump");
    EXPECT_EQ(framesCountingJumps(5), 1);
}

TEST_F(ControllerWorld, TheInputComponentFeedsTheAxesAndPressesWhileEnabled) {
    build();
    input->setOverrideAxes({0.3f, -0.4f});
    frames(1);
    EXPECT_EQ(controller->MoveInput, Vector3(0.3f, -0.4f, 0));
    input->setOverrideAxes({1, 1});
    frames(1);
    EXPECT_NEAR(controller->MoveInput.magnitude(), 1.0f, 1e-5f);

    // A press while the controller is off (knocked back) must not fire once it is back on.
    controller->setEnabled(false);
    input->pressButton("Jump");
    frames(1);
    EXPECT_TRUE(controller->JumpRequested);
    controller->setEnabled(true);
    EXPECT_FALSE(controller->JumpRequested);

    feeder->setEnabled(false);
    EXPECT_EQ(controller->MoveInput, Vector3::zero());
    input->pressButton("Jump");
    frames(3);
    EXPECT_EQ(controller->MoveInput, Vector3::zero());
    EXPECT_FALSE(controller->JumpRequested);

    feeder->setEnabled(true);
    input->setOverrideAxes({0, 0.5f});
    frames(1);
    EXPECT_EQ(controller->MoveInput, Vector3(0, 0.5f, 0));
}

}  // namespace
}  // namespace bf::test
