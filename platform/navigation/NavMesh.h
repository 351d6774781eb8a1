#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/navigation/NavMeshHit.h"

namespace bf {

/// Navigation queries for game code, on the live scene's mesh.
struct NavMesh {
    static constexpr int AllAreas = -1;
    /// The nearest mesh point within maxDistance on the mask's areas, or none.
    static std::optional<NavMeshHit> SamplePosition(const Vector3& point, float maxDistance, int areaMask = AllAreas);
    /// The area number of a name ("Walkable" 0, "Not Walkable" 1, "Jump" 2), -1 when unknown.
    static int GetAreaFromName(const std::string& name);
    /// The vertices of the mesh's triangulation.
    static std::vector<Vector3> TriangulationVertices();
};

}  // namespace bf
