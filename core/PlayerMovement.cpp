/*
 * Turns player input into forces on a rigid body. Each frame update() tests the ground, works out
 * the walking direction, starts jumps and turns the character; fixedUpdate() then uses the stored
 * direction and ground state to steer the velocity. Both depend on the body found in awake():
 * without it the character still turns but neither walks nor jumps.
 */
#include "core/PlayerMovement.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace bf {

void PlayerMovement::reflect(TypeBuilder<PlayerMovement>& t) {
    t.field("moveSpeed", &PlayerMovement::moveSpeed)
        .field("acceleration", &PlayerMovement::acceleration)
        .field("airControl", &PlayerMovement::airControl)
        .field("jumpForce", &PlayerMovement::jumpForce)
        .field("rotationSmoothTime", &PlayerMovement::rotationSmoothTime)
        .field("groundCheckRadius", &PlayerMovement::groundCheckRadius)
        .field("groundLayer", &PlayerMovement::groundLayer)
        .field("groundCheck", &PlayerMovement::groundCheck);
}
BF_REGISTER_COMPONENT(PlayerMovement)

void PlayerMovement::awake() {
    rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    Rigidbody* body = rb.get();
    if (!body) {
        Log::once(this, "rb", LogLevel::Error, "PlayerMovement: Rigidbody not found!");
        return;
    }
    // Physics never turns the character; only the steering below does.
    body->setConstraints(BodyConstraints::FreezeRotation);
    body->setInterpolation(RigidbodyInterpolation::Interpolate);
    body->setCollisionDetectionMode(CollisionDetection::ContinuousDynamic);
}

void PlayerMovement::update() {
    Transform* check = groundCheck.get();
    if (!check) Log::once(this, "groundCheck", LogLevel::Warning, "Ground Check not assigned!");
    // With no check point the player counts as airborne, so jumping is off and the weaker air
    // steering applies.
    isGrounded = check && Physics::CheckSphere(check->position(), groundCheckRadius, groundLayer.value);

    float h = Input::GetAxisRaw("Horizontal");
    float v = Input::GetAxisRaw("Vertical");
    // Normalizing keeps diagonals from being stronger: (1, 1) becomes about (0.71, 0.71).
    Vector3 input = Vector3(h, 0, v).normalized();

    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (Camera* cam = Camera::main()) {
        forward = cam->transform()->forward();
        right = cam->transform()->right();
    } else {
        Log::once(this, "camera", LogLevel::Warning, "PlayerMovement: no main camera; steering along the world axes");
    }
    // Dropping the height and normalizing again keeps a tilted camera from steering into the
    // ground or weakening the input.
    forward.y = 0;
    right.y = 0;
    forward = forward.normalized();
    right = right.normalized();
    moveDirection = (forward * input.z + right * input.x).normalized();

    Rigidbody* body = rb.get();
    // A press is reported for a single frame, which a fixed step could miss, so it is read here.
    if (body && Input::GetButtonDown("Jump") && isGrounded) body->addForce(Vector3::up() * jumpForce, ForceMode::Impulse);

    if (moveDirection.magnitude() > 0.1f && rotationSmoothTime > 0.0f) {
        // The share of the remaining turn made this frame: 0.02 s at a smooth time of 0.1 gives
        // 0.2. The cap makes a long frame finish the turn rather than overshoot it.
        float t = std::min(1.0f, Engine::get().deltaTime() / rotationSmoothTime);
        Quaternion target = Quaternion::lookRotation(moveDirection, Vector3::up());
        transform()->setRotation(Quaternion::slerp(transform()->rotation(), target, t));
    } else if (moveDirection.magnitude() > 0.1f) {
        // A smooth time of zero or less turns at once, without the division above.
        transform()->setRotation(Quaternion::lookRotation(moveDirection, Vector3::up()));
    }
}

void PlayerMovement::fixedUpdate() {
    Rigidbody* body = rb.get();
    if (!body) return;
    float a = isGrounded ? acceleration : acceleration * airControl;
    float dt = Engine::get().fixedDeltaTime();
    Vector3 vel = body->velocity();
    // Each step closes a share of the gap to the wanted speed. From rest at speed 6, acceleration
    // 10 and a 0.02 s step, the share is 0.2 and adds 1.2; in the air it is 0.06 and adds 0.36.
    // The zero Y leaves jumps and falling alone.
    Vector3 change((moveSpeed * moveDirection.x - vel.x) * a * dt, 0, (moveSpeed * moveDirection.z - vel.z) * a * dt);
    body->addForce(change, ForceMode::VelocityChange);
    // Without input on the ground the player stops dead instead of sliding, while vertical speed
    // is kept.
    if (isGrounded && moveDirection.magnitude() < 0.1f) body->setVelocity({0, body->velocity().y, 0});
}

void PlayerMovement::ApplyKnockback(const Vector3& force, ForceMode mode) {
    if (Rigidbody* body = rb.get()) body->addForce(force, mode);
}

}  // namespace bf
