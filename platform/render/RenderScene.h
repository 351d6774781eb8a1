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
    Color color = Color(1.0f, 0.96f, 0.88f);  ///< light colour
    float intensity = 0.8f;                   ///< brightness multiplier
    bool enabled = true;                      ///< off: ambient light only
};

/// The sky-based ambient light: a colour from above, from the sides and from below.
struct AmbientLight {
    Color sky = Color(0.52f, 0.58f, 0.68f);      ///< on surfaces facing up
    Color equator = Color(0.42f, 0.44f, 0.47f);  ///< on surfaces facing sideways
    Color ground = Color(0.27f, 0.26f, 0.25f);   ///< on surfaces facing down
    float intensity = 1.0f;                      ///< brightness multiplier
};

/// Distance fog blended towards a colour between two distances from the camera.
struct FogSettings {
    bool enabled = false;                      ///< fog on or off
    Color color = Color::rgb8(190, 225, 250);  ///< colour far things fade to
    float start = 30.0f;                       ///< distance where the fog begins
    float end = 150.0f;                        ///< distance where only fog is seen
};

/// One mesh to draw with one material. The material pointer must stay valid until drawScene returns
/// (a null one draws plain white).
struct RenderItem {
    std::shared_ptr<MeshData> mesh;      ///< what to draw (an empty handle draws nothing)
    Matrix4x4 world;                     ///< local to world placement
    const Material* material = nullptr;  ///< how it looks
    /// Adds a blob shadow under the item's origin on the plane y = RenderScene::shadowGroundY.
    bool castBlobShadow = false;
    /// Multiplies the screen size that picks coarser versions of round meshes (2: keeps detail longer).
    float detailScale = 1.0f;
};

/// A soft dark disc lying on the ground (drawn flat, facing up, at position).
struct BlobShadow {
    Vector3 position;      ///< centre on the ground
    float radius = 0.5f;   ///< outer radius of the soft edge
    /// Darkness at the centre, 0 to 1.
    float opacity = 0.45f;
};

/// A line for debugging, drawn with depth testing.
struct DebugLine {
    Vector3 from;                  ///< start in world space
    Vector3 to;                    ///< end in world space
    Color color = Color::white();  ///< line colour (alpha blends)
};

/// Everything drawScene needs for one frame: camera, lights, items, shadows and debug lines.
/// Built afresh each frame by whoever owns the scene objects.
struct RenderScene {
    RenderCamera camera;                  ///< the view
    DirectionalLight light;               ///< the sun
    AmbientLight ambient;                 ///< the sky-based ambient light
    FogSettings fog;                      ///< distance fog
    std::vector<RenderItem> items;        ///< meshes to draw
    std::vector<BlobShadow> blobShadows;  ///< extra shadow discs
    std::vector<DebugLine> debugLines;    ///< lines for debugging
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
