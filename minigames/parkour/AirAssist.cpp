/*
 * Works in physics steps and switches on the controller's Grounded flag. In the air it looks for a
 * target platform until one is found, then steers and pulls the body each step. The first grounded
 * step drops that target and starts a delay, after which edgeCorrection takes over. The two halves
 * share currentGroundCollider: the grounded half records it, and the airborne search uses it to
 * leave out the platform just jumped from.
 */
#include "minigames/parkour/AirAssist.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/packages/ThirdPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace bf {

void AirAssist::reflect(TypeBuilder<AirAssist>& t) {
    t.field("airControlForce", &AirAssist::airControlForce)
        .field("forwardAssistForce", &AirAssist::forwardAssistForce)
        .field("smoothness", &AirAssist::smoothness)
        .field("attractionForce", &AirAssist::attractionForce)
        .field("detectionDistance", &AirAssist::detectionDistance)
        .field("rayCount", &AirAssist::rayCount)
        .field("raySpreadAngle", &AirAssist::raySpreadAngle)
        .field("platformLayer", &AirAssist::platformLayer)
        .field("rayOrigin", &AirAssist::rayOrigin)
        .field("inwardOffset", &AirAssist::inwardOffset)
        .field("edgeThreshold", &AirAssist::edgeThreshold)
        .field("edgeCorrectionForce", &AirAssist::edgeCorrectionForce)
        .field("edgeCorrectionDelay", &AirAssist::edgeCorrectionDelay)
        .field("connectedPropCheck", &AirAssist::connectedPropCheck)
        .field("targetPlatform", &AirAssist::targetPlatform)
        .field("justJumped", &AirAssist::justJumped)
        .field("correctionTimer", &AirAssist::correctionTimer);
}
BF_REGISTER_COMPONENT(AirAssist)

namespace {
// Height is removed before normalizing, so a camera looking steeply down still gives a full-length
// horizontal direction.
Vector3 flatNormalized(Vector3 v) {
    v.y = 0.0f;
    return v.normalized();
}
}  // namespace

void AirAssist::start() {
    controller = Handle<ThirdPersonController>(gameObject()->getComponent<ThirdPersonController>());
    rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
}

void AirAssist::fixedUpdate() {
    ThirdPersonController* c = controller.get();
    Rigidbody* body = rb.get();
    if (!c || !body) return;
    if (!c->Grounded) {
        justJumped = true;
        // A target once found is kept until landing, so the pull does not switch between platforms
        // in mid-flight.
        if (!targetPlatform.get()) DetectTargetPlatform();
        airSteer(*body, *c);
        pullToTarget(*body);
        return;
    }
    if (justJumped) {
        targetPlatform.reset();
        justJumped = false;
        // Restarted on each landing, giving the player a moment without any push after touching
        // down.
        correctionTimer = edgeCorrectionDelay;
    }
    if (correctionTimer > 0.0f) correctionTimer -= Engine::get().fixedDeltaTime();
    else edgeCorrection(*body);
}

void AirAssist::DetectTargetPlatform() {
    Transform* origin = rayOrigin.get();
    if (!origin) return;
    const int n = rayCount;
    const int h = n / 2;
    const Vector3 start = origin->position();
    const Vector3 playerPos = transform()->position();
    // The rays tilt up and down about the origin's right axis. With 5 rays and 15 degrees the step
    // is 15 / 2.5 = 6, giving -12, -6, 0, 6 and 12 degrees. An even count casts one ray more: 4
    // gives five rays from -15 to 15. A count of zero leaves a single forward ray.
    const float step = n > 0 ? raySpreadAngle / (static_cast<float>(n) * 0.5f) : 0.0f;
    Collider* ground = currentGroundCollider.get();
    Collider* best = nullptr;
    float bestDist = std::numeric_limits<float>::infinity();
    for (int i = -h; i <= h; ++i) {
        const Vector3 dir = Quaternion::angleAxis(step * static_cast<float>(i), origin->right()) * origin->forward();
        auto hit = Physics::Raycast(start, dir, detectionDistance, platformLayer);
        if (!hit || !hit->collider) continue;
        if (ground && hit->collider == ground) continue;
        if (hit->collider->gameObject()->compareTag("Fail")) continue;
        // Measured from the player and not from the ray origin, so the nearest platform to the
        // body wins.
        const float d = Vector3::distance(hit->point, playerPos);
        if (d < bestDist) {
            bestDist = d;
            best = hit->collider;
        }
    }
    if (best) targetPlatform = Handle<Transform>(best->transform());
}

