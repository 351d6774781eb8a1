/*
 * Answers ray, closest-point and overlap queries in the shape's own space, with boxes and capsules
 * centred on the origin and boxes aligned to the axes. The functions share no state, and callers
 * must bring rays, points and other shapes into that space first. The ray tests treat a start
 * strictly inside the shape as a miss and write distance and normal only when they return true.
 * The capsule ray test combines a cylinder with two sphere tests, and the box distance search
 * relies on the closest point in a box.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bf {

namespace {
// rayBox() compares this with a direction component, rayCapsule() with a squared length, where it
// means 1e-4 across the axis.
constexpr float kParallel = 1e-8f;

float comp(const Vector3& v, int i) { return v[i]; }

// Only one component is written; the other two rely on a default Vector3 being zero.
Vector3 capsuleEnd(float halfSegment, int axis, float sign) {
    Vector3 e;
    e[axis] = halfSegment * sign;
    return e;
}
}  // namespace

bool ShapeGeometry::rayBox(const Vector3& origin, const Vector3& dir, const Vector3& he, float maxDistance,
                           float& distance, Vector3& normal) {
    // The comparison is strict, so a ray starting on a face and heading inwards still hits, at
    // distance 0.
    if (std::fabs(origin.x) < he.x && std::fabs(origin.y) < he.y && std::fabs(origin.z) < he.z) return false;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        float o = comp(origin, i), d = comp(dir, i), h = comp(he, i);
        // A ray parallel to this pair of faces either stays between them, and they set no limit,
        // or misses the box.
        if (std::fabs(d) < kParallel) {
            if (o < -h || o > h) return false;
            continue;
        }
        float inv = 1.0f / d;
        // With half extent 1, origin 3 and direction -1, t1 is 4 and t2 is 2. After the swap the
        // ray enters at 2 through the positive face, so the normal's sign is +1.
        float t1 = (-h - o) * inv, t2 = (h - o) * inv;
        float sign = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A negative entry means the box lies behind the origin; no entry axis means the direction was
    // near zero on all three.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    distance = tEnter;
    normal = Vector3{};
    normal[enterAxis] = enterSign;
    return true;
}

bool ShapeGeometry::raySphere(const Vector3& origin, const Vector3& dir, float radius, float maxDistance,
                              float& distance, Vector3& normal) {
    // The quadratic below has no leading coefficient, so dir must have unit length. From distance
    // 5 straight at a sphere of radius 2: c = 21, b = -5, disc = 4 and t = 5 - 2 = 3.
    float c = Vector3::dot(origin, origin) - radius * radius;
    if (c < 0.0f) return false;
    float b = Vector3::dot(origin, dir);
    if (b > 0.0f) return false;  // outside and pointing away
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    // Rounding can put a start on the surface slightly behind it.
    if (t < 0.0f) t = 0.0f;
    if (t > maxDistance) return false;
    distance = t;
    normal = (origin + dir * t).normalized();
    return true;
}

bool ShapeGeometry::rayCapsule(const Vector3& origin, const Vector3& dir, float radius, float halfSegment, int axis,
                               float maxDistance, float& distance, Vector3& normal) {
    Vector3 a = capsuleEnd(halfSegment, axis, -1.0f), b = capsuleEnd(halfSegment, axis, 1.0f);
    Vector3 q = closestPointOnSegment(origin, a, b);
    if ((origin - q).sqrMagnitude() < radius * radius) return false;
    float best = std::numeric_limits<float>::infinity();
    Vector3 bestNormal;
    // Side of the cylinder.
    Vector3 op = origin, dp = dir;
    // Dropping the component along the axis turns the cylinder into a circle in the plane across
    // it. The remaining direction is shorter than a unit vector, hence the division by A.
    op[axis] = 0.0f;
    dp[axis] = 0.0f;
    float A = Vector3::dot(dp, dp);
    if (A > kParallel) {
        float B = Vector3::dot(op, dp), C = Vector3::dot(op, op) - radius * radius;
        float disc = B * B - A * C;
        if (disc >= 0.0f) {
            float t = (-B - std::sqrt(disc)) / A;
            if (t >= 0.0f) {
                float ax = comp(origin, axis) + comp(dir, axis) * t;
                // A hit beyond the straight part is not on the capsule's side: with halfSegment 1,
                // a hit at 1.5 is left to the end spheres.
                if (ax >= -halfSegment && ax <= halfSegment) {
                    best = t;
                    bestNormal = (op + dp * t).normalized();
                }
            }
        }
    }
    // The two end spheres.
    for (const Vector3& end : {a, b}) {
        float t;
        Vector3 n;
        // Sphere parts buried inside the cylinder do no harm, since a ray from outside meets the
        // side earlier and the smaller t wins.
        if (raySphere(origin - end, dir, radius, std::numeric_limits<float>::infinity(), t, n) && t < best) {
            best = t;
            bestNormal = n;
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = bestNormal;
    return true;
}

Vector3 ShapeGeometry::closestPointOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    Vector3 ab = b - a;
    float len2 = Vector3::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    // From 0 to 4 along x, a point at x = 5 gives 20 / 16 = 1.25, clamped to 1, the end b.
    float t = std::clamp(Vector3::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

Vector3 ShapeGeometry::closestPointOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    // The corners and edges are tried before the face. The d values are projections onto ab and
    // ac, measured from a, b and c in turn, and later tests rely on earlier ones having failed.
    float d1 = Vector3::dot(ab, ap), d2 = Vector3::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::dot(ab, bp), d4 = Vector3::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc is the unscaled weight of c; at zero or below, p lies on or beyond edge ab. With d1 = 3
    // and d3 = -1 the closest point is 3/4 of the way to b.
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::dot(ab, cp), d6 = Vector3::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = va + vb + vc;
    if (denom == 0.0f) return a;  // degenerate triangle
    float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

Vector3 ShapeGeometry::closestPointInBox(const Vector3& p, const Vector3& he) {
    // A point inside comes back unchanged. The half extents must not be negative, as clamp needs
    // its lower bound first.
    return {std::clamp(p.x, -he.x, he.x), std::clamp(p.y, -he.y, he.y), std::clamp(p.z, -he.z, he.z)};
}

Vector3 ShapeGeometry::closestPointInCapsule(const Vector3& p, float radius, float halfSegment, int axis) {
    Vector3 q = closestPointOnSegment(p, capsuleEnd(halfSegment, axis, -1.0f), capsuleEnd(halfSegment, axis, 1.0f));
    Vector3 d = p - q;
    float len2 = d.sqrMagnitude();
    // Returning here also keeps a zero length out of the division below.
    if (len2 <= radius * radius) return p;
    return q + d * (radius / std::sqrt(len2));
}

float ShapeGeometry::segmentBoxDistanceSq(const Vector3& a, const Vector3& b, const Vector3& he) {
    // The squared distance to a convex set is convex along a segment: golden-section search.
    auto f = [&](float t) {
        Vector3 p = a + (b - a) * t;
        return (p - closestPointInBox(p, he)).sqrMagnitude();
    };
    constexpr float g = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    // The probes sit at about 0.382 and 0.618. If the first is no worse, the range becomes 0 to
    // 0.618, the old 0.382 serves as the upper probe and only 0.236 is evaluated anew.
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Each step keeps 0.618 of the range, so 48 steps leave about 1e-10 of it, finer than a float
    // near 1 resolves.
    for (int i = 0; i < 48; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    // The probes approach the segment's ends without being placed on them, so both ends are
    // measured too.
    return std::min({f(0.0f), f(1.0f), f1, f2});
}

bool ShapeGeometry::boxBoxOverlap(const Vector3& ha, const Vector3& t, const Vector3 axesB[3], const Vector3& hb) {
    // Separating axis test; R[i][j] = A's axis i dotted with B's axis j (A's axes are the unit axes).
    float R[3][3], AbsR[3][3];
    // Nearly parallel edges give a cross product close to zero, where rounding alone could look
    // like a gap. The margin widens the reach so that such axes do not separate.
    constexpr float eps = 1e-6f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = axesB[j][i];
            AbsR[i][j] = std::fabs(R[i][j]) + eps;
        }
    float ra, rb;
    for (int i = 0; i < 3; ++i) {
        // Two aligned boxes of half extent 1 reach about 2 together, so a centre offset of 2.5
        // separates them. Exact contact counts as overlap.
        ra = ha[i];
        rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j];
        rb = hb[j];
        float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The axis is A's edge i crossed with B's edge j. It is perpendicular to both, so only the
        // other two extents of each box add to the reach.
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            float d = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

bool ShapeGeometry::boxTriangleOverlap(const Vector3& he, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 v[3] = {a, b, c};
    auto overlapOn = [&](const Vector3& axis) {
        if (axis.sqrMagnitude() < 1e-12f) return true;  // degenerate axis separates nothing
        float p0 = Vector3::dot(v[0], axis), p1 = Vector3::dot(v[1], axis), p2 = Vector3::dot(v[2], axis);
        // This is the box's reach along the axis. The axis need not be unit length, because the
        // triangle's projections scale by the same factor.
        float r = he.x * std::fabs(axis.x) + he.y * std::fabs(axis.y) + he.z * std::fabs(axis.z);
        return !(std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r);
    };
    const Vector3 units[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (const Vector3& u : units)
        if (!overlapOn(u)) return false;
    const Vector3 e[3] = {b - a, c - b, a - c};
    // Two edges give the triangle's normal, which tests its plane against the box. The loops after
    // it cross the box's three directions with the three edges, for 13 axes in total.
    if (!overlapOn(Vector3::cross(e[0], e[1]))) return false;
    for (const Vector3& u : units)
        for (const Vector3& edge : e)
            if (!overlapOn(Vector3::cross(u, edge))) return false;
    return true;
}

}  // namespace bf
