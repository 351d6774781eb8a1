#pragma once
#include <cstdint>
#include <initializer_list>

namespace bf {

/// Helpers for masks of the 32 collision layers (bit n stands for layer n; layer 0 is "Default").
struct LayerMask {
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    static constexpr uint32_t Nothing = 0u;

    /// The mask of one layer (nothing for a layer outside 0..31).
    static constexpr uint32_t of(int layer) { return layer >= 0 && layer < Count ? (1u << layer) : 0u; }
    /// The mask of several layers.
    static constexpr uint32_t of(std::initializer_list<int> layers) {
        uint32_t m = 0;
        for (int l : layers) m |= of(l);
        return m;
    }
    /// Whether the mask holds the layer.
    static constexpr bool contains(uint32_t mask, int layer) { return (mask & of(layer)) != 0; }
    /// Every layer except the given ones.
    static constexpr uint32_t allExcept(std::initializer_list<int> layers) { return Everything & ~of(layers); }
};

}  // namespace bf
