#pragma once
#include <cmath>
#include <string>

namespace bf {

/// A 2D vector (UI layout, joystick axes, horizontal-plane samples).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    /// Exact component-wise equality (use approximately() or within() for tolerant tests).
    constexpr bool operator==(const Vector2& o) const = default;
    /// Both components approximately equal by Mathf::approximately.
    static bool approximately(const Vector2& a, const Vector2& b);
    /// Whether a and b lie closer than maxDistance to each other.
    static bool within(const Vector2& a, const Vector2& b, float maxDistance = 0.00001f) {
        return (a - b).sqrMagnitude() < maxDistance * maxDistance;
    }

    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; the zero vector when shorter than 0.00001.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 0.00001f ? Vector2{x / m, y / m} : Vector2{};
    }
    static float dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static Vector2 scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 lerp(const Vector2& a, const Vector2& b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return a + (b - a) * t;
    }
    /// Default text form, two decimals: "(1.00, 2.00)".
    std::string toString() const;
};

}  // namespace bf
