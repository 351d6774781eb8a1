#pragma once
#include <memory>
#include <string>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"

namespace bf {

class Material;
class MeshRenderer;

/// Scrolls a water surface's texture slowly, keeping the offset within [0, 1].
class WaterOffset : public Behaviour {
    BF_COMPONENT(WaterOffset)
public:
    /// The water surface; empty: the object's own renderer.
    Handle<MeshRenderer> waterRenderer;
    /// The material's texture property to offset.
    std::string textureProperty = "_MainTex";
    /// Offset change per second.
    Vector2 scrollSpeed{0.05f, 0.02f};
    /// The current offset, each component in [0, 1].
    Vector2 currentOffset;

    /// Lists the settings.
    static void reflect(TypeBuilder<WaterOffset>& t);
    /// Takes the renderer's own copy of its material.
    void start() override;
    /// Moves and wraps the offset.
    void lateUpdate() override;

    /// The material being scrolled, or nullptr.
    Material* waterMaterial() const { return waterMaterial_.get(); }
    /// One step of the offset: c + speed * dt, wrapped into [0, 1].
    static float wrap(float c, float speed, float dt);

private:
    std::shared_ptr<Material> waterMaterial_;
};

}  // namespace bf
