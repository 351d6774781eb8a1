#pragma once
#include <cstdint>

#include "platform/physics/BodyId.h"
#include "platform/physics/ColliderId.h"

namespace bf {

/// Stage of a contact between two colliders.
enum class ContactPhase : uint8_t {
    Begin,  ///< They started touching in this step.
    Stay,   ///< They kept touching (not sent while both bodies sleep).
    End     ///< They stopped touching, or one was disabled, removed or lost its body.
};

/// A contact between two colliders in the last step. A is the older of the two: created first, or
/// the one whose body or trigger flag changed least recently.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Begin;
    ColliderId colliderA;
    ColliderId colliderB;
    /// Body of A, unset when A is static.
    BodyId bodyA;
    /// Body of B, unset when B is static.
    BodyId bodyB;
    /// User data of collider A (still known when A has been removed).
    uint64_t userDataA = 0;
    /// User data of collider B (still known when B has been removed).
    uint64_t userDataB = 0;
    /// Range of this event's points in PhysicsWorld::contactPoints() (none for End).
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
};

}  // namespace bf
