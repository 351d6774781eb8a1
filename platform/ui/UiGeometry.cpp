/*
 * Builds and cuts the polygons behind procedural UI shapes, working on plain point lists without
 * shared state. The outline builders (ellipse, roundedRect, stroke) give counter-clockwise
 * polygons, which triangulate can split. fillRegions describes a partial fill as convex regions,
 * and each of these can be handed to clip to cut a convex polygon. A fill wider than one wedge
 * becomes several regions, because a single intersection of half-planes cannot describe a concave
 * sector.
 */
#include "platform/ui/UiGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

namespace {
float cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }
Vector2 dir(float deg) { return {std::cos(deg * Mathf::Deg2Rad), std::sin(deg * Mathf::Deg2Rad)}; }
// The points p with cross(u0, p - c) >= 0 and cross(p - c, u1) >= 0: the wedge turning
// counter-clockwise from u0 to u1 (at most 180 degrees).
ConvexRegion wedge(const Vector2& c, float fromDeg, float toDeg) {
    // The first normal is u0 turned 90 degrees left, the second is u1 turned 90 degrees right, so
    // both point into the wedge. Past 180 degrees the two half-planes would no longer meet in the
    // swept sector.
    Vector2 u0 = dir(fromDeg), u1 = dir(toDeg);
    return {HalfPlane{c, {-u0.y, u0.x}}, HalfPlane{c, {u1.y, -u1.x}}};
}
}  // namespace

// Sums the cross products of neighbouring corners and halves the total. The unit square gives 0 +
// 1 + 1 + 0 = 2, so an area of 1; an empty list gives 0.
float UiGeometry::signedArea(const std::vector<Vector2>& poly) {
    float a = 0.0f;
    for (size_t i = 0, n = poly.size(); i < n; ++i) a += cross(poly[i], poly[(i + 1) % n]);
    return a * 0.5f;
}

bool UiGeometry::isConvex(const std::vector<Vector2>& poly) {
    const size_t n = poly.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        // Compares the turn at each corner: the outline is convex when all turns that count go the
        // same way. Nearly straight corners have no reliable sign and are skipped, so points along
        // an edge do no harm.
        float c = cross(poly[(i + 1) % n] - poly[i], poly[(i + 2) % n] - poly[(i + 1) % n]);
        if (std::fabs(c) < 1e-9f) continue;
        int s = c > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

// Walks the edges once, keeping corners on the inner side and adding a point where an edge crosses
// the line. The polygon must be convex, since the result is a single outline. Corners exactly on
// the line count as inside.
std::vector<Vector2> UiGeometry::clip(const std::vector<Vector2>& poly, const HalfPlane& h) {
    std::vector<Vector2> out;
    const size_t n = poly.size();
    if (n == 0) return out;
    out.reserve(n + 2);
    auto side = [&](const Vector2& p) { return Vector2::dot(p - h.point, h.normal); };
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = poly[i];
        const Vector2& b = poly[(i + 1) % n];
        float da = side(a), db = side(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // The signs differ here, so the divisor cannot be zero. With da = 3 and db = -1, t is
            // 0.75 and the cut lies three quarters of the way from a to b.
            float t = da / (da - db);
            out.push_back(a + (b - a) * t);
        }
    }
    // Fewer than three points enclose nothing, so callers get an empty list and the region
    // overload can stop early.
    if (out.size() < 3) out.clear();
    return out;
}

std::vector<Vector2> UiGeometry::clip(std::vector<Vector2> poly, const ConvexRegion& region) {
    for (const HalfPlane& h : region) {
        if (poly.empty()) break;
        poly = clip(poly, h);
    }
    return poly;
}

std::vector<std::array<Vector2, 3>> UiGeometry::triangulate(const std::vector<Vector2>& input) {
    std::vector<std::array<Vector2, 3>> tris;
    std::vector<Vector2> poly = input;
    // The ear test below takes a positive cross product as a convex corner, so a clockwise outline
    // is turned round first.
    if (signedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
    auto inside = [](const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c) {
        // Strict comparisons: a point on the triangle's border does not block the ear.
        return cross(b - a, p - a) > 0 && cross(c - b, p - b) > 0 && cross(a - c, p - c) > 0;
    };
    size_t guard = 0;
    while (poly.size() > 3 && guard++ < input.size() * input.size() + 8) {
        const size_t n = poly.size();
        bool cut = false;
        for (size_t i = 0; i < n; ++i) {
            const Vector2& a = poly[(i + n - 1) % n];
            const Vector2& b = poly[i];
            const Vector2& c = poly[(i + 1) % n];
            if (cross(b - a, c - b) <= 1e-9f) continue;  // reflex or flat
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
                if (inside(poly[k], a, b, c)) empty = false;
            }
            if (!empty) continue;
            // The corner b and its two neighbours form an ear: it is convex and no other corner
            // lies inside. Cutting it removes b alone, and the search starts over because the
            // neighbours' angles have changed.
            tris.push_back({a, b, c});
            poly.erase(poly.begin() + static_cast<long>(i));
            cut = true;
            break;
        }
        if (!cut) {
            // Degenerate outline: drop a flat vertex and go on.
            poly.erase(poly.begin());
        }
    }
    if (poly.size() == 3 && std::fabs(signedArea(poly)) > 1e-9f) tris.push_back({poly[0], poly[1], poly[2]});
    return tris;
}

