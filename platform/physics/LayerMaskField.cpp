/*
 * Converts between layer names and 32-bit masks, for code that lists names and for settings in
 * JSON. Names go through the current engine's layer table; with no engine, layerMaskOf() still
 * resolves "Default".
 */
#include "platform/physics/LayerMaskField.h"

#include "platform/engine/Engine.h"

namespace bf {

uint32_t layerMaskOf(const std::vector<std::string>& names) {
    uint32_t m = 0;
    Engine* e = Engine::current();
    for (const auto& n : names) {
        int l = e ? e->nameToLayer(n) : (n == "Default" ? 0 : -1);
        // Unknown names are skipped without a report; names on layers 0 and 3 give 1 | 8 = 9.
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void Codec<LayerMaskField>::read(const nlohmann::json& j, LayerMaskField& v, LoadContext& ctx) {
    if (j.is_number_integer()) {
        // Going through a signed 64-bit value lets -1 stand for all 32 bits.
        v.value = static_cast<uint32_t>(j.get<int64_t>());
        return;
    }
    if (j.is_string() && j.get<std::string>() == "Everything") {
        v.value = 0xFFFFFFFFu;
        return;
    }
    if (!j.is_array()) {
        ctx.error("expected a list of layer names, \"Everything\" or a number");
        return;
    }
    uint32_t m = 0;
    Engine* e = Engine::current();
    for (const auto& n : j) {
        if (!n.is_string()) {
            ctx.error("a layer name must be a string");
            continue;
        }
        int l = e ? e->nameToLayer(n.get<std::string>()) : -1;
        if (l < 0) ctx.error("unknown layer \"" + n.get<std::string>() + "\"");
        else m |= 1u << l;
    }
    // Bad entries are reported and skipped, so the remaining names still count.
    v.value = m;
}

nlohmann::json Codec<LayerMaskField>::write(const LayerMaskField& v, DumpContext&) {
    if (v.value == 0xFFFFFFFFu) return "Everything";
    nlohmann::json out = nlohmann::json::array();
    Engine* e = Engine::current();
    for (int i = 0; i < 32; ++i)
        if (v.value & (1u << i)) {
            std::string n = e ? e->layerToName(i) : "";
            // One unnamed layer turns the whole mask into a number, which read() accepts, since a
            // list of names would lose that bit.
            if (n.empty()) return static_cast<int64_t>(v.value);
            out.push_back(n);
        }
    return out;
}

}  // namespace bf
