/*
 * Swings an object between 0 and 90 degrees of yaw in a cycle that update() advances each frame.
 * After a single initial delay it turns to the end, turns straight back, and then waits at the
 * start before the next swing. ParkourAutopilot reads isRotating and rotatingToEnd to judge when a
 * gate can be passed, so their meaning must stay in step with it.
 */
#include "minigames/parkour/RotateBetween.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"

namespace bf {

void RotateBetween::reflect(TypeBuilder<RotateBetween>& t) {
    t.field("startRotation", &RotateBetween::startRotation)
        .field("endRotation", &RotateBetween::endRotation)
        .field("initialDelay", &RotateBetween::initialDelay)
        .field("rotateDuration", &RotateBetween::rotateDuration)
        .field("waitDuration", &RotateBetween::waitDuration)
        .field("time", &RotateBetween::time)
        .field("rotatingToEnd", &RotateBetween::rotatingToEnd)
        .field("isRotating", &RotateBetween::isRotating)
        .field("initialDelayPassed", &RotateBetween::initialDelayPassed)
        .field("waitTime", &RotateBetween::waitTime)
        .field("initialDelayTime", &RotateBetween::initialDelayTime);
}
BF_REGISTER_COMPONENT(RotateBetween)

void RotateBetween::start() {
    // Both ends are fixed here, replacing whatever the two fields held.
    startRotation = Quaternion::identity().normalized();
    endRotation = Quaternion::euler(0.0f, 90.0f, 0.0f).normalized();
    transform()->setRotation(startRotation);
    Log::info(Format::of("World Euler angles: {0}", transform()->eulerAngles()));
    Log::info(Format::of("Local Euler angles: {0}", transform()->localEulerAngles()));
    Log::info(Format::of("StartRotation (euler): {0}", startRotation.eulerAngles()));
    Log::info(Format::of("EndRotation (euler): {0}", endRotation.eulerAngles()));
    Log::info(Format::of("Rotation (quaternion): {0}", transform()->rotation()));
    Transform* parent = transform()->parent();
    Log::info(std::string("Is object under parent? ") + (parent ? "Yes" : "No"));
    if (parent) Log::info(Format::of("Parent's rotation: {0}", parent->rotation()));
}

void RotateBetween::update() {
    const float dt = Engine::get().deltaTime();
    if (!initialDelayPassed) {
        initialDelayTime += dt;
        if (initialDelayTime >= initialDelay) {
            isRotating = true;
            initialDelayPassed = true;
        }
        // The frame that completes the delay does not turn the object; rotation begins on the next
        // one.
        return;
    }
    if (!isRotating) {
        waitTime += dt;
        if (waitTime >= waitDuration) {
            isRotating = true;
            Log::info(Format::of("Wait finished. Resuming rotation. Current Y: {0:F2}", transform()->eulerAngles().y));
        }
        return;
    }
    // time is a fraction of one swing, not seconds, and each direction gets half of
    // rotateDuration. With a rotateDuration of 2, a dt of 0.1 adds 0.1, so each way takes 1 s.
    time += dt / (rotateDuration * 0.5f);
    // The pose uses the clamped value and the end test the raw one, so an overshoot to 1.05 still
    // lands exactly on the end rotation.
    const float t = std::clamp(time, 0.0f, 1.0f);
    if (rotatingToEnd) {
        transform()->setRotation(Quaternion::lerp(startRotation, endRotation, t));
        Log::info(Format::of("Rotating to End | t: {0:F2} | Euler Y: {1:F2}", t, transform()->eulerAngles().y));
        if (time >= 1.0f) {
            time = 0.0f;
            // isRotating stays true, so the way back starts on the next frame with no pause at the
            // open end.
            rotatingToEnd = false;
        }
    } else {
        transform()->setRotation(Quaternion::lerp(endRotation, startRotation, t));
        Log::info(Format::of("Rotating to Start | t: {0:F2} | Euler Y: {1:F2}", t, transform()->eulerAngles().y));
        if (time >= 1.0f) {
            time = 0.0f;
            rotatingToEnd = true;
            isRotating = false;
            // Without this reset the next wait would still hold the old total and end at once.
            waitTime = 0.0f;
        }
    }
}

}  // namespace bf
