/*
 * Gives each object a slot in a shared table when it is built and takes the slot back when it
 * dies, so an old id stops resolving even after the slot is reused.
 */
#include "platform/engine/Object.h"

namespace bf {

namespace detail {
// Constant-initialised, so it exists before any object and outlives every other static.
constinit ObjectRegistry g_objectRegistry;
}  // namespace detail

namespace {
using Slot = detail::ObjectSlot;
detail::ObjectRegistry& registry() { return detail::g_objectRegistry; }
}  // namespace

Object::Object() {
    auto& r = registry();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        if (r.slots.empty()) r.slots.push_back(Slot{});
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
}

Object::~Object() {
    auto& r = registry();
    Slot& s = r.slots[id_.index];
    s.object = nullptr;
    // Generation 0 marks an invalid id, so the step after 4294967295 goes to 1.
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id_.index);
}

}  // namespace bf
