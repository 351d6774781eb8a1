/*
 * Sorts what enters the trigger by tag: the player frees the listed stones, while a stone loses
 * just its own PushOnCollision.
 */
#include "minigames/parkour/StoneTrigger.h"

#include "minigames/parkour/PushOnCollision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

void StoneTrigger::reflect(TypeBuilder<StoneTrigger>& t) {
    t.field("stones", &StoneTrigger::stones).field("playerTag", &StoneTrigger::playerTag).field("stoneTag", &StoneTrigger::stoneTag);
}
BF_REGISTER_COMPONENT(StoneTrigger)

void StoneTrigger::onTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->compareTag(playerTag)) {
        for (const auto& h : stones)
            if (Rigidbody* rb = h.get()) {
                // A kinematic body ignores forces and gravity, so clearing the flag is what lets
                // the stone fall.
                rb->setKinematic(false);
                if (auto* push = rb->gameObject()->getComponent<PushOnCollision>()) Engine::get().destroy(push);
            }
    }
    // Tested separately from the player's tag, so it also reaches stones that are not in the list.
    if (go->compareTag(stoneTag))
        if (auto* push = go->getComponent<PushOnCollision>()) Engine::get().destroy(push);
}

}  // namespace bf
