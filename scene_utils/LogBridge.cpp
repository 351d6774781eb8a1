/*
 * Places each log on a sine wave around its recorded start position, so rounding errors don't
 * build up in the height.
 */
#include "scene_utils/LogBridge.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace bf {

void LogBridge::reflect(TypeBuilder<LogBridge>& t) {
    t.field("logs", &LogBridge::logs)
        .field("swayHeight", &LogBridge::swayHeight)
        .field("swaySpeed", &LogBridge::swaySpeed)
        .field("initialPositions", &LogBridge::initialPositions)
        .field("angle", &LogBridge::angle);
}
BF_REGISTER_COMPONENT(LogBridge)

void LogBridge::start() {
    initialPositions.clear();
    for (const auto& h : logs) {
        Transform* t = h.get();
        // An empty handle still takes a slot, which keeps both lists on the same index.
        initialPositions.push_back(t ? t->position() : Vector3());
    }
}

void LogBridge::update() {
    angle += swaySpeed * Engine::get().deltaTime();
    // Logs added after start have no recorded position and are left alone.
    for (size_t i = 0; i < logs.size() && i < initialPositions.size(); ++i)
        if (Transform* t = logs[i].get())
            t->setPosition(initialPositions[i] +
                           Vector3(0.0f, swayHeight * std::sin(static_cast<float>(i) * 0.5f + angle), 0.0f));
}

}  // namespace bf
