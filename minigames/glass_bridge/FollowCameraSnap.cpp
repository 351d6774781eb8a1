/*
 * Compares the followed target's position between late updates and snaps the follow camera when
 * one step exceeds snapDistance. start() and lateUpdate() share last_ and known_, the previous
 * position and whether it may be compared.
 */
#include "minigames/glass_bridge/FollowCameraSnap.h"

#include "platform/engine/Engine.h"
#include "platform/packages/FollowCamera.h"

namespace bf {

void FollowCameraSnap::reflect(TypeBuilder<FollowCameraSnap>& t) {
    t.field("snapDistance", &FollowCameraSnap::snapDistance);
}
BF_REGISTER_COMPONENT(FollowCameraSnap)

namespace {
Transform* followed(const FollowCamera& f) {
    if (Transform* t = f.target.get()) return t;
    if (f.targetTag.empty()) return nullptr;
    GameObject* go = Engine::get().findWithTag(f.targetTag);
    return go ? go->transform() : nullptr;
}
}  // namespace

void FollowCameraSnap::start() {
    FollowCamera* f = gameObject()->getComponent<FollowCamera>();
    Transform* t = f ? followed(*f) : nullptr;
    known_ = t != nullptr;
    if (t) last_ = t->position();
}

void FollowCameraSnap::lateUpdate() {
    FollowCamera* f = gameObject()->getComponent<FollowCamera>();
    Transform* t = f ? followed(*f) : nullptr;
    if (!t) {
        // Forgetting the position means that a target found again far away is only recorded on its
        // first frame, not taken for a jump.
        known_ = false;
        return;
    }
    const Vector3 now = t->position();
    if (known_ && Vector3::distance(now, last_) > snapDistance) f->snap();
    last_ = now;
    known_ = true;
}

}  // namespace bf
