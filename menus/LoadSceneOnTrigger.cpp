/*
 * Turns a trigger contact into a scene load; the tag is read from the collider's own object, so an
 * untagged child collider of the player loads nothing.
 */
#include "menus/LoadSceneOnTrigger.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace bf {

void LoadSceneOnTrigger::reflect(TypeBuilder<LoadSceneOnTrigger>& t) {
    t.field("sceneIndexToLoad", &LoadSceneOnTrigger::sceneIndexToLoad);
}
BF_REGISTER_COMPONENT(LoadSceneOnTrigger)

void LoadSceneOnTrigger::onTriggerEnter(Collider& other) {
    if (other.gameObject()->compareTag("Player")) Engine::get().loadScene(sceneIndexToLoad);
}

}  // namespace bf
