#pragma once
#include <cstdint>

namespace bf {

/// Axes along which a body may not move or about which it may not turn (world axes), as a bitmask.
enum class BodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation
};

/// Combines constraint flags.
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
/// Keeps the flags present in both.
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
/// Every flag not in a.
constexpr BodyConstraints operator~(BodyConstraints a) {
    return static_cast<BodyConstraints>(~static_cast<uint32_t>(a) & static_cast<uint32_t>(BodyConstraints::FreezeAll));
}
/// Whether any of the flags of b are set in a.
constexpr bool hasAny(BodyConstraints a, BodyConstraints b) { return (a & b) != BodyConstraints::None; }

}  // namespace bf
