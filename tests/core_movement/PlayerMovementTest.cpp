// The player's own mover in a small world: camera-relative walking at full speed for any stick
// deflection, the top-down camera, stopping on the ground against drifting in the air, jumps only
// from the ground, no turning from contacts, and smooth turning towards the walk direction.
#include <gtest/gtest.h>

#include <cmath>

#include "core/PlayerMovement.h"
#include "tests/core_movement/MovementWorld.h"

namespace bf::test {
namespace {

class PlayerMovementWorld : public MovementWorld {
protected:
    /// A floor, a camera and the player standing at the origin, settled.
    void build(const Vector3& cameraEuler = {20, 0, 0}, const Vector3& feet = {0, 0, 0}) {
        floor();
        camera({0, 5, -10}, cameraEuler);
        player = character("Player", feet);
        body = player->getComponent<Rigidbody>();
        mover = player->addComponent<PlayerMovement>();
        mover->groundLayer.value = 1u << kGroundLayer;
        mover->groundCheck = Handle<Transform>(player->transform()->find("GroundCheck"));
        frames(5);
    }
    float yaw() const { return player->transform()->eulerAngles().y; }

    GameObject* player = nullptr;
    Rigidbody* body = nullptr;
    PlayerMovement* mover = nullptr;
};

TEST_F(PlayerMovementWorld, ATinyDeflectionWalksToTheCameraRightAtFullSpeed) {
    // The camera looks along +x, so its right is -z.
    build({10, 90, 0});
    ASSERT_TRUE(mover->isGrounded);
    input->setOverrideAxes({0.05f, 0.0f});
    frames(60);
    const Vector3 v = horizontal(body->velocity());
    EXPECT_NEAR(v.magnitude(), mover->moveSpeed, 0.01f) << v.toString();
    EXPECT_NEAR(v.z, -mover->moveSpeed, 0.01f) << v.toString();
    EXPECT_LT(player->transform()->position().z, -5.0f);
}

TEST_F(PlayerMovementWorld, ACameraLookingStraightDownOnlyLetsSidewaysInputMove) {
    build({90, 0, 0});
    const Vector3 start = player->transform()->position();
    input->setOverrideAxes({0.0f, 1.0f});
    frames(30);
    EXPECT_EQ(mover->moveDirection, Vector3::zero());
    EXPECT_LT(Vector3::horizontalDistance(player->transform()->position(), start), 1e-3f);

    input->setOverrideAxes({1.0f, 1.0f});
    frames(60);
    EXPECT_NEAR(mover->moveDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(body->velocity().x, mover->moveSpeed, 0.01f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-3f);
}

TEST_F(PlayerMovementWorld, ReleasingTheStickStopsOnTheGroundAtTheNextStepButDriftsInTheAir) {
    build();
    input->setOverrideAxes({0.0f, 1.0f});
    frames(40);
    ASSERT_GT(body->velocity().z, 5.5f);

    // The frame that sees the release still steps with the old direction; the next step stops.
    input->setOverrideAxes({0.0f, 0.0f});
    frames(1);
    EXPECT_EQ(mover->moveDirection, Vector3::zero());
    frames(1);
    EXPECT_LT(horizontal(body->velocity()).magnitude(), 1e-3f);

    // Walking off in a jump and releasing the stick in the air: the motion is only eased by the
    // air control.
    input->setOverrideAxes({0.0f, 1.0f});
    frames(40);
    input->pressButton("Jump");
    frames(6);
    ASSERT_FALSE(mover->isGrounded);
    input->setOverrideAxes({0.0f, 0.0f});
    frames(10);
    ASSERT_FALSE(mover->isGrounded);
    EXPECT_GT(body->velocity().z, 3.0f);
    EXPECT_LT(body->velocity().z, 5.0f);
}

TEST_F(PlayerMovementWorld, AJumpPressedInTheAirIsIgnoredAlsoWhenLandingInTheSamePress) {
    build({20, 0, 0}, {0, 0.6f, 0});
    frames(2);
    ASSERT_FALSE(mover->isGrounded);
    input->setKey("Space", true);  // pressed in the air and held through the landing
    // Had the press been remembered, the landing would throw the character up.
    float fastestRiseAfterLanding = -1.0f;
    bool landed = false;
    for (int i = 0; i < 80; ++i) {
        frames(1);
        landed = landed || mover->isGrounded;
        if (landed) fastestRiseAfterLanding = std::max(fastestRiseAfterLanding, body->velocity().y);
    }
    ASSERT_TRUE(landed);
    EXPECT_LT(fastestRiseAfterLanding, 0.5f);
    EXPECT_NEAR(player->transform()->position().y, 1.0f, 0.02f);

    // Released and pressed again on the ground: the space bar jumps.
    input->setKey("Space", false);
    frames(1);
    input->setKey("Space", true);
    frames(1);
    EXPECT_NEAR(body->velocity().y, mover->jumpForce, 0.25f);
    frames(20);
    EXPECT_GT(player->transform()->position().y, 2.0f);
}

TEST_F(PlayerMovementWorld, WalkingIntoAWallDoesNotTurnTheCharacter) {
    build({20, 0, 0});
    box("Wall", {0, 1, 3}, {60, 2, 1});
    input->setOverrideAxes({1.0f, 1.0f});
    frames(100);
    const Vector3 e = player->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 0.01f);
    EXPECT_LT(body->angularVelocity().magnitude(), 1e-4f);
    // Held at the wall, still pressing into it, sliding along it.
    EXPECT_LT(player->transform()->position().z, 2.01f);
    EXPECT_GT(player->transform()->position().x, 5.0f);
}

TEST_F(PlayerMovementWorld, TurningSlerpsTowardsTheWalkDirectionAndKeepsTheFacingWithoutInput) {
    build();
    ASSERT_NEAR(yaw(), 0.0f, 1e-4f);
    input->setOverrideAxes({1.0f, 0.0f});
    // Each frame covers frame time / rotationSmoothTime = 0.2 of the remaining angle.
    frames(1);
    EXPECT_NEAR(yaw(), 18.0f, 0.01f);
    frames(1);
    EXPECT_NEAR(yaw(), 32.4f, 0.01f);
    frames(60);
    EXPECT_NEAR(yaw(), 90.0f, 0.01f);

    input->setOverrideAxes({0.0f, 0.0f});
    frames(30);
    EXPECT_NEAR(yaw(), 90.0f, 0.01f);
}

}  // namespace
}  // namespace bf::test

