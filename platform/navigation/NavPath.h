#pragma once
#include <vector>

#include "platform/math/Vector3.h"

namespace bf {

/// Whether a path reaches where it was asked to go.
enum class NavPathStatus {
    Complete,  ///< It ends at the target.
    Partial,   ///< The target cannot be reached; it ends as near as possible.
    Invalid,   ///< There is no path (start or target not on the mesh).
};

/// A path over the navigation mesh as a polyline of corners, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;

    /// Length along the corners.
    float length() const {
        float total = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i) total += Vector3::distance(corners[i - 1], corners[i]);
        return total;
    }
};

}  // namespace bf
