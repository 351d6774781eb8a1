#pragma once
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
struct OperationInfo {
    std::string name;
    std::function<void(Component*)> call;
    /// For operations taking one argument bound in the scene (an int, a string...); may be empty.
    std::function<void(Component*, const nlohmann::json&)> callWithArgument;
};

/// Description of a registered component class.
struct TypeInfo {
    std::string name;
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
