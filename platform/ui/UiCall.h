#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// A call bound in the scene to a button press or a slider change: an operation registered by a
/// component class, on a component of the target object, with an optional argument.
/// In data: {"target": "Canvas/Menu", "component": "MainMenuManager", "operation": "LoadScene", "argument": 2}.
struct UiCall {
    /// The object whose component runs the operation.
    Handle<GameObject> target;
    /// Registered class name of the component; empty: the first component offering the operation.
    std::string component;
    /// Registered operation name.
    std::string operation;
    /// The bound argument; null: none (a slider then passes its value).
    nlohmann::json argument;

    /// Runs the operation; dynamicArgument is used when no argument is bound. False with a reason
    /// when the target, the component or the operation cannot be found.
    bool invoke(std::string* why = nullptr, const nlohmann::json* dynamicArgument = nullptr) const;
};

template <>
struct Codec<UiCall> {
    static void read(const nlohmann::json& j, UiCall& v, LoadContext& ctx);
    static nlohmann::json write(const UiCall& v, DumpContext& ctx);
    static void copy(UiCall& dst, const UiCall& src, CloneContext& ctx);
};

}  // namespace bf
