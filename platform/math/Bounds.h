#pragma once
#include "platform/math/Vector3.h"

namespace bf {

/// An axis-aligned box given by its centre and half-size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// A box of the given centre and full size.
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds fromMinMax(const Vector3& mn, const Vector3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    /// Grows the box to hold point p.
    void encapsulate(const Vector3& p);
    void encapsulate(const Bounds& b);
    bool contains(const Vector3& p) const;
    bool intersects(const Bounds& o) const;
    /// The point of the box nearest to p (p itself when inside).
    Vector3 closestPoint(const Vector3& p) const;
    bool operator==(const Bounds& o) const = default;
};

}  // namespace bf
