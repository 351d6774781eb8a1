#include "platform/navigation/NavMeshBuildInput.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

namespace {
constexpr int kCapRings = 3;  // latitude bands of each half of a sphere or capsule
constexpr int kSegments = 12;  // longitude slices
}  // namespace

void NavMeshBuildInput::addTriangle(const Vector3& a, const Vector3& b, const Vector3& c, int area) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    indices.insert(indices.end(), {base, base + 1, base + 2});
    areas.resize(static_cast<size_t>(triangleCount()) - 1, NavAreas::Walkable);
    areas.push_back(area);
}

void NavMeshBuildInput::addQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, int area) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    areas.resize(static_cast<size_t>(triangleCount()) - 2, NavAreas::Walkable);
    areas.insert(areas.end(), {area, area});
}

void NavMeshBuildInput::addMesh(const std::vector<Vector3>& meshVertices, const std::vector<int>& meshIndices,
                                int area) {
    const int base = static_cast<int>(vertices.size());
    areas.resize(static_cast<size_t>(triangleCount()), NavAreas::Walkable);
    vertices.insert(vertices.end(), meshVertices.begin(), meshVertices.end());
    const size_t whole = meshIndices.size() / 3 * 3;
    for (size_t i = 0; i < whole; ++i) indices.push_back(base + meshIndices[i]);
    areas.resize(static_cast<size_t>(triangleCount()), area);
}

void NavMeshBuildInput::addBox(const Vector3& center, const Vector3& size, const Quaternion& rotation, int area) {
    const Vector3 h = size * 0.5f;
    Vector3 c[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        c[i] = center + rotation * local;
    }
    addQuad(c[0], c[1], c[3], c[2], area);  // -z
    addQuad(c[4], c[6], c[7], c[5], area);  // +z
    addQuad(c[0], c[2], c[6], c[4], area);  // -x
    addQuad(c[1], c[5], c[7], c[3], area);  // +x
    addQuad(c[0], c[4], c[5], c[1], area);  // -y
    addQuad(c[2], c[3], c[7], c[6], area);  // +y
}

void NavMeshBuildInput::addSphere(const Vector3& center, float radius, int area) {
    addCapsule(center, radius, 2.0f * radius, Quaternion::identity(), area);
}

void NavMeshBuildInput::addCapsule(const Vector3& center, float radius, float height, const Quaternion& rotation,
                                   int area) {
    // Rings from the bottom pole to the top pole: the lower cap, then the upper cap lifted by the
    // straight part (for a sphere the equator simply appears twice).
    const float halfStraight = std::fmax(height * 0.5f - radius, 0.0f);
    struct Ring {
        float y;
        float r;
    };
    std::vector<Ring> rings;
    for (int cap = 0; cap < 2; ++cap) {
        for (int i = 0; i <= kCapRings; ++i) {
            const float lat = Mathf::PI * 0.5f * (static_cast<float>(i) / kCapRings - (cap == 0 ? 1.0f : 0.0f));
            rings.push_back({std::sin(lat) * radius + (cap == 0 ? -halfStraight : halfStraight), std::cos(lat) * radius});
        }
    }
    areas.resize(static_cast<size_t>(triangleCount()), NavAreas::Walkable);
    const int base = static_cast<int>(vertices.size());
    for (const Ring& ring : rings) {
        for (int s = 0; s < kSegments; ++s) {
            const float lon = 2.0f * Mathf::PI * static_cast<float>(s) / kSegments;
            vertices.push_back(center + rotation * Vector3(std::cos(lon) * ring.r, ring.y, std::sin(lon) * ring.r));
        }
    }
    const int ringCount = static_cast<int>(rings.size());
    for (int r = 0; r + 1 < ringCount; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const int s1 = (s + 1) % kSegments;
            const int a = base + r * kSegments + s;
            const int b = base + r * kSegments + s1;
            const int c = base + (r + 1) * kSegments + s1;
            const int d = base + (r + 1) * kSegments + s;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
    areas.resize(static_cast<size_t>(triangleCount()), area);
}

Bounds NavMeshBuildInput::bounds() const {
    if (vertices.empty()) return Bounds();
    Vector3 mn = vertices.front();
    Vector3 mx = vertices.front();
    for (const Vector3& v : vertices) {
        mn = Vector3::min(mn, v);
        mx = Vector3::max(mx, v);
    }
    return Bounds::fromMinMax(mn, mx);
}

void NavMeshBuildInput::clear() {
    vertices.clear();
    indices.clear();
    areas.clear();
    carves.clear();
}

}  // namespace bf
