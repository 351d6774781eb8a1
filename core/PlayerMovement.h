#pragma once
#include "platform/engine/Reflect.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/LayerMaskField.h"

namespace bf {

class Rigidbody;

/// The player's own mover: walks a rigid body relative to the camera, turns to face where it
/// walks, jumps from the ground and keeps a little control in the air.
class PlayerMovement : public Behaviour {
    BF_COMPONENT(PlayerMovement)
public:
    float moveSpeed = 6.0f;
    float acceleration = 10.0f;
    float airControl = 0.3f;
    float jumpForce = 5.0f;
    float rotationSmoothTime = 0.1f;
    float groundCheckRadius = 0.2f;
    LayerMaskField groundLayer;
    Handle<Transform> groundCheck;

    Handle<Rigidbody> rb;
    Vector3 moveDirection;
    bool isGrounded = false;

    static void reflect(TypeBuilder<PlayerMovement>& t);
    void awake() override;
    void update() override;
    void fixedUpdate() override;

    /// Adds a force to the body in the given mode, and nothing else.
    void ApplyKnockback(const Vector3& force, ForceMode mode);
};

}  // namespace bf
