#pragma once
#include <string>

#include "platform/math/Vector3.h"

namespace bf {

/// A rotation. Euler angles are degrees applied z, then x, then y; +90 about y turns +z into +x.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    /// Rotation from Euler angles in degrees (z, then x, then y).
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    /// Rotation of angleDeg degrees about axis.
    static Quaternion angleAxis(float angleDeg, const Vector3& axis);
    /// Rotation whose forward (+z) is along forward and whose up is as close to up as possible.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    /// Shortest rotation taking direction from to direction to.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Angle in degrees between two rotations.
    static float angle(const Quaternion& a, const Quaternion& b);
    /// Spherical interpolation; t is clamped to [0, 1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    /// Normalised linear interpolation; t is clamped to [0, 1].
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    /// Turns from towards to by at most maxDegrees.
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

    Quaternion normalized() const;
    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    void toAngleAxis(float& angleDeg, Vector3& axis) const;

    Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    /// Rotates a vector.
    Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion& o) const = default;

    /// Default text form, five decimals: "(0.00000, 0.00000, 0.00000, 1.00000)".
    std::string toString() const;
};

}  // namespace bf
