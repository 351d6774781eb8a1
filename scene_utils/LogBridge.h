#pragma once
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A bridge of floating logs bobbing up and down, each half a radian behind the one before, so a
/// wave travels along the bridge.
class LogBridge : public Behaviour {
    BF_COMPONENT(LogBridge)
public:
    /// The floating logs, in order along the bridge.
    std::vector<Handle<Transform>> logs;
    /// Bob amplitude, world units.
    float swayHeight = 0.5f;
    /// Phase advance per second, radians.
    float swaySpeed = 1.0f;
    /// Each log's starting world position (taken before the first frame).
    std::vector<Vector3> initialPositions;
    /// The running phase.
    float angle = 0.0f;

    /// Lists the settings.
    static void reflect(TypeBuilder<LogBridge>& t);
    /// Records the starting positions.
    void start() override;
    /// Bobs the logs.
    void update() override;
};

}  // namespace bf
