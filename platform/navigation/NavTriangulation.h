#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace bf {

/// The navigation mesh as triangles: shared vertices, three indices and one area per triangle.
struct NavTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;
};

}  // namespace bf
