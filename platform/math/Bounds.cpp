/*
 * Grows and queries the box through its min and max corners, which are worked out afresh from
 * centre and extents on every call. Growing rebuilds centre and extents from the merged corners.
 */
#include "platform/math/Bounds.h"

#include <algorithm>

namespace bf {

void Bounds::encapsulate(const Vector3& p) { *this = fromMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }

void Bounds::encapsulate(const Bounds& b) {
    *this = fromMinMax(Vector3::min(min(), b.min()), Vector3::max(max(), b.max()));
}

bool Bounds::contains(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

// Boxes that only touch count as intersecting: one ending at x = 1 meets one starting there.
bool Bounds::intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vector3 Bounds::closestPoint(const Vector3& p) const {
    Vector3 mn = min(), mx = max();
    return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y), std::clamp(p.z, mn.z, mx.z)};
}

}  // namespace bf
