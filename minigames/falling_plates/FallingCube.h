#pragma once
#include <memory>

#include "platform/engine/Reflect.h"
#include "platform/render/MeshData.h"

namespace bf {

class MeshRenderer;

/// A Falling Plates plate: the first contestant to touch it during play gives it the touched look;
/// two seconds later it drops (it leaves the bots' navigation layer and turns dynamic) and half a
/// second after that it is gone, together with any coin on it.
class FallingCube : public Behaviour {
    BF_COMPONENT(FallingCube)
public:
    /// The fall sequence is running (repeated touches are ignored meanwhile).
    bool isFalling = false;

    /// Seconds a touched plate holds before it drops.
    static constexpr float holdSeconds = 2.0f;
    /// Seconds a dropping plate lasts.
    static constexpr float dropSeconds = 0.5f;

    /// Lists the setting.
    static void reflect(TypeBuilder<FallingCube>& t);
    /// Starts the plate's fall, showing cubeMesh on it; ignored while a fall is under way.
    void StartFalling(const std::shared_ptr<MeshData>& cubeMesh);
    /// The renderer that shows the plate: its own, else the first one below it.
    MeshRenderer* plateRenderer() const;

private:
    Routine SetFalling(std::shared_ptr<MeshData> cubeMesh);
};

}  // namespace bf
