/*
 * Animates a touched plate's drawn part in step with its FallingCube. update() tells three phases
 * apart by two timestamps, negative meaning not yet: untouched, held (shake and flash) and dropped
 * (shrink). start() records the rest pose that both later phases work from, so offsets never pile
 * up from frame to frame.
 */
#include "minigames/falling_plates/TouchedPlateLook.h"

#include <cmath>

#include "minigames/falling_plates/FallingCube.h"
#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

void TouchedPlateLook::reflect(TypeBuilder<TouchedPlateLook>& t) {
    t.field("visual", &TouchedPlateLook::visual)
        .field("warningColor", &TouchedPlateLook::warningColor)
        .field("shakeAmplitude", &TouchedPlateLook::shakeAmplitude)
        .field("shakeFrequency", &TouchedPlateLook::shakeFrequency);
}
BF_REGISTER_COMPONENT(TouchedPlateLook)

void TouchedPlateLook::start() {
    FallingCube* c = gameObject()->getComponent<FallingCube>();
    cube_ = Handle<FallingCube>(c);
    body_ = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    // The renderer's transform is taken only if it sits on another object; shaking the plate's own
    // transform would move its body. Without a visual, the colour change still works.
    if (!visual.get() && c)
        if (MeshRenderer* r = c->plateRenderer())
            if (r->gameObject() != gameObject()) visual = Handle<Transform>(r->transform());
    if (Transform* v = visual.get()) {
        restPosition_ = v->localPosition();
        restScale_ = v->localScale();
    }
}

void TouchedPlateLook::begin(double now) {
    // From here warning() is true, so update() calls this once and baseColor_ keeps the untinted
    // colour.
    touchedAt_ = now;
    Transform* v = visual.get();
    MeshRenderer* r = v ? v->gameObject()->getComponent<MeshRenderer>() : nullptr;
    if (!r)
        if (FallingCube* c = cube_.get()) r = c->plateRenderer();
    renderer_ = Handle<MeshRenderer>(r);
    // The plate's own copy: the other plates sharing the material keep their colour.
    if (Material* m = r ? r->material() : nullptr) baseColor_ = m->color();
}

void TouchedPlateLook::update() {
    FallingCube* c = cube_.get();
    if (!c) return;
    const double now = Engine::get().time();
    if (!warning()) {
        if (!c->isFalling) return;
        begin(now);
    }
    Rigidbody* rb = body_.get();
    const bool dropped = rb ? !rb->kinematic() : now - touchedAt_ >= FallingCube::holdSeconds;
    // Latched: once a drop is noted, the plate cannot go back to shaking. Without a rigid body,
    // the hold time decides the drop.
    if (dropped && droppedAt_ < 0.0) droppedAt_ = now;
    Transform* v = visual.get();
    MeshRenderer* r = renderer_.get();
    Material* material = r ? r->material() : nullptr;
    const float held = static_cast<float>(now - touchedAt_);
    if (droppedAt_ < 0.0) {
        const float k = Mathf::clamp01(held / FallingCube::holdSeconds);
        if (v) {
            // The shake grows from a quarter to full strength: halfway through the hold, 0.09
            // gives 0.09 * 0.625, about 0.056 units.
            const float a = shakeAmplitude * (0.25f + 0.75f * k);
            const float w = 2.0f * Mathf::PI * shakeFrequency * held;
            v->setLocalPosition(restPosition_ + Vector3(a * std::sin(w), 0.3f * a * std::sin(1.7f * w),
                                                        a * std::cos(1.3f * w)));
        }
        if (material) {
            const float flash = 0.5f + 0.5f * std::sin(2.0f * Mathf::PI * (2.0f + 5.0f * k) * held);
            material->setColor(Color::lerp(baseColor_, warningColor, 0.55f + 0.3f * k + 0.15f * flash));
        }
        return;
    }
    const float gone = Mathf::clamp01(static_cast<float>(now - droppedAt_) / FallingCube::dropSeconds);
    if (v) {
        v->setLocalPosition(restPosition_);
        // Shrinks to a fifth of the rest scale, not to zero; halfway through the drop the factor
        // is 0.6.
        v->setLocalScale(restScale_ * (1.0f - 0.8f * gone));
    }
    if (material) material->setColor(warningColor);
}

}  // namespace bf
