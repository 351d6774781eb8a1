/*
 * Builds symbol outlines as loops of points, with the first point not repeated at the end. A name
 * picks a branch in outline(), which either returns literal corners or calls a helper that places
 * points around (0.5, 0.5). The names list, the curved() test and the branches of outline() rely
 * on the same strings, so a new or renamed symbol has to be changed in all of them.
 */
#include "platform/math/SymbolShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

namespace {
// Angle 0 points along +x and grows counter-clockwise with y up, so a start angle of 90 puts the
// first point at the top.
Vector2 at(float deg, float r, Vector2 c = {0.5f, 0.5f}) {
    const float a = deg * Mathf::Deg2Rad;
    return {c.x + std::cos(a) * r, c.y + std::sin(a) * r};
}

std::vector<Vector2> regular(int n, float r, float startDeg) {
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) out.push_back(at(startDeg + 360.0f * static_cast<float>(i) / static_cast<float>(n), r));
    return out;
}

// Tips and notches alternate at half the tip spacing: 5 points give 10 vertices 36 degrees apart,
// even ones on the outer radius.
std::vector<Vector2> star(int points, float outer, float inner, float startDeg) {
    std::vector<Vector2> out;
    for (int i = 0; i < points * 2; ++i)
        out.push_back(at(startDeg + 180.0f * static_cast<float>(i) / static_cast<float>(points), i % 2 == 0 ? outer : inner));
    return out;
}

// A plus of arms w wide (half-width h), turned by deg about the centre.
std::vector<Vector2> plus(float h, float reach, float deg) {
    const Vector2 pts[12] = {{h, -reach}, {h, -h}, {reach, -h}, {reach, h}, {h, h}, {h, reach},
                             {-h, reach}, {-h, h}, {-reach, h}, {-reach, -h}, {-h, -h}, {-h, -reach}};
    const float c = std::cos(deg * Mathf::Deg2Rad), s = std::sin(deg * Mathf::Deg2Rad);
    std::vector<Vector2> out;
    for (const Vector2& p : pts) out.push_back({0.5f + p.x * c - p.y * s, 0.5f + p.x * s + p.y * c});
    return out;
}

std::vector<Vector2> heart(int n) {
    std::vector<Vector2> pts;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < n; ++i) {
        // Counter-clockwise: the parameter runs backwards along the classic heart curve.
        const float t = -2.0f * Mathf::PI * static_cast<float>(i) / n;
        const float s = std::sin(t);
        const float x = 16.0f * s * s * s;
        const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
        pts.push_back({x, y});
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // One divisor for both axes keeps the proportions. With 40 points x runs from -16 to 16, so
    // the span is 32 and the sides land at 0.03 and 0.97.
    const float span = std::max(maxX - minX, maxY - minY);
    for (auto& p : pts)
        p = {0.5f + (p.x - (minX + maxX) * 0.5f) / span * 0.94f, 0.5f + (p.y - (minY + maxY) * 0.5f) / span * 0.94f};
    return pts;
}
}  // namespace

const std::vector<std::string>& SymbolShapes::names() {
    static const std::vector<std::string> n = {"Square", "Circle", "Ring", "Triangle", "Cross", "Star",
                                               "Heart",  "Diamond", "Plus", "Hexagon",  "Spark"};
    return n;
}

bool SymbolShapes::curved(const std::string& name) { return name == "Circle" || name == "Ring" || name == "Heart"; }

std::vector<Vector2> SymbolShapes::outline(const std::string& name, int curvePoints) {
    // The floor applies to the curved symbols only; the others have a fixed corner count.
    const int n = std::max(8, curvePoints);
    if (name == "Square") return {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    if (name == "Circle" || name == "Ring") return regular(n, 0.48f, 0.0f);
    if (name == "Triangle") {
        // Pointing up, its centroid at the centre.
        auto t = regular(3, 0.56f, 90.0f);
        // The tip starts at 0.5 + 0.56 = 1.06, outside the unit square; the shift brings it to 1.0
        // and the base to 0.16.
        for (auto& p : t) p.y -= 0.06f;
        return t;
    }
    if (name == "Cross") return plus(0.12f, 0.5f, 45.0f);
    if (name == "Star") return star(5, 0.5f, 0.21f, 90.0f);
    if (name == "Heart") return heart(n);
    if (name == "Diamond") return {{0.5f, 0.02f}, {0.86f, 0.5f}, {0.5f, 0.98f}, {0.14f, 0.5f}};
    if (name == "Plus") return plus(0.14f, 0.46f, 0.0f);
    if (name == "Hexagon") return regular(6, 0.48f, 90.0f);
    if (name == "Spark") return star(4, 0.5f, 0.14f, 90.0f);
    return {};
}

}  // namespace bf
