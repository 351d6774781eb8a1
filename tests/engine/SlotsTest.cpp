// Slots of handle tables (bodies, colliders, navigation agents): reuse, fresh records, generations.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Slots.h"

namespace bf {
namespace {

struct Rec {
    uint32_t generation = 0;
    bool alive = false;
    int payload = 0;
};

TEST(Slots, FreedSlotsAreReusedLastFirstWithAFreshRecordAndANewGenerationThatIsNeverZero) {
    std::vector<Rec> slots;
    std::vector<uint32_t> freeSlots;
    EXPECT_EQ(takeSlot(slots, freeSlots), 0u);
    EXPECT_EQ(takeSlot(slots, freeSlots), 1u);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].generation, 1u);
    EXPECT_TRUE(slots[0].alive);

    // Freed slots 0 then 1: the one freed last is taken first, its record reset.
    for (uint32_t i : {0u, 1u}) {
        slots[i].alive = false;
        slots[i].payload = 7;
        freeSlots.push_back(i);
    }
    EXPECT_EQ(takeSlot(slots, freeSlots), 1u);
    EXPECT_EQ(slots[1].generation, 2u);
    EXPECT_TRUE(slots[1].alive);
    EXPECT_EQ(slots[1].payload, 0);
    EXPECT_EQ(takeSlot(slots, freeSlots), 0u);
    EXPECT_EQ(slots.size(), 2u) << "no new slot while freed ones remain";

    // A slot whose generation has run out starts again at 1: 0 reads as "no record".
    slots[0].generation = std::numeric_limits<uint32_t>::max();
    freeSlots.push_back(0);
    EXPECT_EQ(takeSlot(slots, freeSlots), 0u);
    EXPECT_EQ(slots[0].generation, 1u);
}

}  // namespace
}  // namespace bf
