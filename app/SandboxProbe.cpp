/*
 * Moves its object round a circle in the x-z plane, logging its position and toggling another
 * object on the way. reflect ties the names used in scene data to the members, and start sets the
 * repeating report and the blink routine going.
 */
#include "app/SandboxProbe.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/math/Mathf.h"

namespace bf {

void SandboxProbe::reflect(TypeBuilder<SandboxProbe>& t) {
    t.field("radius", &SandboxProbe::radius)
        .field("turnsPerSecond", &SandboxProbe::turnsPerSecond)
        .field("reportPeriod", &SandboxProbe::reportPeriod)
        .field("blinker", &SandboxProbe::blinker)
        .op("Report", &SandboxProbe::Report);
}
BF_REGISTER_COMPONENT(SandboxProbe)

void SandboxProbe::start() {
    centre_ = transform()->position();
    invokeRepeating("Report", reportPeriod, reportPeriod);
    if (blinker) startCoroutine(Blink());
    else Log::once(this, "blinker", LogLevel::Warning, "SandboxProbe: blinker not assigned!");
}

void SandboxProbe::update() {
    // At 0.25 turns per second and 60 frames per second each frame adds about 0.026 radians, a
    // full circle in 240 frames.
    angle_ += Engine::get().deltaTime() * turnsPerSecond * 2.0 * Mathf::PI;
    transform()->setPosition(centre_ + Vector3(float(std::cos(angle_)) * radius, 0, float(std::sin(angle_)) * radius));
}

void SandboxProbe::Report() {
    Log::info("Probe at " + transform()->position().toString() + ", game time " +
              std::to_string(Engine::get().time()));
}

Routine SandboxProbe::Blink() {
    for (;;) {
        co_await WaitForSeconds(0.5f);
        // Looked up afresh each time, so a null handle only skips the toggle.
        if (GameObject* b = blinker.get()) b->setActive(!b->activeSelf());
    }
}

}  // namespace bf
