#include "platform/navigation/NavMeshObstacle.h"

#include "platform/navigation/NavigationSystem.h"

namespace bf {

void NavMeshObstacle::reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.field("center", &NavMeshObstacle::center).field("size", &NavMeshObstacle::size).field("carving", &NavMeshObstacle::carving);
}
BF_REGISTER_COMPONENT(NavMeshObstacle)

void NavMeshObstacle::onEnable() {
    if (NavigationSystem* n = NavigationSystem::current(); n && carving) n->obstaclesChanged();
}

void NavMeshObstacle::onDisable() {
    if (NavigationSystem* n = NavigationSystem::current(); n && carving) n->obstaclesChanged();
}

}  // namespace bf
