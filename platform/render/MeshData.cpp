/*
 * Keeps triangle meshes and builds the basic shapes. The shape builders fill plain arrays, fix
 * each triangle's winding to match its normal, and hand the arrays to fromArrays(), which uses the
 * public setters. Each object draws its own id from a shared counter, while the version rises when
 * its content changes, so the pair tells a user of the mesh when its data is out of date. Setting
 * vertices or triangles drops the low-detail mesh, so setLowDetail() has to come after them.
 */
#include "platform/render/MeshData.h"

#include <atomic>
#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

namespace {
// Atomic, so meshes made on different threads get different ids. Counting starts at 1, which
// leaves 0 free.
std::atomic<uint64_t> g_nextMeshId{1};

// One ring of a surface of revolution: radius and height, with the profile normal (radial, up).
struct ProfilePoint {
    float r;
    float y;
    // The normal may have any length but zero, since addRevolution() normalises it.
    float nr;
    float ny;
    // Texture coordinate shared by the whole ring; u runs around it.
    float v;
};

// Appends a surface of revolution about y. Triangles are oriented so that they face along their
// normals; the degenerate ones at the poles are left out.
void addRevolution(std::vector<Vector3>& pos, std::vector<Vector3>& nrm, std::vector<Vector2>& uv,
                   std::vector<uint32_t>& tri, const std::vector<ProfilePoint>& profile, int segments) {
    // Offsets the indices by what is already there, so several surfaces can go into the same
    // arrays, as cylinder() does.
    const uint32_t base = static_cast<uint32_t>(pos.size());
    for (const ProfilePoint& p : profile) {
        // One vertex more than there are segments: the last repeats the first one's place with u =
        // 1 instead of 0. Sharing a vertex would squeeze the whole texture backwards into the last
        // segment.
        for (int j = 0; j <= segments; ++j) {
            float u = static_cast<float>(j) / segments;
            float th = u * 2.0f * Mathf::PI;
            float c = std::cos(th), s = std::sin(th);
            pos.push_back({p.r * c, p.y, p.r * s});
            nrm.push_back(Vector3(p.nr * c, p.ny, p.nr * s).normalized());
            uv.push_back({u, p.v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vector3 n = Vector3::cross(pos[b] - pos[a], pos[c] - pos[a]);
        // The squared length of the cross product is compared, so a triangle with an area below
        // about 5e-7 is dropped as well, not just an exactly collapsed one.
        if (n.sqrMagnitude() < 1e-12f) return;  // collapsed at a pole
        Vector3 avg = nrm[a] + nrm[b] + nrm[c];
        // Swapping two corners reverses the winding, so a profile may be listed upwards or
        // downwards.
        if (Vector3::dot(n, avg) < 0.0f) std::swap(b, c);
        tri.push_back(a);
        tri.push_back(b);
        tri.push_back(c);
    };
    // Written as k + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // profile.
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (int j = 0; j < segments; ++j) {
            // Corners a and b lie on ring k, d and c above them on the next ring of the profile.
            // With 4 segments the stride is 5, so k = 1, j = 2 and base 0 give a = 7, b = 8, d =
            // 12, c = 13.
            uint32_t a = base + static_cast<uint32_t>(k) * stride + static_cast<uint32_t>(j);
            uint32_t b = a + 1;
            uint32_t d = a + stride;
            uint32_t c = d + 1;
            emit(a, d, c);
            emit(a, c, b);
        }
    }
}

MeshData fromArrays(const char* name, std::vector<Vector3> pos, std::vector<Vector3> nrm, std::vector<Vector2> uv,
                    std::vector<uint32_t> tri) {
    MeshData m(name);
    // Also computes the bounds.
    m.setVertices(std::move(pos));
    m.setNormals(std::move(nrm));
    m.setUvs(std::move(uv));
    m.setTriangles(std::move(tri));
    return m;
}
}  // namespace

MeshData::MeshData() : id_(g_nextMeshId++) {}
MeshData::MeshData(std::string name) : name_(std::move(name)), id_(g_nextMeshId++) {}

// The copy has an id of its own but starts from the source's version, and it refers to the same
// low-detail mesh, not to a copy of that.
MeshData::MeshData(const MeshData& o)
    : name_(o.name_), vertices_(o.vertices_), normals_(o.normals_), uvs_(o.uvs_), triangles_(o.triangles_),
      bounds_(o.bounds_), lowDetail_(o.lowDetail_), lowDetailBelow_(o.lowDetailBelow_), version_(o.version_),
      id_(g_nextMeshId++) {}

MeshData& MeshData::operator=(const MeshData& o) {
    // Assigning a mesh to itself changes nothing, so the version must not rise.
    if (this != &o) {
        name_ = o.name_;
        vertices_ = o.vertices_;
        normals_ = o.normals_;
        uvs_ = o.uvs_;
        triangles_ = o.triangles_;
        bounds_ = o.bounds_;
        lowDetail_ = o.lowDetail_;
        lowDetailBelow_ = o.lowDetailBelow_;
        // The target keeps its id, so its own version must go up. Taking over the source's number
        // could repeat one already seen with this id.
        ++version_;
    }
    return *this;
}

// Moves the arrays but not the id: the new object draws a fresh one. Being noexcept lets a
// std::vector of meshes move them when it grows.
MeshData::MeshData(MeshData&& o) noexcept
    : name_(std::move(o.name_)), vertices_(std::move(o.vertices_)), normals_(std::move(o.normals_)),
      uvs_(std::move(o.uvs_)), triangles_(std::move(o.triangles_)), bounds_(o.bounds_),
      lowDetail_(std::move(o.lowDetail_)), lowDetailBelow_(o.lowDetailBelow_), version_(o.version_),
      id_(g_nextMeshId++) {}

MeshData& MeshData::operator=(MeshData&& o) noexcept {
    // Without this check a self-move could empty the arrays.
    if (this != &o) {
        name_ = std::move(o.name_);
        vertices_ = std::move(o.vertices_);
        normals_ = std::move(o.normals_);
        uvs_ = std::move(o.uvs_);
        triangles_ = std::move(o.triangles_);
        bounds_ = o.bounds_;
        lowDetail_ = std::move(o.lowDetail_);
        lowDetailBelow_ = o.lowDetailBelow_;
        ++version_;
    }
    return *this;
}

void MeshData::setLowDetail(std::shared_ptr<MeshData> mesh, float belowPixels) {
    // A mesh given as its own low-detail version is stored as nullptr, so following the link can't
    // lead straight back here. The version stays, as the mesh's own arrays are untouched.
    lowDetail_ = mesh.get() == this ? nullptr : std::move(mesh);
    lowDetailBelow_ = belowPixels;
}

// Normals and uvs are left as they are, so after a change in the number of vertices they must be
// set again before isValid() holds.
void MeshData::setVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    lowDetail_.reset();
    recalculateBounds();
    ++version_;
}

// The shape is unchanged, so the bounds and the low-detail mesh stay.
void MeshData::setNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}

