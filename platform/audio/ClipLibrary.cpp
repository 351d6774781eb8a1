/*
 * Keeps clips in a vector in registration order, with a map from name to position for lookup.
 */
#include "platform/audio/ClipLibrary.h"

#include <utility>

namespace bf {

bool ClipLibrary::add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return false;
    // The position is the vector's size before the push, so the first clip gets 0. Clips are not
    // removed singly, which keeps stored positions valid.
    auto [it, inserted] = byName_.try_emplace(clip->name(), order_.size());
    if (!inserted) return false;
    order_.push_back(std::move(clip));
    return true;
}

std::shared_ptr<const AudioClip> ClipLibrary::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : order_[it->second];
}

bool ClipLibrary::contains(std::string_view name) const { return byName_.count(std::string(name)) != 0; }

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(order_.size());
    for (const auto& c : order_) out.push_back(c->name());
    return out;
}

void ClipLibrary::clear() {
    // Both containers are emptied together, as a leftover position would point past the vector's
    // end.
    order_.clear();
    byName_.clear();
}

}  // namespace bf
