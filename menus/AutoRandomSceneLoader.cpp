/*
 * Waits for the set delay, then loads a scene picked at random from a range of build indices.
 */
#include "menus/AutoRandomSceneLoader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace bf {

void AutoRandomSceneLoader::reflect(TypeBuilder<AutoRandomSceneLoader>& t) {
    t.field("minSceneIndex", &AutoRandomSceneLoader::minSceneIndex)
        .field("maxSceneIndex", &AutoRandomSceneLoader::maxSceneIndex)
        .field("delay", &AutoRandomSceneLoader::delay)
        .op("LoadRandomScene", &AutoRandomSceneLoader::LoadRandomScene);
}
// start() schedules LoadRandomScene by its text name, so that name must match the one listed in
// reflect().
BF_REGISTER_COMPONENT(AutoRandomSceneLoader)

void AutoRandomSceneLoader::start() { invoke("LoadRandomScene", delay); }

void AutoRandomSceneLoader::LoadRandomScene() {
    // The upper bound of the draw is exclusive, hence the + 1: the defaults 1 and 3 call range(1,
    // 4) and give 1, 2 or 3.
    Engine::get().loadScene(Random::range(minSceneIndex, maxSceneIndex + 1));
}

}  // namespace bf
