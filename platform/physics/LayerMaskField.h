#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

/// A set of physics layers as a setting: written as a list of layer names (or a number).
struct LayerMaskField {
    uint32_t value = 0;
    constexpr operator uint32_t() const { return value; }
    bool operator==(const LayerMaskField&) const = default;
};

/// Layer masks by name, through the engine's layer table.
uint32_t layerMaskOf(const std::vector<std::string>& names);

template <>
struct Codec<LayerMaskField> {
    static void read(const nlohmann::json& j, LayerMaskField& v, LoadContext& ctx);
    static nlohmann::json write(const LayerMaskField& v, DumpContext&);
    static void copy(LayerMaskField& dst, const LayerMaskField& src, CloneContext&) { dst = src; }
};

}  // namespace bf
