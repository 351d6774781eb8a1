#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

class Object;

namespace detail {
/// The slot table behind ObjectId: a slot's generation moves on when its object goes.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct ObjectRegistry {
    std::vector<ObjectSlot> slots;  // slot 0 is never issued
    std::vector<uint32_t> freeList;
};
extern ObjectRegistry g_objectRegistry;
}  // namespace detail

/// Base of everything a handle can refer to (scene objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// This object's identity; handles built from it read as empty once the object is gone.
    ObjectId id() const { return id_; }

    /// Resolves an id to a live object, or nullptr when it has been destroyed.
    static Object* resolve(ObjectId id) {
        // Inline: scheduled calls and handles resolve on every use.
        const auto& slots = detail::g_objectRegistry.slots;
        if (!id.valid() || id.index >= slots.size()) return nullptr;
        const detail::ObjectSlot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    ObjectId id_;
};

}  // namespace bf
