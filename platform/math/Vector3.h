#pragma once
#include <cmath>
#include <string>

namespace bf {

/// A 3D vector in the game's left-handed, y-up space (+z forward, +x right).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    /// Exact component-wise equality (use approximately() or within() for tolerant tests).
    constexpr bool operator==(const Vector3& o) const = default;
    /// Every component approximately equal by Mathf::approximately (relative to the larger
    /// magnitude, with a floor of 8 times the smallest positive float).
    static bool approximately(const Vector3& a, const Vector3& b);
    /// Whether a and b lie closer than maxDistance to each other (the game's "equals, within
    /// 0.00001" for positions).
    static bool within(const Vector3& a, const Vector3& b, float maxDistance = 0.00001f) {
        return (a - b).sqrMagnitude() < maxDistance * maxDistance;
    }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; the zero vector when shorter than 0.00001.
    Vector3 normalized() const;
    void normalize() { *this = normalized(); }

    static float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    /// Distance measured in the horizontal plane (x and z only).
    static float horizontalDistance(const Vector3& a, const Vector3& b);
    static Vector3 scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    /// Moves from current towards target by at most maxDelta, landing exactly on target when closer.
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    /// Angle in degrees between two directions (0 when either is zero).
    static float angle(const Vector3& from, const Vector3& to);
    static Vector3 project(const Vector3& v, const Vector3& onNormal);
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 min(const Vector3& a, const Vector3& b);
    static Vector3 max(const Vector3& a, const Vector3& b);
    static Vector3 clampMagnitude(const Vector3& v, float maxLength);
    /// Spherical interpolation of directions; t is clamped to [0, 1].
    static Vector3 slerp(const Vector3& a, const Vector3& b, float t);
    /// Rotates current towards target by at most maxRadians in angle and maxMagnitude in length.
    static Vector3 rotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxMagnitude);

    /// Default text form, two decimals: "(1.00, 2.00, 3.00)".
    std::string toString() const;
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace bf
