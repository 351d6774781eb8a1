/*
 * Exposes the surface's build settings and its rebuild operation to reflection; a rebuild hands
 * the surface itself to the navigation system.
 */
#include "platform/navigation/NavMeshSurface.h"

#include "platform/engine/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace bf {

void NavMeshSurface::reflect(TypeBuilder<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("stepHeight", &NavMeshSurface::stepHeight)
        .field("maxSlope", &NavMeshSurface::maxSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("buildOnLoad", &NavMeshSurface::buildOnLoad)
        .op("BuildNavMesh", &NavMeshSurface::buildNavMesh);
}
BF_REGISTER_COMPONENT(NavMeshSurface)

void NavMeshSurface::buildNavMesh() {
    // Does nothing when the engine has no navigation system; otherwise the build runs within this
    // call.
    if (NavigationSystem* s = engine().system<NavigationSystem>()) s->build(this);
}

}  // namespace bf
