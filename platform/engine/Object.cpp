#include "platform/engine/Object.h"

namespace bf {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Registry {
    std::vector<Slot> slots;  // slot 0 is never issued
    std::vector<uint32_t> freeList;
};
// Constant-initialised, so it exists before any object and outlives every other static.
constinit Registry g_registry;
Registry& registry() { return g_registry; }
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
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id_.index);
}

Object* Object::resolve(ObjectId id) {
    if (!id.valid()) return nullptr;
    auto& r = registry();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace bf
