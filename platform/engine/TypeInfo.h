#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bf {

class Component;
class GameObject;
class LoadContext;
class CloneContext;
class DumpContext;

/// One setting of a component class: how to read it from data, write it out and copy it.
struct FieldInfo {
    std::string name;
    std::function<void(Component*, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component*, DumpContext&)> write;
    std::function<void(Component* dst, const Component* src, CloneContext&)> copy;
};

/// An operation a scene can bind to a button or that is scheduled by name.
/// Calling one is a single indirect call: the thunk is a plain function made for the member
/// function it calls (TypeBuilder::op<&Class::member>), so a frame's scheduled calls cost about
/// what a timed std::function does.
struct OperationInfo {
    using Thunk = void (*)(Component&);
    using ArgumentThunk = void (*)(Component&, const nlohmann::json&);

    std::string name;
    /// Calls the operation (one taking an argument gets its default value).
    Thunk thunk = nullptr;
    /// For operations taking one argument bound in the scene (an int, a string...); null otherwise.
    ArgumentThunk argumentThunk = nullptr;

    void call(Component* c) const { thunk(*c); }
    bool takesArgument() const { return argumentThunk != nullptr; }
    /// Converts the argument to the operation's parameter type, then calls it.
    void callWithArgument(Component* c, const nlohmann::json& argument) const { argumentThunk(*c, argument); }
};

/// The base kind of a component class: lookups by kind ask for every renderer, collider or
/// behaviour at once. Plain components (transforms, rigid bodies) are none of them.
enum class ComponentKind : uint8_t {
    /// Data the engine owns or physics drives, without moments of its own: transforms, rigid bodies.
    Plain,
    /// A component with moments and an enabled flag: game and package scripts, animators, audio
    /// sources, navigation agents, cameras, lights, UI elements.
    Behaviour,
    /// Anything drawn in the world: mesh and character renderers, world labels.
    Renderer,
    /// A collider shape or trigger volume.
    Collider,
};

/// Description of a registered component class.
struct TypeInfo {
    std::string name;
    /// The class's base kind (set from its base class at registration).
    ComponentKind kind = ComponentKind::Plain;
    std::function<std::unique_ptr<Component>()> create;
    uint32_t moments = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    /// Whether scene data may add it (Transform may not).
    bool addable = true;

    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
};

/// Every registered component class by name.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(std::unique_ptr<TypeInfo> type);
    const TypeInfo* find(const std::string& name) const;
    std::vector<const TypeInfo*> all() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

}  // namespace bf
