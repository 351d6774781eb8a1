#pragma once
#include <memory>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderCamera.h"

namespace bf {

/// The sun: one directional light for the whole scene.
struct DirectionalLight {
    /// The direction the light travels (from the sun towards the ground).
    Vector3 direction = Vector3(0.35f, -1.0f, 0.45f);
    Color color = Color(1.0f, 0.96f, 0.88f);
    float intensity = 1.0f;
    bool enabled = true;
};

/// The sky-based ambient light: a colour from above, from the sides and from below.
struct AmbientLight {
    Color sky = Color(0.62f, 0.70f, 0.82f);
    Color equator = Color(0.48f, 0.50f, 0.52f);
    Color ground = Color(0.30f, 0.28f, 0.26f);
    float intensity = 1.0f;
};

/// Distance fog blended towards a colour between two distances from the camera.
struct FogSettings {
    bool enabled = false;
    Color color = Color::rgb8(190, 225, 250);
    float start = 30.0f;
    float end = 150.0f;
};

/// One mesh to draw with one material. The material pointer must stay valid until drawScene returns
/// (a null one draws plain white).
struct RenderItem {
    std::shared_ptr<MeshData> mesh;
    Matrix4x4 world;
    const Material* material = nullptr;
    /// Adds a blob shadow under the item's origin on the plane y = RenderScene::shadowGroundY.
    bool castBlobShadow = false;
};

/// A soft dark disc lying on the ground (drawn flat, facing up, at position).
struct BlobShadow {
    Vector3 position;
    float radius = 0.5f;
    /// Darkness at the centre, 0 to 1.
    float opacity = 0.45f;
};

/// A line for debugging, drawn with depth testing.
struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color = Color::white();
};

/// Everything drawScene needs for one frame: camera, lights, items, shadows and debug lines.
/// Built afresh each frame by whoever owns the scene objects.
struct RenderScene {
    RenderCamera camera;
    DirectionalLight light;
    AmbientLight ambient;
    FogSettings fog;
    std::vector<RenderItem> items;
    std::vector<BlobShadow> blobShadows;
    std::vector<DebugLine> debugLines;
    /// Height of the ground plane that item blob shadows (castBlobShadow) are dropped onto.
    float shadowGroundY = 0.0f;
    /// Game time in seconds, for animated surfaces (water shimmer).
    float time = 0.0f;

    /// Empties the item, shadow and line lists, keeping camera and lights.
    void clearItems() {
        items.clear();
        blobShadows.clear();
        debugLines.clear();
    }
};

}  // namespace bf
