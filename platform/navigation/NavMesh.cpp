#include "platform/navigation/NavMesh.h"

#include "platform/engine/Engine.h"
#include "platform/navigation/NavigationSystem.h"

namespace bf {

namespace {
NavigationSystem* service() {
    Engine* e = Engine::current();
    return e ? e->system<NavigationSystem>() : nullptr;
}
}  // namespace

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vector3& point, float maxDistance, int areaMask) {
    NavigationSystem* n = service();
    if (!n) return std::nullopt;
    return n->world().samplePosition(point, maxDistance, areaMask);
}

int NavMesh::GetAreaFromName(const std::string& name) {
    NavigationSystem* n = service();
    return n ? n->world().areaFromName(name) : -1;
}

std::vector<Vector3> NavMesh::TriangulationVertices() {
    NavigationSystem* n = service();
    return n ? n->world().triangulationVertices() : std::vector<Vector3>{};
}

}  // namespace bf
