/*
 * Keeps the offset now in the position in applied_, so position minus applied_ is the unshaken
 * place. play() fills the countdown left_, and lateUpdate() runs it down while setting new
 * offsets. takeBack() has to come before each new offset, or they would pile up.
 */
#include "platform/packages/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace bf {

void CameraShake::reflect(TypeBuilder<CameraShake>& t) {
    t.field("amplitude", &CameraShake::amplitude)
        .field("duration", &CameraShake::duration)
        .field("frequency", &CameraShake::frequency)
        .field("playOnEnable", &CameraShake::playOnEnable);
}
BF_REGISTER_COMPONENT(CameraShake)

void CameraShake::play() {
    left_ = std::max(duration, 0.0f);
    phase_ = 0.0f;
}

void CameraShake::onEnable() {
    if (playOnEnable) play();
}

void CameraShake::onDisable() {
    takeBack();
    left_ = 0.0f;
}

void CameraShake::takeBack() {
    if (applied_ == Vector3::zero()) return;
    // Subtracting, rather than restoring a saved position, keeps moves made by others while the
    // offset was on.
    transform()->setPosition(transform()->position() - applied_);
    applied_ = Vector3::zero();
}

void CameraShake::update() { takeBack(); }

void CameraShake::lateUpdate() {
    takeBack();
    if (left_ <= 0.0f || duration <= 0.0f) return;
    const float dt = Engine::get().deltaTime();
    left_ = std::max(0.0f, left_ - dt);
    phase_ += dt * frequency;
    // Three sines at unrelated rates read as random jitter, and repeat exactly in a seeded run.
    const float k = amplitude * (left_ / duration);
    // With amplitude 0.35 and duration 0.6, 0.3 seconds left give k = 0.175.
    applied_ = Vector3(std::sin(phase_ * 6.283f), std::sin(phase_ * 4.71f + 1.3f) * 0.7f,
                       std::sin(phase_ * 5.37f + 2.1f) * 0.5f) *
               k;
    transform()->setPosition(transform()->position() + applied_);
}

}  // namespace bf