std::vector<ConvexRegion> UiGeometry::fillRegions(FillMethod method, int origin, bool clockwise, float amount,
                                                  float w, float h) {
    // Written as a negated test so that NaN also keeps nothing.
    if (!(amount > 0.0f)) return {};
    if (amount >= 1.0f) return {ConvexRegion{}};
    // Wraps any origin into 0 to 3, negative ones too: -1 becomes 3. This keeps the table lookups
    // below in range.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        case FillMethod::Horizontal:
            // Even origins fill from the left, odd ones from the right. For a width of 200 and an
            // amount of 0.25, that keeps x up to 50 or x from 150.
            if (origin % 2 == 0) return {{HalfPlane{{w * amount, 0}, {-1, 0}}}};
            return {{HalfPlane{{w * (1 - amount), 0}, {1, 0}}}};
        case FillMethod::Vertical:
            if (origin % 2 == 0) return {{HalfPlane{{0, h * amount}, {0, -1}}}};
            return {{HalfPlane{{0, h * (1 - amount)}, {0, 1}}}};
        default: break;
    }
    // The swept angles as a counter-clockwise span [a0, a1] about the centre c.
    Vector2 c;
    float a0 = 0.0f, a1 = 0.0f;
    if (method == FillMethod::Radial360) {
        // 0 bottom, 1 right, 2 top, 3 left: the ray the sweep starts from.
        const float starts[4] = {-90, 0, 90, 180};
        const float sweep = 360.0f * amount;
        c = {w * 0.5f, h * 0.5f};
        // The span is stored counter-clockwise, so a clockwise sweep has to end at the start ray.
        // A quarter fill clockwise from the bottom runs from -180 to -90, the lower left quarter.
        a0 = clockwise ? starts[origin] - sweep : starts[origin];
        a1 = a0 + sweep;
    } else {
        // The corner (or edge middle) and the ray a clockwise sweep starts from; the span runs
        // clockwise from there over the range, so a counter-clockwise fill starts at its other end.
        const bool quarter = method == FillMethod::Radial90;
        const float range = quarter ? 90.0f : 180.0f;
        const Vector2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
        const Vector2 mids[4] = {{w * 0.5f, 0}, {0, h * 0.5f}, {w * 0.5f, h}, {w, h * 0.5f}};
        const float cwStart90[4] = {90, 0, -90, 180};
        const float cwStart180[4] = {180, 90, 0, -90};
        c = quarter ? corners[origin] : mids[origin];
        const float hi = quarter ? cwStart90[origin] : cwStart180[origin];
        const float lo = hi - range;
        const float sweep = range * amount;
        // For Radial180 from the bottom, hi is 180 and lo is 0. At 0.75 the sweep is 135 degrees:
        // clockwise keeps 45 to 180, counter-clockwise keeps 0 to 135.
        a0 = clockwise ? hi - sweep : lo;
        a1 = a0 + sweep;
    }
    std::vector<ConvexRegion> out;
    // Splits the span into wedges of at most 90 degrees, so a sweep of 216 gives 90, 90 and 36.
    // The small tolerance keeps rounding from adding a sliver at the end.
    for (float a = a0; a < a1 - 1e-4f; a += 90.0f) out.push_back(wedge(c, a, std::min(a + 90.0f, a1)));
    return out;
}

std::vector<Vector2> UiGeometry::ellipse(const Vector2& c, float rx, float ry, int segments) {
    std::vector<Vector2> out;
    segments = std::max(segments, 3);
    out.reserve(static_cast<size_t>(segments));
    // The first point is not repeated at the end; the outline closes implicitly.
    for (int i = 0; i < segments; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return out;
}

std::vector<Vector2> UiGeometry::arc(const Vector2& c, float r, float a0, float a1, int segments) {
    std::vector<Vector2> out;
    segments = std::max(segments, 1);
    // Both ends are included, so the result has segments + 1 points.
    for (int i = 0; i <= segments; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back(c + dir(a) * r);
    }
    return out;
}

std::vector<Vector2> UiGeometry::roundedRect(float x, float y, float w, float h, float r, int seg) {
    // For a 100 by 40 rectangle, a radius of 30 becomes 20 and the short sides turn into half
    // circles.
    r = std::clamp(r, 0.0f, std::min(w, h) * 0.5f);
    if (r <= 0.01f) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    std::vector<Vector2> out;
    const Vector2 centers[4] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    const float starts[4] = {-90, 0, 90, 180};
    // Goes round from the bottom right corner counter-clockwise. The straight sides need no points
    // of their own: they join the end of one arc to the start of the next.
    for (int k = 0; k < 4; ++k) {
        auto a = arc(centers[k], r, starts[k], starts[k] + 90.0f, seg);
        out.insert(out.end(), a.begin(), a.end());
    }
    return out;
}

std::vector<std::vector<Vector2>> UiGeometry::stroke(const std::vector<Vector2>& line, float t, bool closed) {
    std::vector<std::vector<Vector2>> out;
    const size_t n = line.size();
    if (n < 2 || t <= 0) return out;
    const float half = t * 0.5f;
    const size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        Vector2 a = line[i], b = line[(i + 1) % n];
        Vector2 d = (b - a).normalized();
        // A repeated point has no direction to offset from, so it yields no quad.
        if (d.sqrMagnitude() == 0.0f) continue;
        Vector2 nrm{-d.y * half, d.x * half};
        // nrm points to the left of the direction of travel; starting on the right side makes the
        // quad counter-clockwise.
        out.push_back({a - nrm, b - nrm, b + nrm, a + nrm});
    }
    // An open line gets no discs at its two ends, which stay flat; a closed one gets a disc at
    // every point. The discs fill the gaps at bends and overlap the quads.
    const size_t firstJoint = closed ? 0 : 1;
    const size_t lastJoint = closed ? n : n - 1;
    for (size_t i = firstJoint; i < lastJoint; ++i) out.push_back(ellipse(line[i], half, half, 8));
    return out;
}

}  // namespace bf
