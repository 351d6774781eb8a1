#pragma once
#include <cstdint>
#include <functional>

namespace bf {

/// Identity of a live engine object: a slot index and the slot's generation when it was issued.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;

    constexpr bool valid() const { return generation != 0; }
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr uint64_t packed() const { return (uint64_t(generation) << 32) | index; }
    static constexpr ObjectId fromPacked(uint64_t v) { return {uint32_t(v & 0xffffffffu), uint32_t(v >> 32)}; }
};

}  // namespace bf

template <>
struct std::hash<bf::ObjectId> {
    size_t operator()(const bf::ObjectId& id) const noexcept { return std::hash<uint64_t>()(id.packed()); }
};
