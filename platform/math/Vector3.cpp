/*
 * Implements the longer vector operations: projections, limited moves, and interpolation of
 * direction and length. slerp and rotateTowards split each vector into a length and a unit
 * direction, turn the direction with rotateInPlane and then scale it by a separately computed
 * length. Near-zero vectors have no usable direction, so these operations test for them before
 * dividing.
 */
#include "platform/math/Vector3.h"

#include <algorithm>

#include "platform/math/FixedPoint.h"
#include "platform/math/Mathf.h"

namespace bf {

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > 0.00001f ? Vector3{x / m, y / m, z / m} : Vector3{};
}

float Vector3::horizontalDistance(const Vector3& a, const Vector3& b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::clamp01(t); }

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDelta is negative, as the first test then fails and the
    // division below would be by zero.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    float c = Mathf::clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Vector3 Vector3::project(const Vector3& v, const Vector3& n) {
    float s = dot(n, n);
    if (s < 1e-15f) return {};
    // Dividing by the squared length lets n have any length: v (3, 4, 0) on n (0, 2, 0) gives 8 /
    // 4 = 2, hence (0, 4, 0).
    return n * (dot(v, n) / s);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& n) { return v - project(v, n); }

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::clampMagnitude(const Vector3& v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0 ? v / m * maxLength : v;
}

namespace {
// Rotates unit vector a towards unit vector b by the angle t*theta in their common plane.
Vector3 rotateInPlane(const Vector3& a, const Vector3& b, float byAngle) {
    Vector3 axis = Vector3::cross(a, b);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Parallel or opposite: pick any perpendicular axis.
        axis = Vector3::cross(a, std::fabs(a.x) < 0.9f ? Vector3::right() : Vector3::up());
    }
    axis = axis.normalized();
    // Rodrigues' rotation about axis by byAngle.
    float c = std::cos(byAngle), s = std::sin(byAngle);
    // The axis comes from a cross b, so a positive angle turns a towards b: from +x to +y the axis
    // is +z, and a quarter turn lands on +y.
    return a * c + Vector3::cross(axis, a) * s + axis * (Vector3::dot(axis, a) * (1 - c));
}
}  // namespace

Vector3 Vector3::slerp(const Vector3& a, const Vector3& b, float t) {
    t = Mathf::clamp01(t);
    float la = a.magnitude(), lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float theta = std::acos(Mathf::clamp(dot(na, nb), -1.0f, 1.0f));
    Vector3 dir = rotateInPlane(na, nb, theta * t);
    // Length is blended apart from direction, so lengths 2 and 4 give 3 halfway, with no dip as on
    // a straight line.
    return dir * (la + (lb - la) * t);
}

Vector3 Vector3::rotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude) {
    float lc = current.magnitude(), lt = target.magnitude();
    // Without a direction to turn, only maxMagnitude limits the step.
    if (lc < 1e-6f || lt < 1e-6f) return moveTowards(current, target, maxMagnitude);
    Vector3 nc = current / lc, nt = target / lt;
    float theta = std::acos(Mathf::clamp(dot(nc, nt), -1.0f, 1.0f));
    // Capping at theta stops the turn from passing the target.
    float step = std::min(theta, maxRadians);
    Vector3 dir = theta > 0 ? rotateInPlane(nc, nt, step) : nc;
    float len = Mathf::moveTowards(lc, lt, maxMagnitude);
    return dir * len;
}

bool Vector3::approximately(const Vector3& a, const Vector3& b) {
    return Mathf::approximately(a.x, b.x) && Mathf::approximately(a.y, b.y) && Mathf::approximately(a.z, b.z);
}

std::string Vector3::toString() const {
    return "(" + fixedPoint(x, 2) + ", " + fixedPoint(y, 2) + ", " + fixedPoint(z, 2) + ")";
}

}  // namespace bf
