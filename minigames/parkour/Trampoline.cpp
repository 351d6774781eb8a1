/*
 * Answers a collision with the player by adding one force to its body, playing a sound and logging
 * the force.
 */
#include "minigames/parkour/Trampoline.h"

#include "core/SoundManager.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void Trampoline::reflect(TypeBuilder<Trampoline>& t) {
    t.field("jumpForce", &Trampoline::jumpForce).field("forceMode", &Trampoline::forceMode);
}
BF_REGISTER_COMPONENT(Trampoline)

void Trampoline::onCollisionEnter(const Collision& c) {
    GameObject* other = c.other();
    if (!other || !other->compareTag("Player")) return;
    Rigidbody* rb = other->getComponent<Rigidbody>();
    if (!rb) return;
    // Normalizing keeps the total strength at jumpForce despite the forward lean. On a level
    // trampoline a jumpForce of 20 splits into about 19.6 up and 3.9 forward.
    const Vector3 dir = (Vector3::up() + transform()->forward() * 0.2f).normalized();
    const Vector3 force = dir * jumpForce;
    rb->addForce(force, forceMode);
    SoundManager::Play("Jump");
    Log::info(Format::of("Trampoline: Applied {0} force {1} to player.", std::string(forceModeName(forceMode)), force));
}

}  // namespace bf
