#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderScene.h"

namespace bf {

/// Draws the live scene: builds the frame's scene description from the cameras, lights and
/// renderers, opens the UI layer for the interface to paint into, and shows the frame.
/// Owns the named meshes and materials that scene files refer to.
class RenderSystem : public EngineSystem {
public:
    /// The camera a window frame is drawn with, as what is drawn over the scene needs it
    /// (world-space UI, world labels): world to clip space (column-major 4x4, clip x right, y up,
    /// w > 0 in front), the camera's position and rotation, and the drawable size in pixels.
    struct DrawnView {
        std::array<float, 16> viewProjection{};
        Vector3 position;
        Quaternion rotation;
        int width = 0;
        int height = 0;
    };

    /// assetsDir holds materials.json (named materials); a null device draws nothing.
    RenderSystem(std::unique_ptr<RenderDevice> device, const std::string& assetsDir);
    ~RenderSystem() override;

    int order() const override { return 100; }
    void beforeDraw() override;
    void draw() override;
    void dumpState(nlohmann::json& out) override;

    RenderDevice& device() { return *device_; }
    bool headless() const { return device_->backend() == RenderBackend::Null; }
    MeshLibrary& meshes() { return meshes_; }
    /// A named material: from materials.json, built in, or "#RRGGBB" for a plain colour.
    std::shared_ptr<Material> material(const std::string& name);
    void addMaterial(std::shared_ptr<Material> m);

    /// Writes a PNG of the window at the end of this frame.
    void requestScreenshot(const std::string& path) { screenshotPath_ = path; }
    /// Errors met reading the materials file (each naming the file and the place); empty when sound.
    const std::vector<std::string>& materialErrors() const { return materialErrors_; }
    /// How many requested screenshots were written.
    int screenshotsWritten() const { return screenshotsWritten_; }
    /// Called between the interface and the end of the UI frame (the ad overlay).
    std::function<void(int, int)> overlay;
    /// Extra lines drawn this frame (navigation debug drawing).
    std::function<void(std::vector<DebugLine>&)> debugLines;
    /// The view of the window frame being drawn, from the start of its drawing (beforeDraw) to
    /// its end (draw); false headless and between frames.
    bool drawnView(DrawnView& out) const;
    /// The last frame's scene description.
    const RenderScene& lastScene() const { return scene_; }
    /// Builds the scene description without drawing (tests).
    void buildScene(RenderScene& out);

private:
    void loadMaterials(const std::string& path);

    std::unique_ptr<RenderDevice> device_;
    MeshLibrary meshes_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    RenderScene scene_;
    std::string screenshotPath_;
    int screenshotsWritten_ = 0;
    std::vector<std::string> materialErrors_;
    bool frameOpen_ = false;
    DrawnView view_;
};

}  // namespace bf
