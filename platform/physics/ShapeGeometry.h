#pragma once
#include "platform/math/Vector3.h"

namespace bf {

/// Exact tests on the collider shapes in their own local space (shape centred at the origin),
/// used by the physics world's queries. A capsule here lies along one axis with its segment
/// from -halfSegment to +halfSegment on it.
class ShapeGeometry {
public:
    /// First hit of a ray (unit direction) with a box; false when the origin is inside.
    static bool rayBox(const Vector3& origin, const Vector3& dir, const Vector3& halfExtents, float maxDistance,
                       float& distance, Vector3& normal);
    /// First hit of a ray (unit direction) with a sphere; false when the origin is inside.
    static bool raySphere(const Vector3& origin, const Vector3& dir, float radius, float maxDistance, float& distance,
                          Vector3& normal);
    /// First hit of a ray (unit direction) with a capsule; false when the origin is inside.
    static bool rayCapsule(const Vector3& origin, const Vector3& dir, float radius, float halfSegment, int axis,
                           float maxDistance, float& distance, Vector3& normal);

    /// The point of segment ab nearest to p.
    static Vector3 closestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
    /// The point of triangle abc nearest to p.
    static Vector3 closestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);
    /// The point of a box nearest to p (p itself when inside).
    static Vector3 closestPointInBox(const Vector3& p, const Vector3& halfExtents);
    /// The point of a capsule nearest to p (p itself when inside).
    static Vector3 closestPointInCapsule(const Vector3& p, float radius, float halfSegment, int axis);
    /// Squared distance from segment ab to a box (0 when they meet).
    static float segmentBoxDistanceSq(const Vector3& a, const Vector3& b, const Vector3& halfExtents);
    /// Whether two oriented boxes overlap; box B is given by its centre and unit axes in A's space.
    static bool boxBoxOverlap(const Vector3& halfA, const Vector3& centerB, const Vector3 axesB[3],
                              const Vector3& halfB);
    /// Whether a box and triangle abc overlap.
    static bool boxTriangleOverlap(const Vector3& halfExtents, const Vector3& a, const Vector3& b, const Vector3& c);
};

}  // namespace bf
