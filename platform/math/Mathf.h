/*
 * Gathers stateless scalar helpers for clamping, interpolation, angles and rounding, several of
 * them built on clamp.
 */
#pragma once
#include <cmath>
#include <limits>

namespace bf {

/// Scalar helpers with the game's conventions.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // This is the smallest positive subnormal float, not the rounding step near 1, so it is far
    // too small to serve as a general tolerance by itself.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // NaN fails both comparisons and comes back unchanged.
    static float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
    static float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends give 0 instead of dividing by zero.
    static float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
    // Never passes the target: from 0 towards 10 by 3 gives 3, and from 9 gives 10. A negative
    // maxDelta moves away from it.
    static float moveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    /// |a - b| < max(0.000001 * max(|a|, |b|), 8 * smallest positive float).
    static bool approximately(float a, float b) {
        float m = std::fmax(std::fabs(a), std::fabs(b));
        return std::fabs(b - a) < std::fmax(0.000001f * m, Epsilon * 8.0f);
    }
    /// Shortest signed difference between two angles in degrees.
    static float deltaAngle(float current, float target) {
        // fmod keeps the sign of its input. From 350 to 10 it gives -340, which becomes 20; an
        // exact half turn comes out as +180.
        float d = std::fmod(target - current, 360.0f);
        if (d < 0) d += 360.0f;
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    /// Wraps t into [0, length).
    static float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }
    static float pingPong(float t, float length) {
        // One full period is twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
        t = repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    // Zero counts as positive, so the result is never 0.
    static float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static int floorToInt(float v) { return static_cast<int>(std::floor(v)); }
    static int ceilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    /// Rounds to the nearest integer, an exact half to the even neighbour.
    static int roundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
};

}  // namespace bf
