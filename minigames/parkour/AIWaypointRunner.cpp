/*
 * Each frame update() takes the current waypoint, steps the body towards it and turns the runner,
 * or, once within tolerance, jumps if asked and moves the index on. The index only grows, so the
 * route is run once and then the idle clip plays. Collision callbacks keep isGrounded, which
 * decides whether a requested jump happens.
 */
#include "minigames/parkour/AIWaypointRunner.h"

#include <algorithm>

#include "platform/animation/Animation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void AIWaypointRunner::reflect(TypeBuilder<AIWaypointRunner>& t) {
    t.field("waypoints", &AIWaypointRunner::waypoints)
        .field("moveSpeed", &AIWaypointRunner::moveSpeed)
        .field("jumpForce", &AIWaypointRunner::jumpForce)
        .field("waypointTolerance", &AIWaypointRunner::waypointTolerance)
        .field("animations", &AIWaypointRunner::animations)
        .field("currentWaypoint", &AIWaypointRunner::currentWaypoint)
        .field("isGrounded", &AIWaypointRunner::isGrounded)
        .op<&AIWaypointRunner::Jump>("Jump")
        .op<&AIWaypointRunner::PlayAnimation>("PlayAnimation");
}
BF_REGISTER_COMPONENT(AIWaypointRunner)

void AIWaypointRunner::start() {
    rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    anim = Handle<Animation>(gameObject()->getComponent<Animation>());
    if (!rb.get()) Log::error(gameObject()->name() + ": Rigidbody component is missing.");
    Animation* a = anim.get();
    if (!a) {
        Log::error(gameObject()->name() + ": Animation component is missing.");
        return;
    }
    // Clips are added under their asset names because PlayAnimation looks them up by name; those
    // already present are left alone.
    for (const auto& clip : animations)
        if (clip.asset && !a->hasClip(clip.asset->name())) a->addClip(clip.asset, clip.asset->name());
}

void AIWaypointRunner::update() {
    if (waypoints.empty() || currentWaypoint >= static_cast<int>(waypoints.size())) {
        PlayAnimation(0);
        return;
    }
    Rigidbody* body = rb.get();
    if (!body) return;
    Transform* target = waypoints[static_cast<size_t>(currentWaypoint)].point.get();
    // A waypoint whose object is gone is passed over, costing one frame.
    if (!target) {
        ++currentWaypoint;
        return;
    }
    const Vector3 pos = transform()->position();
    Vector3 offset = target->position() - pos;
    // Height is ignored, so a waypoint above or below the runner can still be reached.
    offset.y = 0.0f;
    if (offset.magnitude() <= waypointTolerance) {
        // The waypoint counts as passed even when the runner is airborne and the jump is left out.
        if (waypoints[static_cast<size_t>(currentWaypoint)].requiresJump && isGrounded) Jump();
        ++currentWaypoint;
        return;
    }
    PlayAnimation(1);
    const Vector3 dir = offset.normalized();
    const Vector3 step = dir * moveSpeed * Engine::get().deltaTime();
    body->movePosition(body->position() + step);
    if (step.sqrMagnitude() > 0.0f) {
        const Quaternion look = Quaternion::lookRotation(offset);
        // Turns by a share of the remaining angle: a 0.02 s frame gives 0.2, and frames of 0.1 s
        // or longer finish the turn at once.
        const float t = std::min(1.0f, Engine::get().deltaTime() * 10.0f);
        transform()->setRotation(Quaternion::slerp(transform()->rotation(), look, t));
    }
}

void AIWaypointRunner::Jump() {
    if (Rigidbody* body = rb.get()) body->addForce(Vector3::up() * jumpForce, ForceMode::Impulse);
    PlayAnimation(2);
}

void AIWaypointRunner::PlayAnimation(int index) {
    if (index < 0 || index >= static_cast<int>(animations.size())) return;
    Animation* a = anim.get();
    const AssetRef<AnimationClip>& clip = animations[static_cast<size_t>(index)];
    if (!a || !clip.asset) return;
    if (!a->isPlaying(clip.asset->name())) a->crossFade(clip.asset->name());
}

void AIWaypointRunner::onCollisionStay(const Collision&) { isGrounded = true; }

void AIWaypointRunner::onCollisionExit(const Collision&) { isGrounded = false; }

}  // namespace bf