#include "platform/packages/ThirdPersonController.h"

namespace bf::test {
namespace {

// A character made a child of a moving "Platform" (as the contact handler does) rides exactly as
// far as the platform moves, whichever controller moves it and however the platform is moved.
TEST_F(MovementWorld, ACharacterMadeAChildOfAMovingPlatformIsCarriedExactlyOnce) {
    struct Case {
        const char* what;
        bool thirdPerson;
        bool byMovePosition;
        float friction;
    } cases[] = {
        {"player movement, platform moved through its transform", false, false, 0.0f},
        {"player movement, platform moved by move position", false, true, 0.0f},
        {"player movement with friction", false, false, 0.6f},
        {"third-person controller, platform moved through its transform", true, false, 0.0f},
        {"third-person controller, platform moved by move position", true, true, 0.0f},
        {"third-person controller with friction", true, false, 0.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->loadEmptyScene();
        camera({0, 5, -10}, {20, 0, 0});
        GameObject* platform = box("Platform", {0, 0.25f, 0}, {8, 0.5f, 8});
        platform->setTag("Platform");
        auto* deck = platform->addComponent<Rigidbody>();
        deck->setKinematic(true);
        GameObject* player = character("Player", {0, 0.5f, 0});
        auto* capsule = player->getComponent<CapsuleCollider>();
        capsule->friction = c.friction;
        capsule->refreshShape();
        if (c.thirdPerson) {
            auto* tpc = player->addComponent<ThirdPersonController>();
            tpc->frictionless = false;
        } else {
            auto* mover = player->addComponent<PlayerMovement>();
            mover->groundLayer.value = 1u << kGroundLayer;
            mover->groundCheck = Handle<Transform>(player->transform()->find("GroundCheck"));
        }
        frames(20);
        player->transform()->setParent(platform->transform(), true);
        const Vector3 start = player->transform()->position();
        for (int i = 0; i < 50; ++i) {
            if (c.byMovePosition) deck->movePosition(deck->position() + Vector3(0.05f, 0, 0));
            else platform->transform()->translate({0.05f, 0, 0});  // 2.5 units per second
            frames(1);
        }
        frames(10);  // the platform stops: nothing keeps pushing the character
        const Vector3 moved = player->transform()->position() - start;
        EXPECT_NEAR(moved.x, 2.5f, 0.06f) << moved.toString();
        EXPECT_NEAR(moved.z, 0.0f, 0.02f) << moved.toString();
        EXPECT_NEAR(moved.y, 0.0f, 0.02f) << moved.toString();
        EXPECT_NEAR(player->transform()->localPosition().x, start.x, 0.06f) << "still where it stood on the deck";
    }
}

}  // namespace
}  // namespace bf::test
