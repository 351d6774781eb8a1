/*
 * Reports a carving obstacle's coming and going to the navigation system, which is looked up
 * afresh at each call.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/engine/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace bf {

void NavMeshObstacle::reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.field("center", &NavMeshObstacle::center).field("size", &NavMeshObstacle::size).field("carving", &NavMeshObstacle::carving);
}
BF_REGISTER_COMPONENT(NavMeshObstacle)

void NavMeshObstacle::onEnable() {
    // With carving off, or no navigation system, there is no hole to update.
    if (NavigationSystem* n = engine().system<NavigationSystem>(); n && carving) n->obstaclesChanged();
}

void NavMeshObstacle::onDisable() {
    if (NavigationSystem* n = engine().system<NavigationSystem>(); n && carving) n->obstaclesChanged();
}

}  // namespace bf
