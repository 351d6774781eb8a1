#pragma once
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

/// A floating log bridge: each log bobs up and down, half a radian behind its neighbour, so a
/// wave travels along the bridge.
class LogBridge : public Component {
    BF_COMPONENT(LogBridge)
public:
    /// The floating logs.
    std::vector<Handle<Transform>> logs;
    /// Vertical bob amplitude, world units.
    float swayHeight = 0.5f;
    /// Phase advance per second, radians.
    float swaySpeed = 1.0f;
    /// Each log's world position before the first frame.
    std::vector<Vector3> initialPositions;
    /// Running phase, radians.
    float angle = 0.0f;

    static void reflect(TypeBuilder<LogBridge>& t);
    void start() override;
    void update() override;
};

}  // namespace bf
