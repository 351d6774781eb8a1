/*
 * Pushes the player along the line from this object's centre to the player's and plays a hit
 * sound, without touching the player's controls.
 */
#include "minigames/parkour/PushAway.h"

#include "core/SoundManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void PushAway::reflect(TypeBuilder<PushAway>& t) {
    t.field("pushForce", &PushAway::pushForce).field("forceMode", &PushAway::forceMode);
}
BF_REGISTER_COMPONENT(PushAway)

void PushAway::onCollisionEnter(const Collision& c) {
    GameObject* other = c.other();
    if (!other || !other->compareTag("Player")) return;
    Rigidbody* rb = other->getComponent<Rigidbody>();
    if (!rb) return;
    // Normalising makes the push independent of distance: an offset of (3, 0, 4) becomes (0.6, 0,
    // 0.8), and a pushForce of 10 gives (6, 0, 8).
    const Vector3 dir = (other->transform()->position() - transform()->position()).normalized();
    const Vector3 force = dir * pushForce;
    rb->addForce(force, forceMode);
    SoundManager::Play("Hit");
    Log::info(Format::of("PushAway: Applied {0} force {1} to player.", std::string(forceModeName(forceMode)), force));
}

}  // namespace bf
