/*
 * Runs calls that scene data binds to UI controls, and reads, writes and clones them as JSON. A
 * call is stored by name: invoke resolves the target handle, the component and the operation each
 * time it runs, so a wrong name shows up as a failed call and not while loading.
 */
#include "platform/ui/UiCall.h"

#include "platform/engine/TypeInfo.h"

namespace bf {

bool UiCall::invoke(std::string* why, const nlohmann::json* dynamicArgument) const {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    GameObject* go = target.get();
    if (!go) return fail("the target object of the call to \"" + operation + "\" is missing");
    Component* comp = nullptr;
    const OperationInfo* op = nullptr;
    // The first match in component order wins. With a class name given, the search ends at the
    // first component of that class, even if it lacks the operation.
    for (const auto& c : go->components()) {
        if (!c->typeInfo()) continue;
        if (!component.empty() && c->typeName() != component) continue;
        if (const OperationInfo* o = c->typeInfo()->operation(operation)) {
            comp = c.get();
            op = o;
            break;
        }
        if (!component.empty()) return fail(component + " has no operation \"" + operation + "\"");
    }
    if (!comp) {
        if (!component.empty()) return fail("\"" + go->path() + "\" has no " + component);
        return fail("no component of \"" + go->path() + "\" offers \"" + operation + "\"");
    }
    // A bound argument beats the dynamic one: with 2 bound, a slider at 0.7 still passes 2. An
    // operation that takes no argument is called plainly and the value is dropped.
    const nlohmann::json* arg = !argument.is_null() ? &argument : dynamicArgument;
    if (arg && !arg->is_null() && op->takesArgument()) op->callWithArgument(comp, *arg);
    else op->call(comp);
    return true;
}

void Codec<UiCall>::read(const nlohmann::json& j, UiCall& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected {\"target\": path, \"component\": name, \"operation\": name, \"argument\": value}");
        return;
    }
    // Resetting first keeps old values from surviving where keys are absent; input that is not an
    // object leaves v as it was.
    v = UiCall{};
    if (j.contains("target")) {
        ctx.push("target");
        Codec<Handle<GameObject>>::read(j["target"], v.target, ctx);
        ctx.pop();
    }
    auto str = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (j[key].is_string()) out = j[key].get<std::string>();
        else ctx.error(std::string("\"") + key + "\" must be a string");
    };
    str("component", v.component);
    str("operation", v.operation);
    // "method" is accepted as another key for the operation, read only when "operation" gave
    // nothing.
    if (v.operation.empty()) str("method", v.operation);
    if (v.operation.empty()) ctx.error("a UI call needs an \"operation\"");
    if (j.contains("argument")) v.argument = j["argument"];
}

nlohmann::json Codec<UiCall>::write(const UiCall& v, DumpContext& ctx) {
    nlohmann::json out;
    out["target"] = Codec<Handle<GameObject>>::write(v.target, ctx);
    out["component"] = v.component;
    out["operation"] = v.operation;
    // A null argument is left out, which reads back as null.
    if (!v.argument.is_null()) out["argument"] = v.argument;
    return out;
}

void Codec<UiCall>::copy(UiCall& dst, const UiCall& src, CloneContext& ctx) {
    Codec<Handle<GameObject>>::copy(dst.target, src.target, ctx);
    dst.component = src.component;
    dst.operation = src.operation;
    dst.argument = src.argument;
}

}  // namespace bf
