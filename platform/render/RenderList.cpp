/*
 * Decides which items of a scene are drawn, with which mesh version and in what order.
 * RenderList::build drops items without triangles or outside the view, picks a detail level for
 * the rest, then sorts solid items into groups sharing state and mesh, and transparent ones back
 * to front. The pointers in meshes refer into the scene's items or their meshes, so the scene must
 * stay alive and its item list unchanged while the result is used.
 */
#include "platform/render/RenderList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/RenderScene.h"

namespace bf {

namespace {
const Material& fallbackMaterial() {
    static const Material m("Default", Color::white());
    return m;
}

// Groups materials that can share one draw: texture, shading (unlit, lit, lit with a highlight),
// blending, depth writes, culling.
uint64_t stateKey(const Material& m) {
    BlendState s = m.blendState();
    // Packs the fields as digits of one number, so each factor must exceed the largest value added
    // after it. The fields below the texture take 13 bits, which leaves the texture 19 bits before
    // it would reach the queue that build puts at bit 32.
    uint64_t k = static_cast<uint64_t>(m.mainTexture());
    k = k * 4 + (m.unlit() ? 0u : m.getFloat("_Glossiness") > 0.0f ? 2u : 1u);
    k = k * 16 + static_cast<uint64_t>(s.src);
    k = k * 16 + static_cast<uint64_t>(s.dst);
    k = k * 2 + (s.zWrite ? 1u : 0u);
    k = k * 4 + static_cast<uint64_t>(s.cull);
    return k;
}
}  // namespace

Bounds RenderList::transformBounds(const Bounds& local, const Matrix4x4& w) {
    Vector3 c = w.multiplyPoint3x4(local.center);
    const Vector3& e = local.extents;
    // Absolute values make each axis add its full reach whatever its sign, so the box still
    // encloses the turned one: extents (1, 2, 3) turned 90 degrees about y become (3, 2, 1).
    Vector3 ext(std::fabs(w(0, 0)) * e.x + std::fabs(w(0, 1)) * e.y + std::fabs(w(0, 2)) * e.z,
                std::fabs(w(1, 0)) * e.x + std::fabs(w(1, 1)) * e.y + std::fabs(w(1, 2)) * e.z,
                std::fabs(w(2, 0)) * e.x + std::fabs(w(2, 1)) * e.y + std::fabs(w(2, 2)) * e.z);
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}

bool RenderList::insideFrustum(const Bounds& b, const Matrix4x4& vp) {
    // Planes from the rows of the clip matrix (x, y, z against w).
    auto row = [&vp](int r) { return std::array<float, 4>{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    std::array<float, 4> planes[6];
    for (int i = 0; i < 4; ++i) {
        planes[0][i] = r3[i] + r0[i];
        planes[1][i] = r3[i] - r0[i];
        planes[2][i] = r3[i] + r1[i];
        planes[3][i] = r3[i] - r1[i];
        planes[4][i] = r3[i] + r2[i];
        planes[5][i] = r3[i] - r2[i];
    }
    for (const auto& p : planes) {
        // d is the centre's distance to the plane and r the box's reach towards it. The planes are
        // not normalised, but both values carry the same scale, so the sign of their sum holds.
        float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
        float r = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
        // Only a box wholly behind one plane is rejected; one near a corner of the view may pass
        // although it is not visible.
        if (d + r < 0.0f) return false;
    }
    return true;
}

const std::shared_ptr<MeshData>* RenderList::detailFor(const std::shared_ptr<MeshData>& mesh, const Bounds& wb,
                                                        const RenderScene& scene, float pixelsPerUnitAtOne) {
    const std::shared_ptr<MeshData>* m = &mesh;
    if (!(*m)->lowDetail()) return m;
    const RenderCamera& cam = scene.camera;
    // The largest side of the box: close to the outline's size for round shapes.
    float size = 2.0f * std::max({wb.extents.x, wb.extents.y, wb.extents.z});
    float pixels;
    if (cam.orthographic) {
        pixels = size * pixelsPerUnitAtOne;
    } else {
        float d = Vector3::dot(wb.center - cam.position, cam.forward());
        // With pixelsPerUnitAtOne 600, a box 2 units wide and 10 ahead covers 120 pixels. The
        // clamp to nearClip keeps a centre beside or behind the camera from giving a zero or
        // negative size, which would pick the coarsest mesh.
        pixels = size * pixelsPerUnitAtOne / std::max(d, cam.nearClip);
    }
    while ((*m)->lowDetail() && pixels < (*m)->lowDetailBelowPixels()) m = &(*m)->lowDetail();
    return m;
}

void RenderList::build(const RenderScene& scene, float aspect, float viewHeight, bool frustumCulling) {
    opaque.clear();
    transparent.clear();
    culled = 0;
    keys_.clear();
    meshes.assign(scene.items.size(), nullptr);
    const Matrix4x4 view = scene.camera.viewMatrix();
    const Matrix4x4 proj = scene.camera.projectionMatrix(aspect);
    const Matrix4x4 vp = proj * view;
    // Pixels covered by one unit at distance one (perspective) or anywhere (orthographic).
    const float pixelsPerUnit = proj(1, 1) * viewHeight * 0.5f;
    std::vector<Key> trans;
    for (uint32_t i = 0; i < scene.items.size(); ++i) {
        const RenderItem& it = scene.items[i];
        if (!it.mesh || it.mesh->triangles().empty()) {
            ++culled;
            continue;
        }
        Bounds wb = transformBounds(it.mesh->bounds(), it.world);
        if (frustumCulling && !insideFrustum(wb, vp)) {
            ++culled;
            continue;
        }
        const std::shared_ptr<MeshData>* mesh = detailFor(it.mesh, wb, scene, pixelsPerUnit * it.detailScale);
        meshes[i] = mesh;
        const Material& m = it.material ? *it.material : fallbackMaterial();
        // A negative queue would wrap to a huge unsigned number and sort last, so it counts as 0.
        uint64_t queue = static_cast<uint64_t>(std::max(0, m.renderQueue()));
        if (m.isTransparent()) {
            float depth = view.multiplyPoint3x4(wb.center).z;
            trans.push_back({queue, 0, depth, i});
        } else {
            keys_.push_back({(queue << 32) | stateKey(m), (*mesh)->id(), view.multiplyPoint3x4(wb.center).z, i});
        }
    }
    // Items that draw together (same queue, state and mesh) stay together, nearest first; the
    // groups go nearest first too (by their nearest item), within each render queue, so that the
    // pixels hidden behind nearer solid items are rejected by the depth test before shading.
    std::sort(keys_.begin(), keys_.end(), [](const Key& x, const Key& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.b != y.b) return x.b < y.b;
        if (x.depth != y.depth) return x.depth < y.depth;
        return x.index < y.index;
    });
    // Each run of equal a and b starts with its smallest depth after the sort, so the first key of
    // a run gives the group's nearest item.
    groups_.clear();
    for (size_t k = 0; k < keys_.size(); ++k)
        if (k == 0 || keys_[k].a != keys_[k - 1].a || keys_[k].b != keys_[k - 1].b)
            groups_.push_back({keys_[k].a >> 32, keys_[k].depth, static_cast<uint32_t>(k)});
    std::sort(groups_.begin(), groups_.end(), [](const Group& x, const Group& y) {
        if (x.queue != y.queue) return x.queue < y.queue;
        if (x.nearest != y.nearest) return x.nearest < y.nearest;
        return x.first < y.first;
    });
    // Farthest first within a queue, because blending needs what lies behind to be drawn already.
    // The index settles equal depths, so ties keep scene order.
    std::sort(trans.begin(), trans.end(), [](const Key& x, const Key& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.depth != y.depth) return x.depth > y.depth;
        return x.index < y.index;
    });
    opaque.reserve(keys_.size());
    // If one group has depths 2 and 9 and another has 5, the order is 2, 9, 5: groups stay whole
    // even where their depths overlap.
    for (const Group& g : groups_) {
        const Key& head = keys_[g.first];
        for (size_t k = g.first; k < keys_.size() && keys_[k].a == head.a && keys_[k].b == head.b; ++k)
            opaque.push_back(keys_[k].index);
    }
    transparent.reserve(trans.size());
    for (const Key& k : trans) transparent.push_back(k.index);
}

}  // namespace bf
