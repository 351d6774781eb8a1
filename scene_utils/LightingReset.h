#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Puts the scene's ambient light back to the sky, at full intensity, when the scene starts, so
/// that a scene loaded after one with other lighting starts from sky-based ambient light.
class LightingReset : public Behaviour {
    BF_COMPONENT(LightingReset)
public:
    /// No settings.
    static void reflect(TypeBuilder<LightingReset>& t);
    /// Sky source, intensity 1, and the ambient light recomputed.
    void start() override;
};

}  // namespace bf
