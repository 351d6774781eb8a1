/*
 * Scrolls a named texture of the renderer's first material, keeping the offset between 0 and 1 so
 * that it stays precise over a long run.
 */
#include "scene_utils/WaterOffset.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void WaterOffset::reflect(TypeBuilder<WaterOffset>& t) {
    t.field("waterRenderer", &WaterOffset::waterRenderer)
        .field("textureProperty", &WaterOffset::textureProperty)
        .field("scrollSpeed", &WaterOffset::scrollSpeed)
        .field("currentOffset", &WaterOffset::currentOffset);
}
BF_REGISTER_COMPONENT(WaterOffset)

void WaterOffset::start() {
    if (!waterRenderer.get()) waterRenderer = Handle<MeshRenderer>(gameObject()->getComponent<MeshRenderer>());
    MeshRenderer* r = waterRenderer.get();
    if (!r || r->materialCount() == 0) return;
    // The result is unused, but the call comes first so that the asset read next is the one the
    // renderer holds afterwards.
    r->material();
    waterMaterial_ = r->materials[0].asset;
}

float WaterOffset::wrap(float c, float speed, float dt) {
    c += speed * dt;
    // Floor also handles backward scrolling: 1.3 becomes 0.3 and -0.1 becomes 0.9.
    c -= std::floor(c);
    return std::clamp(c, 0.0f, 1.0f);
}

void WaterOffset::lateUpdate() {
    // This stays empty when start found no renderer or no materials.
    if (!waterMaterial_) return;
    const float dt = Engine::get().deltaTime();
    currentOffset = Vector2(wrap(currentOffset.x, scrollSpeed.x, dt), wrap(currentOffset.y, scrollSpeed.y, dt));
    waterMaterial_->setTextureOffset(textureProperty, currentOffset);
}

}  // namespace bf
