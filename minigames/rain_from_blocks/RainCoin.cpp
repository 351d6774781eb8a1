/*
 * Sizes a coin's picture and pick-up box once at start by cancelling the inherited scale, then
 * spins the picture every frame. A coin that starts on a falling block is made faint with its
 * colliders off, and update polls the block until it stops falling, then restores full opacity and
 * the colliders.
 */
#include "minigames/rain_from_blocks/RainCoin.h"

#include <cmath>

#include "minigames/color_floor/CubeColor.h"
#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

namespace {
// Keeps the divisions in fit finite when an axis is scaled to almost nothing; larger values keep
// their sign.
float safe(float v) { return std::fabs(v) > 1e-6f ? v : 1e-6f; }
}  // namespace

void RainCoin::reflect(TypeBuilder<RainCoin>& t) {
    t.field("visual", &RainCoin::visual)
        .field("size", &RainCoin::size)
        .field("hover", &RainCoin::hover)
        .field("spinSpeed", &RainCoin::spinSpeed);
}
BF_REGISTER_COMPONENT(RainCoin)

void RainCoin::SetLook(GameObject* coin, float alpha, bool collidersOn) {
    for (MeshRenderer* r : coin->getComponentsInChildren<MeshRenderer>(true)) {
        Material* m = r->material();
        if (!m) continue;
        // The same blend settings apply at full opacity, so a solid coin differs from a ghost just
        // in alpha and colliders.
        m->setInt("_SrcBlend", 5);
        m->setInt("_DstBlend", 10);
        m->setInt("_ZWrite", 0);
        m->setRenderQueue(3000);
        m->setColor(Color(1.0f, 1.0f, 1.0f, alpha));
    }
    for (Collider* c : coin->getComponentsInChildren<Collider>(true)) c->setEnabled(collidersOn);
}

bool RainCoin::ridesFallingBlock() const {
    Transform* parent = transform()->parent();
    if (!parent) return false;
    const CubeColor* block = parent->gameObject()->getComponent<CubeColor>();
    // Disabling the block's CubeColor counts as the end of the fall, as does clearing its falling
    // mode.
    return block && block->isBlockFallingMode && block->enabled();
}

void RainCoin::fit() {
    Transform* parent = transform()->parent();
    if (!parent) return;
    const Vector3 own = transform()->lossyScale();
    const Vector3 inv(1.0f / safe(own.x), 1.0f / safe(own.y), 1.0f / safe(own.z));
    // The block's top in the world (its mesh is a unit cube), and where the picture hovers over it.
    const float top = parent->position().y + std::fabs(parent->lossyScale().y) * 0.5f;
    // Converts a world height into the coin's local units. With the block's top at 1.5, hover 0.9,
    // the coin at height 1 and a world scale of 0.5, this gives (2.4 - 1) / 0.5 = 2.8.
    const float above = (top + hover - transform()->position().y) * inv.y;
    const Vector3 localCentre(0.0f, above, 0.0f);
    if (Transform* v = visual.get()) {
        v->setLocalPosition(localCentre);
        v->setLocalScale(inv * size);
    }
    if (BoxCollider* box = gameObject()->getComponent<BoxCollider>()) {
        box->center = localCentre;
        // The pick-up volume is larger than the picture: 1.3 wide and 1.6 tall in world units for
        // a size of 1.
        box->size = Vector3::scale(inv, Vector3(size * 1.3f, size * 1.6f, size * 1.3f));
        box->refreshShape();
    }
}

void RainCoin::start() {
    // Has to come before fit, which places whatever visual points to.
    if (!visual.get() && !transform()->children().empty()) visual = Handle<Transform>(transform()->children().front());
    fit();
    riding_ = ridesFallingBlock();
    if (riding_) SetLook(gameObject(), 0.45f, false);
}

void RainCoin::update() {
    angle_ = std::fmod(angle_ + spinSpeed * Engine::get().deltaTime(), 360.0f);
    if (Transform* v = visual.get()) v->setLocalRotation(Quaternion::euler(0.0f, angle_, 0.0f));
    // A one-way switch: once solid, the coin is not turned back into a ghost, and its renderers
    // are not walked again.
    if (riding_ && !ridesFallingBlock()) {
        riding_ = false;
        SetLook(gameObject(), 1.0f, true);
    }
}

}  // namespace bf
