/*
 * Tracks the place in a data file for error messages, postpones object references until their
 * targets exist, and maps objects to their copies when a tree is cloned.
 */
#include "platform/engine/SettingsContext.h"

#include "platform/engine/GameObject.h"

namespace bf {

std::string LoadContext::place() const {
    std::string out;
    for (const auto& p : places_) {
        // Parts are joined with dots, except one starting with a bracket: "points" and "[1]" give
        // points[1]. Parts must not be empty.
        if (!out.empty() && p.front() != '[') out += '.';
        out += p;
    }
    return out;
}

void LoadContext::error(const std::string& message) {
    std::string where = place();
    errors.push_back(file + (where.empty() ? "" : ": " + where) + ": " + message);
}

void LoadContext::reference(const std::string& path, std::function<void(GameObject*)> apply) {
    if (deferReferences) {
        // The place is saved now, as places_ will have moved on by then.
        pending_.push_back({path, place(), std::move(apply)});
        return;
    }
    GameObject* go = findObject ? findObject(path) : nullptr;
    if (!go) error("reference \"" + path + "\" does not resolve");
    apply(go);
}

void LoadContext::resolvePending() {
    // Moved out first, so an apply that adds references does not disturb this loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        GameObject* go = findObject ? findObject(p.path) : nullptr;
        if (!go) errors.push_back(file + ": " + p.place + ": reference \"" + p.path + "\" does not resolve");
        // Also called with nullptr, which apply must accept.
        p.apply(go);
    }
}

Object* CloneContext::map(Object* source) const {
    if (!source) return nullptr;
    auto it = remap.find(source->id());
    return it != remap.end() ? it->second : source;
}

}  // namespace bf
