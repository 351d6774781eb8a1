#pragma once
#include "platform/math/Vector3.h"

namespace bf {

/// A point found on the navigation mesh by a query.
struct NavMeshHit {
    /// The point on the mesh.
    Vector3 position;
    /// For a ray: the normal of the edge it stopped at, pointing back into the walkable side
    /// (zero when it got through).
    Vector3 normal;
    /// Distance from the query point (or ray start) to position.
    float distance = 0.0f;
    /// Area number of the polygon at position (-1 when there is none).
    int area = -1;
    /// Mask bit of that area (0 when there is none).
    int mask = 0;
    /// For a ray: whether it was stopped before its end.
    bool hit = false;
};

}  // namespace bf