void MeshData::setUvs(std::vector<Vector2> uv) {
    uvs_ = std::move(uv);
    ++version_;
}

// Indices are stored unchecked; isValid() finds those out of range.
void MeshData::setTriangles(std::vector<uint32_t> t) {
    triangles_ = std::move(t);
    lowDetail_.reset();
    ++version_;
}

// The name and id survive, so the same object can be filled again.
void MeshData::clear() {
    vertices_.clear();
    normals_.clear();
    uvs_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    lowDetail_.reset();
    ++version_;
}

void MeshData::recalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    // Stops before an incomplete last triple, and triangles with an index out of range are skipped
    // below.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        Vector3 f = Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    // The sums become unit normals here. Where faces cancel out to exactly zero, the old normal is
    // kept too.
    for (size_t i = 0; i < n.size(); ++i) {
        // A vertex no triangle uses keeps the normal it had.
        if (n[i].sqrMagnitude() == 0.0f && i < normals_.size())
            n[i] = normals_[i];
        else
            n[i] = n[i].normalized();
    }
    normals_ = std::move(n);
    ++version_;
}

void MeshData::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::min(mn, v);
        mx = Vector3::max(mx, v);
    }
    bounds_ = Bounds::fromMinMax(mn, mx);
}

// Normals and uvs are optional, but when present there must be one per vertex. An empty mesh
// passes.
bool MeshData::isValid() const {
    if (triangles_.size() % 3 != 0) return false;
    if (!normals_.empty() && normals_.size() != vertices_.size()) return false;
    if (!uvs_.empty() && uvs_.size() != vertices_.size()) return false;
    for (uint32_t i : triangles_)
        if (i >= vertices_.size()) return false;
    return true;
}

