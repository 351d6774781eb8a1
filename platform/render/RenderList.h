#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Bounds.h"
#include "platform/render/Matrix4x4.h"

namespace bf {

class MeshData;
struct RenderScene;

/// The order a scene's items are drawn in: visible solid items sorted by queue, state and mesh
/// (so that equal ones can be drawn together) and within those nearest first, then transparent items (queue >= 3000 or blending)
/// by queue and from the farthest to the nearest.
class RenderList {
public:
    /// Indices into RenderScene::items, solid ones first in drawing order.
    std::vector<uint32_t> opaque;
    /// Indices into RenderScene::items of the transparent ones, in drawing order.
    std::vector<uint32_t> transparent;
    /// Per item (by index into RenderScene::items): the mesh to draw, the item's own or a coarser
    /// version of it when the item is small on screen; null for items left out.
    std::vector<const std::shared_ptr<MeshData>*> meshes;
    /// Items left out because they were outside the view or had no mesh.
    int culled = 0;

    /// Sorts the items of scene as seen by its camera on a view of the given aspect ratio and
    /// height in pixels (which picks the coarser mesh versions).
    void build(const RenderScene& scene, float aspect, float viewHeight = 720.0f, bool frustumCulling = true);
    /// The mesh version for an item whose world bounds are wb, seen by the camera of scene;
    /// pixelsPerUnitAtOne already holds the item's detail scale.
    static const std::shared_ptr<MeshData>* detailFor(const std::shared_ptr<MeshData>& mesh, const Bounds& wb,
                                                       const RenderScene& scene, float pixelsPerUnitAtOne);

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
    struct Group {
        uint64_t queue;
        float nearest;
        uint32_t first;  // index in keys_
    };
    std::vector<Group> groups_;
};

}  // namespace bf
