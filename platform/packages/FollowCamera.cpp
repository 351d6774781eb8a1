/*
 * Looks the target up anew on each use, so one that appears later is picked up, and without one
 * the camera stays put. snap() and lateUpdate() share one goal, but only lateUpdate() eases
 * towards it.
 */
#include "platform/packages/FollowCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace bf {

void FollowCamera::reflect(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("targetTag", &FollowCamera::targetTag)
        .field("offset", &FollowCamera::offset)
        .field("lookOffset", &FollowCamera::lookOffset)
        .field("smoothTime", &FollowCamera::smoothTime)
        .op<&FollowCamera::snap>("Snap");
}
BF_REGISTER_COMPONENT(FollowCamera)

Transform* FollowCamera::resolveTarget() {
    if (Transform* t = target.get()) return t;
    if (targetTag.empty()) return nullptr;
    GameObject* go = Engine::get().findWithTag(targetTag);
    return go ? go->transform() : nullptr;
}

void FollowCamera::snap() {
    Transform* t = resolveTarget();
    if (!t) return;
    transform()->setPosition(t->position() + offset);
    transform()->lookAt(t->position() + lookOffset);
}

void FollowCamera::start() { snap(); }

void FollowCamera::lateUpdate() {
    Transform* t = resolveTarget();
    if (!t) return;
    const float dt = Engine::get().deltaTime();
    const Vector3 goal = t->position() + offset;
    // The remaining gap shrinks by exp(-dt / smoothTime), so two half steps towards a still goal
    // close as much as one whole step; dt = smoothTime gives about 0.63.
    const float share = smoothTime > 0.0f ? 1.0f - std::exp(-dt / smoothTime) : 1.0f;
    transform()->setPosition(Vector3::lerpUnclamped(transform()->position(), goal, share));
    // Comes after the move, since the direction depends on the eased position.
    transform()->lookAt(t->position() + lookOffset);
}

}  // namespace bf