// Faces don't share vertices, since a corner needs a different normal on each of its three faces:
// 24 vertices and 36 indices in total.
MeshData MeshData::cube() {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    // Each face: its normal and two in-plane axes for the corners and uvs.
    struct Face {
        Vector3 n, u, v;
    };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        uint32_t b = static_cast<uint32_t>(pos.size());
        Vector3 c = f.n * 0.5f;
        const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        for (const auto& k : corners) {
            pos.push_back(c + f.u * k[0] + f.v * k[1]);
            nrm.push_back(f.n);
            uv.push_back({k[0] + 0.5f, k[1] + 0.5f});
        }
        uint32_t q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        // Orient both triangles along the face normal.
        if (Vector3::dot(Vector3::cross(pos[b + 1] - pos[b], pos[b + 2] - pos[b]), f.n) < 0.0f) {
            // Both triangles lie in one plane and turn the same way, so testing the first is
            // enough. For the +x face, z cross y gives -x, so this one is flipped.
            std::swap(q[1], q[2]);
            std::swap(q[4], q[5]);
        }
        tri.insert(tri.end(), q, q + 6);
    }
    return fromArrays("Cube", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

// Radius 0.5. The minimum of 2 rings leaves the two poles and an equator, and 3 segments are the
// fewest that enclose a volume.
MeshData MeshData::sphere(int segments, int rings) {
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    std::vector<ProfilePoint> prof;
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / rings;
        float phi = -Mathf::PI * 0.5f + t * Mathf::PI;
        float c = std::cos(phi), s = std::sin(phi);
        // The cosine of a rounded quarter turn isn't exactly 0. Forcing it puts the pole vertices
        // in one point, so the triangles there collapse and are left out.
        if (i == 0 || i == rings) c = 0.0f;
        prof.push_back({0.5f * c, 0.5f * s, c, s, t});
    }
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    addRevolution(pos, nrm, uv, tri, prof, segments);
    return fromArrays("Sphere", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

// Radius 0.5 and 2 units high. With capRings = 1 the profile has four rings, given as (radius, y):
// (0, -1), (0.5, -0.5), (0.5, 0.5), (0, 1).
MeshData MeshData::capsule(int segments, int capRings) {
    segments = segments < 3 ? 3 : segments;
    capRings = capRings < 1 ? 1 : capRings;
    std::vector<ProfilePoint> prof;
    // Bottom hemisphere (centre y = -0.5), then the top one (centre y = +0.5); the straight part
    // joins the two equator rings.
    for (int i = 0; i <= capRings; ++i) {
        float phi = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / capRings;
        float c = i == 0 ? 0.0f : std::cos(phi), s = std::sin(phi);
        float y = -0.5f + 0.5f * s;
        // v follows the height, from 0 at y = -1 to 1 at y = 1, so the texture isn't stretched
        // more on the straight part than its height calls for.
        prof.push_back({0.5f * c, y, c, s, (y + 1.0f) * 0.5f});
    }
    for (int i = 0; i <= capRings; ++i) {
        float phi = Mathf::PI * 0.5f * static_cast<float>(i) / capRings;
        float c = i == capRings ? 0.0f : std::cos(phi), s = std::sin(phi);
        float y = 0.5f + 0.5f * s;
        prof.push_back({0.5f * c, y, c, s, (y + 1.0f) * 0.5f});
    }
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    addRevolution(pos, nrm, uv, tri, prof, segments);
    return fromArrays("Capsule", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

// Side, top and bottom are separate surfaces with their own rim vertices. Shared ones would have
// to blend the sideways and upward normals and make the edge look rounded.
MeshData MeshData::cylinder(int segments) {
    segments = segments < 3 ? 3 : segments;
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    addRevolution(pos, nrm, uv, tri, {{0.5f, -1.0f, 1, 0, 0.0f}, {0.5f, 1.0f, 1, 0, 1.0f}}, segments);
    addRevolution(pos, nrm, uv, tri, {{0.5f, 1.0f, 0, 1, 0.0f}, {0.0f, 1.0f, 0, 1, 1.0f}}, segments);
    addRevolution(pos, nrm, uv, tri, {{0.0f, -1.0f, 0, -1, 0.0f}, {0.5f, -1.0f, 0, -1, 1.0f}}, segments);
    return fromArrays("Cylinder", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

// The outline lies in the unit square and is moved to be centred on the origin, with a thickness
// of 1. Faces fan out from the centre, so each outline point must be visible from there; either
// direction round is accepted. Fewer than 3 points give an empty mesh with the name.
MeshData MeshData::slab(std::string name, const std::vector<Vector2>& outline, float hole) {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    const size_t n = outline.size();
    if (n < 3) return MeshData(std::move(name));
    auto to3 = [](const Vector2& p, float y) { return Vector3(p.x - 0.5f, y, p.y - 0.5f); };
    // One triangle facing `want` (flipped when its winding faces the other way).
    auto face = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& want) {
        const uint32_t i = static_cast<uint32_t>(pos.size());
        for (const Vector3& v : {a, b, c}) {
            pos.push_back(v);
            nrm.push_back(want);
            uv.push_back({v.x + 0.5f, v.z + 0.5f});
        }
        const Vector3 normal = Vector3::cross(b - a, c - a);
        if (Vector3::dot(normal, want) >= 0) tri.insert(tri.end(), {i, i + 1, i + 2});
        else tri.insert(tri.end(), {i, i + 2, i + 1});
    };
    Vector2 centre{0.5f, 0.5f};
    // The hole's edge, one point per outline point, along the same directions from the centre.
    std::vector<Vector2> inner;
    // The hole is a radius, to be kept smaller than the outline's distance from the centre. At 0
    // or below inner stays empty, which marks a solid slab further down.
    if (hole > 0.0f)
        for (const Vector2& p : outline) {
            const Vector2 d = p - centre;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            // Example: outline point (1, 0.5) with a hole of 0.2 has d = (0.5, 0) and len = 0.5,
            // giving (0.7, 0.5). A point at the centre has no direction and stays there, avoiding
            // a division by zero.
            inner.push_back(len > 0 ? centre + d * (hole / len) : centre);
        }
    for (size_t i = 0; i < n; ++i) {
        // Wraps round so that the last point joins the first.
        const size_t j = (i + 1) % n;
        for (float y : {0.5f, -0.5f}) {
            const Vector3 up(0, y > 0 ? 1.0f : -1.0f, 0);
            if (inner.empty()) {
                face(to3(centre, y), to3(outline[i], y), to3(outline[j], y), up);
            } else {
                face(to3(inner[i], y), to3(outline[i], y), to3(outline[j], y), up);
                face(to3(inner[i], y), to3(outline[j], y), to3(inner[j], y), up);
            }
        }
        // The outer wall, facing away from the centre; the hole's wall faces towards it.
        auto wall = [&](const Vector2& a, const Vector2& b, bool outward) {
            // The normal runs from the centre through the middle of the edge. It is square to the
            // edge when both ends are equally far from the centre, as on the hole's wall.
            const Vector2 mid = (a + b) * 0.5f - centre;
            Vector3 n3(mid.x, 0, mid.y);
            n3 = n3.normalized() * (outward ? 1.0f : -1.0f);
            face(to3(a, -0.5f), to3(b, -0.5f), to3(b, 0.5f), n3);
            face(to3(a, -0.5f), to3(b, 0.5f), to3(a, 0.5f), n3);
        };
        wall(outline[i], outline[j], true);
        if (!inner.empty()) wall(inner[i], inner[j], false);
    }
    MeshData m = fromArrays("", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
    m.setName(std::move(name));
    return m;
}

// A 10 by 10 unit square facing up, split into 10 by 10 cells: 121 vertices and 200 triangles.
MeshData MeshData::plane() {
    std::vector<Vector3> pos, nrm;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tri;
    const int n = 10;
    for (int iz = 0; iz <= n; ++iz) {
        for (int ix = 0; ix <= n; ++ix) {
            float u = static_cast<float>(ix) / n, v = static_cast<float>(iz) / n;
            pos.push_back({-5.0f + 10.0f * u, 0.0f, -5.0f + 10.0f * v});
            nrm.push_back({0, 1, 0});
            uv.push_back({u, v});
        }
    }
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            // Rows are n + 1 = 11 vertices apart, so ix = 3, iz = 2 gives a = 25, b = 26, d = 36,
            // c = 37.
            uint32_t a = static_cast<uint32_t>(iz * (n + 1) + ix);
            uint32_t b = a + 1, d = a + static_cast<uint32_t>(n + 1), c = d + 1;
            // cross(d - a, c - a) = cross(+z, +x + z) points up.
            tri.insert(tri.end(), {a, d, c, a, c, b});
        }
    }
    return fromArrays("Plane", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

// A unit square that faces -z, so with back faces culled it is seen from the -z side.
MeshData MeshData::quad() {
    std::vector<Vector3> pos = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    std::vector<Vector3> nrm(4, Vector3(0, 0, -1));
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // cross(+y, +x) = -z: (a, d, c) and (a, c, b) face -z.
    std::vector<uint32_t> tri = {0, 3, 2, 0, 2, 1};
    return fromArrays("Quad", std::move(pos), std::move(nrm), std::move(uv), std::move(tri));
}

}  // namespace bf
