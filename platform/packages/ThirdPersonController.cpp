#include "platform/packages/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace bf {

namespace {
// A landing is only taken once the jump has had this long to leave the ground.
constexpr float kLandingGrace = 0.1f;

Vector3 flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z).normalized(); }
}  // namespace

void ThirdPersonController::reflect(TypeBuilder<ThirdPersonController>& t) {
    t.field("moveSpeed", &ThirdPersonController::moveSpeed)
        .field("sprintSpeed", &ThirdPersonController::sprintSpeed)
        .field("speedChangeRate", &ThirdPersonController::speedChangeRate)
        .field("airControl", &ThirdPersonController::airControl)
        .field("rotationSmoothTime", &ThirdPersonController::rotationSmoothTime)
        .field("jumpHeight", &ThirdPersonController::jumpHeight)
        .field("coyoteTime", &ThirdPersonController::coyoteTime)
        .field("jumpBufferTime", &ThirdPersonController::jumpBufferTime)
        .field("groundLayers", &ThirdPersonController::groundLayers)
        .field("groundedOffset", &ThirdPersonController::groundedOffset)
        .field("groundedRadius", &ThirdPersonController::groundedRadius)
        .field("frictionless", &ThirdPersonController::frictionless)
        .op("Jump", &ThirdPersonController::jump);
}
BF_REGISTER_COMPONENT(ThirdPersonController)

void ThirdPersonController::awake() {
    rb_ = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    Rigidbody* body = rb_.get();
    if (!body) {
        Log::once(this, "rb", LogLevel::Error, "ThirdPersonController on " + gameObject()->name() + ": no Rigidbody");
        return;
    }
    body->setConstraints(body->constraints() | BodyConstraints::FreezeRotation);
}

void ThirdPersonController::onEnable() {
    JumpRequested = false;
    requestStamped_ = false;
    jumping_ = false;
    lastGroundedTime_ = -1e9;
    carrier_ = Vector3::zero();
}

void ThirdPersonController::start() {
    Rigidbody* body = rb_.get();
    if (!frictionless || !body) return;
    for (Collider* c : gameObject()->getComponentsInChildren<Collider>(true))
        if (!c->isTrigger && c->gameObject()->getComponentInParent<Rigidbody>(true) == body && c->friction != 0.0f) {
            c->friction = 0.0f;
            c->refreshShape();
        }
}

void ThirdPersonController::jump() {
    JumpRequested = true;
    requestStamped_ = true;
    requestTime_ = clock_;
}

float ThirdPersonController::horizontalSpeed() const {
    Rigidbody* body = rb_.get();
    if (!body) return 0.0f;
    Vector3 v = body->velocity();
    return Vector3(v.x, 0.0f, v.z).magnitude();
}

void ThirdPersonController::pullInput() {
    if (auto* in = gameObject()->getComponent<ThirdPersonInput>(); in && in->isActiveAndEnabled()) in->feed(*this);
    if (JumpRequested && !requestStamped_) {
        requestStamped_ = true;
        requestTime_ = clock_;
    }
}

void ThirdPersonController::checkGround() {
    const Vector3 centre = transform()->position() + Vector3(0.0f, groundedOffset, 0.0f);
    Rigidbody* own = rb_.get();
    Transform* self = transform();
    groundBody_.reset();
    bool found = false;
    for (Collider* c : Physics::OverlapSphere(centre, groundedRadius, groundLayers.value, QueryTriggerInteraction::Ignore)) {
        if (c->transform()->isChildOf(self)) continue;
        Rigidbody* other = c->attachedRigidbody();
        if (own && other == own) continue;
        found = true;
        if (other && !groundBody_) groundBody_ = Handle<Rigidbody>(other);
    }
    Grounded = found;
}

void ThirdPersonController::steer() {
    Vector3 input(MoveInput.x, MoveInput.y, 0.0f);
    float magnitude = std::min(1.0f, input.magnitude());
    if (magnitude < 0.001f) {
        moveDirection_ = Vector3::zero();
        inputMagnitude_ = 0.0f;
        return;
    }
    Vector3 forward = Vector3::forward(), right = Vector3::right();
    if (Camera* cam = Camera::main()) {
        Transform* ct = cam->transform();
        forward = flat(ct->forward());
        // A camera looking straight down: the top of the screen is its up direction.
        if (forward == Vector3::zero()) forward = flat(ct->up());
        right = flat(ct->right());
    }
    moveDirection_ = (forward * MoveInput.y + right * MoveInput.x).normalized();
    inputMagnitude_ = moveDirection_ == Vector3::zero() ? 0.0f : magnitude;
}

