#pragma once
#include "platform/math/Vector3.h"

namespace bf {

/// One point of contact between two colliders A and B of a contact event.
struct ContactPoint {
    /// World point midway between the two surfaces.
    Vector3 point;
    /// Unit normal as seen by collider A: out of A's surface towards B.
    Vector3 normal;
    /// Distance between the surfaces along the normal; negative while they overlap.
    float separation = 0.0f;

    /// The normal as seen by collider B: out of B's surface towards A.
    Vector3 normalSeenFromB() const { return -normal; }
    /// The normal as seen by one side (false for A, true for B).
    Vector3 normalSeenBy(bool sideB) const { return sideB ? -normal : normal; }
};

}  // namespace bf
