#pragma once
#include <cstdint>

namespace bf {

/// A handle to a navigation agent: a slot index and that slot's generation. It reads as gone once
/// the agent is removed, even if the slot is reused. The default value is empty.
struct NavAgentId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 is never a live generation

    /// Whether this id was ever issued (it may still name a removed agent).
    constexpr bool isSet() const { return generation != 0; }
    constexpr bool operator==(const NavAgentId& o) const = default;
};

}  // namespace bf
