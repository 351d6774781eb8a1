#pragma once
#include <array>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/FillMethod.h"

namespace bf {

/// The half of the plane where dot(p - point, normal) >= 0.
struct HalfPlane {
    Vector2 point;
    Vector2 normal;
};

/// A convex region: the intersection of half-planes (none: the whole plane).
using ConvexRegion = std::vector<HalfPlane>;

/// Polygon helpers for the UI's procedural shapes (y up, counter-clockwise outlines).
class UiGeometry {
public:
    /// The signed area (positive for counter-clockwise outlines).
    static float signedArea(const std::vector<Vector2>& poly);
    /// Whether a simple polygon is convex.
    static bool isConvex(const std::vector<Vector2>& poly);
    /// Cuts a convex polygon down to a half-plane.
    static std::vector<Vector2> clip(const std::vector<Vector2>& poly, const HalfPlane& h);
    /// Cuts a convex polygon down to a convex region.
    static std::vector<Vector2> clip(std::vector<Vector2> poly, const ConvexRegion& region);
    /// Splits a simple counter-clockwise polygon into triangles (ear clipping).
    static std::vector<std::array<Vector2, 3>> triangulate(const std::vector<Vector2>& poly);

    /// The part of a width x height rectangle (origin bottom-left) that a fill amount keeps, as
    /// convex regions; an empty list keeps nothing, a list with one empty region keeps everything.
    static std::vector<ConvexRegion> fillRegions(FillMethod method, int origin, bool clockwise, float amount,
                                                 float width, float height);

    /// A circle (or an ellipse) as a counter-clockwise polygon.
    static std::vector<Vector2> ellipse(const Vector2& center, float rx, float ry, int segments);
    /// An arc from angle a0 to a1 (degrees, counter-clockwise when a1 > a0) as a polyline.
    static std::vector<Vector2> arc(const Vector2& center, float radius, float a0Deg, float a1Deg, int segments);
    /// A rectangle with rounded corners (radius clamped to half the shorter side).
    static std::vector<Vector2> roundedRect(float x, float y, float w, float h, float radius, int cornerSegments = 6);
    /// A thick polyline as convex pieces: one quad per segment and a disc at each inner joint.
    static std::vector<std::vector<Vector2>> stroke(const std::vector<Vector2>& line, float thickness, bool closed);
};

}  // namespace bf
