#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/physics/BodyId.h"
#include "platform/physics/ColliderId.h"

namespace bf {

/// Where a ray met a collider.
struct RaycastHit {
    /// The world point on the collider's surface.
    Vector3 point;
    /// The surface normal at the point, facing the ray's origin side.
    Vector3 normal;
    /// Distance from the ray's origin to the point.
    float distance = 0.0f;
    /// The collider hit.
    ColliderId collider;
    /// Its body, unset for a static collider.
    BodyId body;
    /// The collider's user data.
    uint64_t colliderUserData = 0;
    /// The body's user data (0 without a body).
    uint64_t bodyUserData = 0;
};

}  // namespace bf
