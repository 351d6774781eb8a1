#pragma once
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// Lines up a fixed set of display bots, one at each spawn point, with rank numbers that fall from
/// the first point to the last and four distinct poses ("One" to "Four") for the first four bots
/// drawn; later bots keep their default animation.
class NPCSpawner : public Behaviour {
    BF_COMPONENT(NPCSpawner)
public:
    /// Display-bot templates.
    std::vector<Handle<GameObject>> npcPrefabs;
    /// Where the bots stand, one per point.
    std::vector<Handle<Transform>> spawnPoints;
    /// Smallest and largest rank number drawn (both included).
    int minPosition = 1;
    int maxPosition = 100000;

    static void reflect(TypeBuilder<NPCSpawner>& t);
    void start() override;
    /// Places the bots (run once before the first frame).
    void SpawnNPCs();

    /// The bots placed, in spawn-point order, with their rank numbers and poses ("" for none).
    struct Placed {
        Handle<GameObject> bot;
        int rank = 0;
        std::string pose;
    };
    const std::vector<Placed>& placed() const { return placed_; }

private:
    std::vector<Placed> placed_;
};

}  // namespace bf
