#pragma once
#include "platform/math/Vector2.h"

namespace bf {

/// An axis-aligned rectangle: its lower-left corner (x, y) and its size. In canvas units y grows
/// upwards; in window pixels y grows downwards, and (x, y) is then the top-left corner.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

    /// The rectangle spanned by two corners.
    static constexpr UiRect fromMinMax(const Vector2& mn, const Vector2& mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Whether a point lies inside (edges included); an empty or inverted rectangle contains nothing.
    constexpr bool contains(const Vector2& p) const {
        return width > 0.0f && height > 0.0f && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    /// The point at normalised coordinates (0..1 across, 0..1 along y).
    constexpr Vector2 pointAt(const Vector2& t) const { return {x + width * t.x, y + height * t.y}; }
    constexpr bool operator==(const UiRect&) const = default;
};

}  // namespace bf
