#pragma once
#include <cstdint>

#include "platform/physics/BodyId.h"
#include "platform/physics/ColliderId.h"

namespace bf {

/// Stage of an overlap with a trigger volume.
enum class TriggerPhase : uint8_t {
    Enter,  ///< The other collider started overlapping the trigger in this step.
    Exit    ///< It stopped, or one of the two was disabled, removed or lost its body.
};

/// A collider entering or leaving a trigger volume in the last step.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    /// The trigger collider (the one created first when both are triggers).
    ColliderId trigger;
    /// The collider that entered or left it.
    ColliderId other;
    /// Body of the trigger, unset when static.
    BodyId triggerBody;
    /// Body of the other collider, unset when static.
    BodyId otherBody;
    /// User data of the trigger collider.
    uint64_t triggerUserData = 0;
    /// User data of the other collider.
    uint64_t otherUserData = 0;
    /// Whether the other collider is a trigger too.
    bool otherIsTrigger = false;
};

}  // namespace bf
