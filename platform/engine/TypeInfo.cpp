/*
 * Stores component class descriptions and finds them, their fields and their operations by exact
 * name with linear scans, returning null when nothing matches.
 */
#include "platform/engine/TypeInfo.h"

#include "platform/engine/Log.h"

namespace bf {

const FieldInfo* TypeInfo::field(const std::string& n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::operation(const std::string& n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so registrations running during static initialisation find it ready.
    static TypeRegistry r;
    return r;
}

void TypeRegistry::add(std::unique_ptr<TypeInfo> type) {
    // The first registration keeps the name; the rejected description is destroyed on return.
    if (find(type->name)) {
        Log::error("Component class registered twice: " + type->name);
        return;
    }
    types_.push_back(std::move(type));
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    // Descriptions sit behind unique_ptr, so returned pointers survive growth of the vector.
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

}  // namespace bf
