/*
 * Holds a colour as four floats and offers named constants, conversion from 8-bit channels,
 * blending and a text form.
 */
#pragma once
#include <string>

namespace bf {

/// An RGBA colour with components in [0, 1].
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // Alpha starts at 1, so a default colour is opaque black, unlike clear().
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    /// From 8-bit channels, as in "#RRGGBB" notation.
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        // Dividing by 255 makes 255 exactly 1.0; values outside 0..255 are not clamped, so 510
        // gives 2.0.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    static Color lerp(const Color& a, const Color& b, float t);

    // Compares floats exactly, without a tolerance.
    constexpr bool operator==(const Color& o) const = default;
    /// Text form "RGBA(1.000, 1.000, 1.000, 1.000)".
    std::string toString() const;
};

}  // namespace bf
