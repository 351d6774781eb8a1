#include "minigames/falling_plates/PlateMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/render/MeshLibrary.h"

namespace bf {

namespace {

constexpr float kHalf = PlateMeshes::size * 0.5f;
constexpr float kCorner = 0.38f;     // corner radius of the outline
constexpr int kCornerSteps = 5;      // facets per rounded corner
constexpr float kBevel = 0.1f;       // width and height of the bevelled rim
constexpr float kCrackGap = 0.07f;   // half the width of a crack

// The plate's outline in the xz plane, counter-clockwise seen from above (+x right, +z up).
std::vector<Vector2> outline() {
    std::vector<Vector2> out;
    const Vector2 centres[4] = {{kHalf - kCorner, kHalf - kCorner},
                                {-kHalf + kCorner, kHalf - kCorner},
                                {-kHalf + kCorner, -kHalf + kCorner},
                                {kHalf - kCorner, -kHalf + kCorner}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= kCornerSteps; ++i) {
            float a = (90.0f * c + 90.0f * i / kCornerSteps) * Mathf::Deg2Rad;
            out.emplace_back(centres[c].x + kCorner * std::cos(a), centres[c].y + kCorner * std::sin(a));
        }
    return out;
}

Vector2 centroid(const std::vector<Vector2>& poly) {
    Vector2 c;
    for (const Vector2& p : poly) c = c + p;
    return c * (1.0f / static_cast<float>(poly.size()));
}

// A convex polygon pulled in towards its centroid by `by` units (never past a third of the way).
std::vector<Vector2> inset(const std::vector<Vector2>& poly, float by) {
    const Vector2 c = centroid(poly);
    std::vector<Vector2> out;
    out.reserve(poly.size());
    for (const Vector2& p : poly) {
        Vector2 d = p - c;
        float len = d.magnitude();
        float k = len > 0.0f ? std::max(0.0f, len - std::min(by, len / 3.0f)) / len : 0.0f;
        out.push_back(c + d * k);
    }
    return out;
}

// Collects triangles with flat normals; each face gets its own vertices for crisp edges.
class Builder {
public:
    // One planar polygon (a fan), its normal pointing along `outward`.
    void face(const std::vector<Vector3>& pts, const Vector3& outward) {
        if (pts.size() < 3) return;
        Vector3 n = Vector3::cross(pts[1] - pts[0], pts[2] - pts[0]).normalized();
        bool flip = Vector3::dot(n, outward) < 0.0f;
        if (flip) n = n * -1.0f;
        const uint32_t base = static_cast<uint32_t>(v_.size());
        for (const Vector3& p : pts) {
            v_.push_back(p);
            n_.push_back(n);
            // Top and bottom take the plate's footprint; the rims take their length and height.
            if (std::fabs(n.y) > 0.7f) uv_.emplace_back(p.x / PlateMeshes::size + 0.5f, p.z / PlateMeshes::size + 0.5f);
            else uv_.emplace_back((p.x + p.z) / PlateMeshes::size, p.y / PlateMeshes::thickness + 0.5f);
        }
        for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
            if (flip) tri(base, base + i + 1, base + i);
            else tri(base, base + i, base + i + 1);
        }
    }

    // A slab over a convex outline: flat top and bottom, bevelled rims and upright sides, raised
    // by `lift`.
    void slab(const std::vector<Vector2>& poly, float lift) {
        const float top = PlateMeshes::thickness * 0.5f + lift, bottom = -PlateMeshes::thickness * 0.5f + lift;
        const std::vector<Vector2> in = inset(poly, kBevel);
        const Vector2 c2 = centroid(poly);
        const Vector3 mid(c2.x, lift, c2.y);
        const size_t n = poly.size();
        std::vector<Vector3> topFace, bottomFace;
        for (size_t i = 0; i < n; ++i) {
            topFace.emplace_back(in[i].x, top, in[i].y);
            bottomFace.emplace_back(in[i].x, bottom, in[i].y);
        }
        face(topFace, Vector3::up());
        face(bottomFace, Vector3::down());
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const Vector3 a(poly[i].x, 0, poly[i].y), b(poly[j].x, 0, poly[j].y);
            const Vector3 ai(in[i].x, 0, in[i].y), bi(in[j].x, 0, in[j].y);
            const Vector3 out = ((a + b) * 0.5f - Vector3(mid.x, 0, mid.z));
            const Vector3 up(0, top - kBevel, 0), down(0, bottom + kBevel, 0);
            face({a + up, b + up, b + down, a + down}, out);
            face({ai + Vector3(0, top, 0), bi + Vector3(0, top, 0), b + up, a + up}, out + Vector3(0, 1, 0));
            face({a + down, b + down, bi + Vector3(0, bottom, 0), ai + Vector3(0, bottom, 0)}, out - Vector3(0, 1, 0));
        }
    }

