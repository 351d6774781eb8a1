/*
 * Gives a tile its colour name and, for falling blocks, carries out the landing. LandOn works out
 * the resting place and starts two coroutines, one growing a marker and one sliding the block. The
 * slide ends in finishLanding, which freezes the block, removes the marker, reports to
 * GameManagerRainingBlocks and disables this component.
 */
#include "minigames/color_floor/CubeColor.h"

#include <algorithm>

#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/math/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bf {

const Vector3 CubeColor::spriteStartScale{0.0003126736f, 0.0003126736f, 0.0003126736f};
const Vector3 CubeColor::spriteEndScale{0.004575712f, 0.004575712f, 0.004575712f};

void CubeColor::reflect(TypeBuilder<CubeColor>& t) {
    t.field("color", &CubeColor::color)
        .field("spritePrefab", &CubeColor::spritePrefab)
        .field("smoothMoveDuration", &CubeColor::smoothMoveDuration)
        .field("kinematicDistanceThreshold", &CubeColor::kinematicDistanceThreshold)
        .field("spriteScaleDuration", &CubeColor::spriteScaleDuration)
        .field("stuckTimeout", &CubeColor::stuckTimeout)
        .field("TargetLandingCube", &CubeColor::TargetLandingCube);
}
BF_REGISTER_COMPONENT(CubeColor)

std::string CubeColor::NameOf(CubeColorType c) {
    const auto& names = EnumNames<CubeColorType>::names();
    auto i = static_cast<size_t>(c);
    // A value outside the name table comes back as its number. A negative one turns into a huge
    // index and takes the same path.
    return i < names.size() ? names[i] : std::to_string(static_cast<int>(c));
}

// The colour floor compares this text exactly with the called colour, so the enum names and the
// manager's colour list must be spelled alike.
std::string CubeColor::ColorName() const { return NameOf(color); }

void CubeColor::awake() {
    rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
    blockCollider = Handle<Collider>(gameObject()->getComponent<Collider>());
}

void CubeColor::update() {
    if (!isBlockFallingMode || hasLanded) return;
    Rigidbody* body = rb.get();
    // Time counts only while physics moves the body; a kinematic block held in place adds nothing.
    if (body && !body->kinematic()) fallingTime += Engine::get().deltaTime();
}

void CubeColor::onDisable() {
    if (GameObject* s = spawnedSprite.get()) Engine::get().destroy(s);
    // The handle is cleared along with the marker, so a later LandOn can create a new one.
    spawnedSprite.reset();
}

void CubeColor::SetBlockFallingMode(bool value) {
    isBlockFallingMode = value;
    // Looks the parts up again if no body was known at awake, for instance when it was added
    // afterwards.
    if (value && !rb.get()) {
        rb = Handle<Rigidbody>(gameObject()->getComponent<Rigidbody>());
        blockCollider = Handle<Collider>(gameObject()->getComponent<Collider>());
    }
}

// Setting hasLanded first stops the falling clock in update. As an example of the height, a target
// centre at y 2, a target height of 1 and a block height of 0.5 give 2 + 0.5 + 0.25 = 2.75.
// Without a collider the block's own height counts as 0.
void CubeColor::LandOn(const Vector3& landingPosition, float landingHeight, GameObject* TagretSpawnSprite) {
    hasLanded = true;
    float h = 0.0f;
    if (Collider* c = blockCollider.get()) h = c->bounds().extents.y * 2.0f;
    // Resting on top of the target: its centre is half the target's height plus half this block's
    // height above the landing point (the target's centre).
    TargetLandingCube =
        Vector3(landingPosition.x, landingPosition.y + landingHeight * 0.5f + h * 0.5f, landingPosition.z);
    if (!spawnedSprite.get() && spritePrefab.get()) {
        GameObject* marker = TagretSpawnSprite
                                 ? Engine::get().instantiate(spritePrefab.get(), TagretSpawnSprite->transform())
                                 : Engine::get().instantiate(spritePrefab.get());
        if (marker) {
            marker->transform()->setLocalScale(spriteStartScale);
            spawnedSprite = Handle<GameObject>(marker);
            startCoroutine(ScaleSprite());
        }
    }
    startCoroutine(SmoothMoveTo(TargetLandingCube, Vector3()));
}

Routine CubeColor::ScaleSprite() {
    float elapsed = 0.0f;
    // Also ends when the marker is gone, as when the slide finishes first and finishLanding
    // destroys it.
    while (elapsed < spriteScaleDuration && spawnedSprite.get()) {
        elapsed += Engine::get().deltaTime();
        float t = spriteScaleDuration > 0 ? std::clamp(elapsed / spriteScaleDuration, 0.0f, 1.0f) : 1.0f;
        spawnedSprite.get()->transform()->setLocalScale(spriteStartScale + (spriteEndScale - spriteStartScale) * t);
        co_await WaitForNextFrame{};
    }
    if (GameObject* s = spawnedSprite.get()) s->transform()->setLocalScale(spriteEndScale);
}

// The target is taken by value because the coroutine goes on after LandOn has returned. A duration
// of 0 or less skips the loop, and finishLanding puts the block in place directly.
Routine CubeColor::SmoothMoveTo(Vector3 targetPos, Vector3 /*_unusedRot*/) {
    float elapsed = 0.0f;
    Vector3 start = transform()->position();
    while (elapsed < smoothMoveDuration) {
        elapsed += Engine::get().deltaTime();
        float t = std::clamp(elapsed / smoothMoveDuration, 0.0f, 1.0f);
        transform()->setPositionAndRotation(start + (targetPos - start) * t, Quaternion::identity());
        co_await WaitForNextFrame{};
    }
    finishLanding(targetPos);
}

void CubeColor::finishLanding(const Vector3& targetPos) {
    // Sets the exact target, whatever the last step of the slide left.
    transform()->setPositionAndRotation(targetPos, Quaternion::identity());
    if (Rigidbody* body = rb.get()) {
        body->setVelocity(Vector3());
        body->setAngularVelocity(Vector3());
        body->setKinematic(true);
    }
    gameObject()->setTag("Untagged");
    if (GameObject* s = spawnedSprite.get()) Engine::get().destroy(s);
    spawnedSprite.reset();
    gameObject()->setStatic(true);
    // Reported once the block is in place, frozen and untagged, so the manager receives it in its
    // final state.
    if (GameManagerRainingBlocks* m = GameManagerRainingBlocks::Instance.get()) m->OnBlockLanded(gameObject());
    setEnabled(false);
}

}  // namespace bf
