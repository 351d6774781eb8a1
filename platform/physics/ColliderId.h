#pragma once
#include <cstdint>

namespace bf {

/// Handle to a collider of a PhysicsWorld: a slot index and a generation; reads as invalid once
/// the collider is removed (the world's isValid answers), and a default handle is never valid.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;

    /// Whether this handle was ever issued (it may still name a removed collider; ask the world).
    constexpr bool isSet() const { return generation != 0; }
    constexpr bool operator==(const ColliderId&) const = default;
};

}  // namespace bf
