#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/render/MeshData.h"

namespace bf {

class SkinnedMeshRenderer;

/// The waving rope bridge: a travelling sine wave lifts and lowers the bridge's vertices every
/// frame, drawn from a mesh of the bridge's own; the shared mesh is never modified.
class BridgeSway : public Behaviour {
    BF_COMPONENT(BridgeSway)
public:
    /// Amplitude of the vertical wave, units.
    float swayHeight = 0.5f;
    /// Speed at which the wave travels, radians per second.
    float swaySpeed = 1.0f;
    /// Divisor of the x coordinate in the wave's phase, units.
    float waveLength = 2.0f;
    /// The bridge's renderer (the object's own, taken before the first frame).
    Handle<SkinnedMeshRenderer> skinnedMeshRenderer;
    /// The undeformed bridge mesh (the renderer's shared mesh, taken before the first frame).
    std::shared_ptr<MeshData> mesh;
    /// Rest positions of the vertices.
    std::vector<Vector3> originalVertices;
    /// Running phase, radians.
    float angle = 0.0f;

    static void reflect(TypeBuilder<BridgeSway>& t);
    void start() override;
    void update() override;

    /// The bridge's own deformed mesh (empty until the first frame).
    const std::shared_ptr<MeshData>& deformedMesh() const { return deformed_; }

private:
    std::shared_ptr<MeshData> deformed_;
};

}  // namespace bf
