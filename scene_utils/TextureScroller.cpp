/*
 * Scrolls a material's texture by a drift summed over frames plus a wobble worked out from the
 * engine's time. Without a valid material from start, update does nothing.
 */
#include "scene_utils/TextureScroller.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void TextureScroller::reflect(TypeBuilder<TextureScroller>& t) {
    t.field("materialIndex", &TextureScroller::materialIndex)
        .field("scrollSpeed", &TextureScroller::scrollSpeed)
        .field("waveAmplitude", &TextureScroller::waveAmplitude)
        .field("waveFrequency", &TextureScroller::waveFrequency)
        .field("rend", &TextureScroller::rend)
        .field("baseOffset", &TextureScroller::baseOffset);
}
BF_REGISTER_COMPONENT(TextureScroller)

void TextureScroller::start() {
    MeshRenderer* r = gameObject()->getComponent<MeshRenderer>();
    rend = Handle<MeshRenderer>(r);
    // The default index 2 needs a renderer with at least three materials.
    if (!r || materialIndex < 0 || materialIndex >= r->materialCount()) return;
    // This comes before the asset is taken, so the scrolling changes this renderer's own copy.
    r->ownMaterials();
    targetMaterial_ = r->materials[static_cast<size_t>(materialIndex)].asset;
}

void TextureScroller::update() {
    if (!targetMaterial_) return;
    baseOffset = baseOffset + scrollSpeed * Engine::get().deltaTime();
    const float t = static_cast<float>(Engine::get().time());
    // Sine and cosine of the same angle trace a circle; at time 0 the wobble is (0,
    // waveAmplitude).
    targetMaterial_->setMainTextureOffset(Vector2(baseOffset.x + waveAmplitude * std::sin(t * waveFrequency),
                                                  baseOffset.y + waveAmplitude * std::cos(t * waveFrequency)));
}

}  // namespace bf