void AirAssist::airSteer(Rigidbody& body, ThirdPersonController& c) {
    const Vector3 input = c.MoveInput;
    // MoveInput carries the stick in x and y, with y meaning forward. Below a length of 0.1 the
    // velocity is left as it is.
    if (Vector3(input.x, 0.0f, input.y).magnitude() > 0.1f) {
        Vector3 f = Vector3::forward();
        Vector3 r = Vector3::right();
        if (Camera* cam = Camera::main()) {
            f = flatNormalized(cam->transform()->forward());
            r = flatNormalized(cam->transform()->right());
        }
        const Vector3 desired = (f * input.y + r * input.x).normalized();
        const Vector3 v = body.velocity();
        // The present vertical speed is kept, so steering does not disturb the rise or fall of the
        // jump.
        const Vector3 target(desired.x * airControlForce, v.y, desired.z * airControlForce);
        // A physics step of 0.02 s with smoothness 5 blends 10 per cent of the way; the clamp
        // keeps large settings from overshooting the target.
        const float k = std::clamp(Engine::get().fixedDeltaTime() * smoothness, 0.0f, 1.0f);
        body.setVelocity(Vector3::lerp(v, target, k));
    }
    // Applied with or without stick input.
    body.addForce(transform()->forward() * forwardAssistForce, ForceMode::Acceleration);
}

void AirAssist::pullToTarget(Rigidbody& body) {
    Transform* target = targetPlatform.get();
    if (!target) return;
    Collider* col = target->gameObject()->getComponent<Collider>();
    if (!col) return;
    const Vector3 p = transform()->position();
    // Searching from a point 2 units ahead favours the part of the platform the player is facing
    // over the part nearest to the feet.
    const Vector3 closest = col->closestPoint(p + transform()->forward() * 2.0f);
    const Vector3 dir = flatNormalized(closest - p);
    body.addForce(dir * attractionForce, ForceMode::Acceleration);
}

void AirAssist::edgeCorrection(Rigidbody& body) {
    const Vector3 p = transform()->position();
    // Starts 0.5 units above the player's position so that the ray does not begin inside the
    // floor; it reaches 1.5 units below that position.
    auto hit = Physics::Raycast(p + Vector3::up() * 0.5f, Vector3::down(), 2.0f, platformLayer);
    if (!hit || !hit->collider) return;
    // Recorded before the tests that follow, so the next jump can leave this collider out even
    // when no correction is made.
    currentGroundCollider = Handle<Collider>(hit->collider);
    if (hit->collider->gameObject()->compareTag("Fail")) return;
    const Bounds b = hit->collider->bounds();
    const Vector3 centre = b.center;
    // The edge is treated as a circle of the larger horizontal extent: with extents 2 and 1 and a
    // threshold of 0.3, the distance must exceed 1.7.
    const float m = std::max(b.extents.x, b.extents.z);
    const float d = Vector2(p.x - centre.x, p.z - centre.z).magnitude();
    const auto neighbours =
        Physics::OverlapBox(p, Vector3(connectedPropCheck, connectedPropCheck, connectedPropCheck), Quaternion::identity(),
                            platformLayer);
    if (!(d > m - edgeThreshold) || !neighbours.empty()) return;
    Vector3 safe = hit->collider->closestPoint(p);
    // Levelled with the player so that the push is purely horizontal.
    safe.y = p.y;
    const Vector3 inward = flatNormalized(centre - safe);
    safe += inward * inwardOffset;
    const Vector3 dir = (safe - p).normalized();
    body.addForce(dir * edgeCorrectionForce, ForceMode::Acceleration);
}

}  // namespace bf
