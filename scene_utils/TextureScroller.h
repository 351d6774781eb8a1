#pragma once
#include <memory>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"

namespace bf {

class Material;
class MeshRenderer;

/// Drifts the main texture of one of its object's materials (a river, a conveyor) and adds a
/// small circular wobble to the drift.
class TextureScroller : public Behaviour {
    BF_COMPONENT(TextureScroller)
public:
    /// Which material of the renderer is scrolled.
    int materialIndex = 2;
    /// Offset drift per second.
    Vector2 scrollSpeed{0.5f, 0.0f};
    /// Amplitude of the circular wobble.
    float waveAmplitude = 0.02f;
    /// Angular frequency of the wobble, radians per second.
    float waveFrequency = 2.0f;
    /// The object's renderer (found before the first frame).
    Handle<MeshRenderer> rend;
    /// The drift so far (it grows without wrapping).
    Vector2 baseOffset;

    /// Lists the settings.
    static void reflect(TypeBuilder<TextureScroller>& t);
    /// Takes the renderer and its own copy of the material.
    void start() override;
    /// Moves the offset.
    void update() override;

    /// The material being scrolled (this renderer's own copy), or nullptr.
    Material* targetMaterial() const { return targetMaterial_.get(); }

private:
    std::shared_ptr<Material> targetMaterial_;
};

}  // namespace bf
