#pragma once
#include <cstdint>
#include <vector>

namespace bf {

/// Takes a slot for a new record in a table of records addressed by index and generation (the
/// handles of bodies, colliders and navigation agents): the slot freed last, or a new one at the
/// end. The slot gets a fresh record (Rec{}), alive, its generation one more than the slot's last
/// and never 0, which handles read as "no record". Returns the slot's index; the record's
/// generation is the handle's.
template <typename Rec>
uint32_t takeSlot(std::vector<Rec>& slots, std::vector<uint32_t>& freeSlots) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Rec& r = slots[index];
    const uint32_t generation = r.generation + 1 == 0 ? 1 : r.generation + 1;
    r = Rec();
    r.generation = generation;
    r.alive = true;
    return index;
}

}  // namespace bf
