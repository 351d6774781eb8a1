#pragma once
#include "platform/engine/Reflect.h"
#include "platform/physics/LayerMaskField.h"

namespace bf {

class Rigidbody;

/// The third-person controller: walks, turns and jumps the rigid body on its object relative to
/// the main camera. Movement is velocity-based (the horizontal velocity closes on the target at
/// speedChangeRate per second, less in the air), the character turns smoothly to face where it
/// walks, and jumps reach jumpHeight whatever the body was doing. A jump press is remembered for
/// jumpBufferTime and a jump is still allowed coyoteTime after walking off an edge. Gravity is the
/// body's own; moving ground (a kinematic platform) carries the character, once: made a child of
/// the platform it rides with its parent and the ground's velocity is not added again. Physics never turns
/// the character (its rotation is frozen at creation); only the steering does. Its input comes
/// from MoveInput, SprintHeld and jump(), which a ThirdPersonInput on the same object fills just
/// before each use (or any other code, such as a bot). While disabled it does nothing and the
/// body keeps its velocity.
class ThirdPersonController : public Behaviour {
    BF_COMPONENT(ThirdPersonController)
public:
    /// Walking speed, units per second.
    float moveSpeed = 6.0f;
    /// Speed while the sprint input is held, units per second.
    float sprintSpeed = 9.0f;
    /// How fast the horizontal velocity closes on the target, per second (on the ground).
    float speedChangeRate = 12.0f;
    /// Share of speedChangeRate kept in the air.
    float airControl = 0.4f;
    /// Turning time constant, seconds (0: turn at once).
    float rotationSmoothTime = 0.12f;
    /// Height of a jump above the take-off point, units.
    float jumpHeight = 1.6f;
    /// A jump is still allowed this long after leaving the ground, seconds.
    float coyoteTime = 0.1f;
    /// A jump pressed this long before landing still happens on landing, seconds.
    float jumpBufferTime = 0.1f;
    /// Layers that count as ground (the character's own colliders never do).
    LayerMaskField groundLayers{0xFFFFFFFFu};
    /// Height of the ground-test sphere's centre relative to the object's position, units.
    float groundedOffset = -0.9f;
    /// Radius of the ground-test sphere, units.
    float groundedRadius = 0.3f;
    /// Makes the character's own colliders frictionless before the first frame, so that walking
    /// reaches full speed and walls do not hold the character; moving ground still carries it.
    bool frictionless = true;

    /// Whether the ground test found ground at the latest check.
    bool Grounded = false;
    /// Movement input: x sideways (right positive), y forward (away from the camera), z unused;
    /// its length is clamped to 1 and scales the speed.
    Vector3 MoveInput;
    /// Whether the sprint speed applies.
    bool SprintHeld = false;
    /// A jump is asked for and not yet done (set by jump(); cleared once jumped or expired).
    bool JumpRequested = false;

    /// Lists the settings.
    static void reflect(TypeBuilder<ThirdPersonController>& t);
    /// Asks for a jump: it happens as soon as the character may jump, within jumpBufferTime.
    void jump();
    /// Horizontal speed of the body now, units per second.
    float horizontalSpeed() const;
    /// The world direction the current input walks in (zero without input).
    Vector3 moveDirection() const { return moveDirection_; }

    /// Takes the body and freezes its rotation.
    void awake() override;
    /// Forgets stale air time and requests after being switched off.
    void onEnable() override;
    /// Makes the character's colliders frictionless (see frictionless).
    void start() override;
    /// Turns the character towards the way it walks.
    void update() override;
    /// Ground test, jumps, and the velocity change towards the walking speed.
    void fixedUpdate() override;

private:
    void pullInput();
    void checkGround();
    void steer();

    Handle<Rigidbody> rb_;
    /// The body of the ground stood on (a moving platform carries the character), or empty.
    Handle<Rigidbody> groundBody_;
    /// The ground's horizontal velocity at the last step (zero off moving ground).
    Vector3 carrier_;
    Vector3 moveDirection_;
    float inputMagnitude_ = 0.0f;
    /// Seconds of physics steps run while enabled: the clock of the jump timings.
    double clock_ = 0.0;
    double requestTime_ = -1e9;
    bool requestStamped_ = false;
    double lastGroundedTime_ = -1e9;
    double jumpTime_ = -1e9;
    bool jumping_ = false;
};

}  // namespace bf