void ThirdPersonController::update() {
    pullInput();
    steer();
    if (inputMagnitude_ <= 0.0f) return;
    const float dt = Engine::get().deltaTime();
    if (dt <= 0.0f) return;
    const float targetYaw = std::atan2(moveDirection_.x, moveDirection_.z) * Mathf::Rad2Deg;
    const float yaw = transform()->eulerAngles().y;
    const float share = rotationSmoothTime > 0.0f ? 1.0f - std::exp(-dt / rotationSmoothTime) : 1.0f;
    const float next = yaw + Mathf::deltaAngle(yaw, targetYaw) * share;
    transform()->setRotation(Quaternion::euler(0.0f, next, 0.0f));
}

void ThirdPersonController::fixedUpdate() {
    Rigidbody* body = rb_.get();
    if (!body) return;
    const float dt = Engine::get().fixedDeltaTime();
    clock_ += dt;
    pullInput();
    steer();
    checkGround();

    Vector3 v = body->velocity();
    if (jumping_ && Grounded && clock_ - jumpTime_ > kLandingGrace && v.y <= 0.5f) jumping_ = false;
    if (Grounded && !jumping_) lastGroundedTime_ = clock_;

    if (JumpRequested && clock_ - requestTime_ > jumpBufferTime + 1e-6) {
        JumpRequested = false;
        requestStamped_ = false;
    }
    // Coyote time counts to the press, not to the step that handles it.
    const bool mayJump = !jumping_ && (Grounded || requestTime_ - lastGroundedTime_ <= coyoteTime + 1e-6);
    if (JumpRequested && mayJump) {
        JumpRequested = false;
        requestStamped_ = false;
        jumping_ = true;
        jumpTime_ = clock_;
        lastGroundedTime_ = -1e9;
        float g = 9.81f;
        if (PhysicsSystem* ps = engine().system<PhysicsSystem>()) g = std::max(0.0f, -ps->world().gravity().y);
        // The same take-off speed whatever the body was doing reaches the same height; the half
        // step term makes up for the stepped flight falling short of the smooth parabola.
        const float halfStep = 0.5f * g * dt;
        v.y = halfStep + std::sqrt(halfStep * halfStep + 2.0f * g * std::max(0.0f, jumpHeight));
        body->setVelocity(v);
    }

    const bool onGround = Grounded && !jumping_;
    // Moving ground carries the character at once, as if it stood still on it; the steering
    // eases the velocity relative to the ground.
    // A character made a child of a moving body is already carried by it (its velocity is its
    // own, relative to that body), so only the ground's motion relative to its carrier is added.
    Vector3 carrier;
    if (onGround)
        if (Rigidbody* ground = groundBody_.get()) {
            carrier = ground->velocity();
            if (Rigidbody* carriedBy = body->carrier()) carrier -= carriedBy->velocity();
        }
    carrier.y = 0.0f;
    const Vector3 lastCarrier = carrier_;
    carrier_ = carrier;
    // In the air without input the character keeps its momentum.
    if (!onGround && inputMagnitude_ <= 0.0f) return;
    const float speed = SprintHeld ? sprintSpeed : moveSpeed;
    const Vector3 target = moveDirection_ * (speed * inputMagnitude_);
    const float rate = speedChangeRate * (onGround ? 1.0f : airControl);
    const float share = std::min(1.0f, rate * dt);
    // Off the ground the velocity is the character's own: leaving a platform keeps its push.
    const Vector3 base = onGround ? lastCarrier : Vector3::zero();
    const Vector3 relative(v.x - base.x, 0.0f, v.z - base.z);
    const Vector3 eased = relative + (target - relative) * share;
    const Vector3 change(carrier.x + eased.x - v.x, 0.0f, carrier.z + eased.z - v.z);
    body->addForce(change, ForceMode::VelocityChange);
}

}  // namespace bf
