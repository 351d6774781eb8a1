#pragma once
#include "platform/engine/Reflect.h"
#include "platform/render/MeshData.h"

namespace bf {

/// A Falling Plates plate: touched, it drops after a delay (repeated calls are ignored).
class FallingCube : public Behaviour {
    BF_COMPONENT(FallingCube)
public:
    float fallDelay = 2.0f;
    bool isFalling = false;
    static void reflect(TypeBuilder<FallingCube>& t);
    /// Starts the plate's fall, showing the given mesh on it.
    void StartFalling(const std::shared_ptr<MeshData>& mesh);
    /// The plate drops (scheduled by StartFalling).
    void Drop();
};

}  // namespace bf
