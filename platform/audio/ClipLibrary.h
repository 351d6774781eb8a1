#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace bf {

/// The clips the game knows, by exact (case-sensitive) asset name.
class ClipLibrary {
public:
    /// Registers a clip under its name. The first clip of a name wins: returns false, keeping the
    /// clip already there, when the name is taken, and false for an empty pointer.
    bool add(std::shared_ptr<const AudioClip> clip);
    /// The clip of that exact name, or empty.
    std::shared_ptr<const AudioClip> find(std::string_view name) const;
    /// Whether a clip of that exact name is registered.
    bool contains(std::string_view name) const;
    /// Every registered name in registration order.
    std::vector<std::string> names() const;
    /// Number of clips.
    size_t size() const { return order_.size(); }
    /// Forgets every clip (sources and devices keep the ones they hold).
    void clear();

private:
    std::vector<std::shared_ptr<const AudioClip>> order_;
    std::unordered_map<std::string, size_t> byName_;
};

}  // namespace bf
