#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/render/Matrix4x4.h"

namespace bf {

struct RenderScene;

/// The order a scene's items are drawn in: visible solid items sorted by queue, state and mesh
/// (so that equal ones can be drawn together), then transparent items (queue >= 3000 or blending)
/// by queue and from the farthest to the nearest.
class RenderList {
public:
    /// Indices into RenderScene::items, solid ones first in drawing order.
    std::vector<uint32_t> opaque;
    /// Indices into RenderScene::items of the transparent ones, in drawing order.
    std::vector<uint32_t> transparent;
    /// Items left out because they were outside the view or had no mesh.
    int culled = 0;

    /// Sorts the items of scene as seen by its camera on a view of the given aspect ratio.
    void build(const RenderScene& scene, float aspect, bool frustumCulling = true);

    /// The world bounding box of local bounds placed by a matrix.
    static Bounds transformBounds(const Bounds& local, const Matrix4x4& world);
    /// Whether a world box is at least partly inside the view of viewProjection.
    static bool insideFrustum(const Bounds& world, const Matrix4x4& viewProjection);

private:
    struct Key {
        uint64_t a;
        uint64_t b;
        float depth;
        uint32_t index;
    };
    std::vector<Key> keys_;
};

}  // namespace bf