    std::shared_ptr<MeshData> finish(const std::string& name) {
        auto m = std::make_shared<MeshData>(name);
        m->setVertices(std::move(v_));
        m->setNormals(std::move(n_));
        m->setUvs(std::move(uv_));
        m->setTriangles(std::move(t_));
        return m;
    }

private:
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        t_.push_back(a);
        t_.push_back(b);
        t_.push_back(c);
    }
    std::vector<Vector3> v_;
    std::vector<Vector3> n_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> t_;
};

float angleFrom(const Vector2& c, const Vector2& p) {
    float a = std::atan2(p.y - c.y, p.x - c.x) * Mathf::Rad2Deg;
    return a < 0.0f ? a + 360.0f : a;
}

// Splits the outline into wedges around a crack centre (in units of half the plate) through
// the given edge points (also in those units, counter-clockwise); each wedge is pulled back from
// the cracks and raised or sunk a little, as broken pieces settle unevenly.
std::shared_ptr<MeshData> cracked(const std::string& name, Vector2 centre, std::vector<Vector2> edges,
                                  const std::vector<float>& lifts) {
    centre = centre * kHalf;
    for (Vector2& e : edges) e = e * kHalf;
    const std::vector<Vector2> rim = outline();
    Builder b;
    for (size_t w = 0; w < edges.size(); ++w) {
        const Vector2 from = edges[w], to = edges[(w + 1) % edges.size()];
        const float a0 = angleFrom(centre, from);
        float a1 = angleFrom(centre, to);
        if (a1 <= a0) a1 += 360.0f;
        std::vector<std::pair<float, Vector2>> between;
        for (const Vector2& p : rim) {
            float a = angleFrom(centre, p);
            if (a <= a0) a += 360.0f;
            if (a < a1) between.emplace_back(a, p);
        }
        std::sort(between.begin(), between.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<Vector2> piece{centre, from};
        for (const auto& [a, p] : between) piece.push_back(p);
        piece.push_back(to);
        b.slab(inset(piece, kCrackGap), lifts[w % lifts.size()]);
    }
    return b.finish(name);
}

}  // namespace

const std::string& PlateMeshes::plateName() {
    static const std::string n = "FP_Plate";
    return n;
}
const std::string& PlateMeshes::playerCrackName() {
    static const std::string n = "FP_PlateCrackedPlayer";
    return n;
}
const std::string& PlateMeshes::botCrackName() {
    static const std::string n = "FP_PlateCrackedBot";
    return n;
}

std::shared_ptr<MeshData> PlateMeshes::plate() {
    Builder b;
    b.slab(outline(), 0.0f);
    return b.finish(plateName());
}

std::shared_ptr<MeshData> PlateMeshes::playerCrack() {
    return cracked(playerCrackName(), {0.18f, -0.12f}, {{1, 0.3f}, {-0.25f, 1}, {-1, -0.2f}, {0.35f, -1}},
                   {-0.03f, 0.0f, -0.07f, -0.02f});
}

std::shared_ptr<MeshData> PlateMeshes::botCrack() {
    return cracked(botCrackName(), {-0.1f, 0.1f}, {{1, 0.05f}, {-0.45f, 1}, {-0.4f, -1}}, {0.0f, -0.06f, -0.03f});
}

void PlateMeshes::registerMeshes() {
    MeshLibrary::registerBuiltIn(plateName(), &PlateMeshes::plate);
    MeshLibrary::registerBuiltIn(playerCrackName(), &PlateMeshes::playerCrack);
    MeshLibrary::registerBuiltIn(botCrackName(), &PlateMeshes::botCrack);
}

}  // namespace bf
