/*
 * Turns the enabling of an object into a scene change, handing the index to the engine without
 * checking it first.
 */
#include "menus/LoadSceneOnEnable.h"

#include "platform/engine/Engine.h"

namespace bf {

void LoadSceneOnEnable::reflect(TypeBuilder<LoadSceneOnEnable>& t) {
    t.field("sceneIndexToLoad", &LoadSceneOnEnable::sceneIndexToLoad);
}
BF_REGISTER_COMPONENT(LoadSceneOnEnable)

void LoadSceneOnEnable::onEnable() { Engine::get().loadScene(sceneIndexToLoad); }

}  // namespace bf
