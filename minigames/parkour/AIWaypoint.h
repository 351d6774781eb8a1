#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// One point of a runner's route: where it is, and whether the runner jumps on reaching it.
struct AIWaypoint {
    Handle<Transform> point;
    bool requiresJump = false;
};

/// A waypoint as scene data: {"point": "Path/To/Object", "requiresJump": true}.
template <>
struct Codec<AIWaypoint> {
    static void read(const nlohmann::json& j, AIWaypoint& v, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.error("expected a waypoint {\"point\": ..., \"requiresJump\": ...}");
            return;
        }
        for (const auto& [key, value] : j.items()) {
            ctx.push("." + key);
            if (key == "point") Codec<Handle<Transform>>::read(value, v.point, ctx);
            else if (key == "requiresJump") Codec<bool>::read(value, v.requiresJump, ctx);
            else ctx.error("a waypoint has no field \"" + key + "\"");
            ctx.pop();
        }
    }
    static nlohmann::json write(const AIWaypoint& v, DumpContext& ctx) {
        return {{"point", Codec<Handle<Transform>>::write(v.point, ctx)}, {"requiresJump", v.requiresJump}};
    }
    static void copy(AIWaypoint& dst, const AIWaypoint& src, CloneContext& ctx) {
        Codec<Handle<Transform>>::copy(dst.point, src.point, ctx);
        dst.requiresJump = src.requiresJump;
    }
};

}  // namespace bf
