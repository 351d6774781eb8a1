/*
 * Builds a row of display bots once, at start. Ranks are drawn for all spawn points and sorted
 * first, then each usable point gets a random prefab, its rank label and, while the supply lasts,
 * a pose that no other bot has. What was placed is recorded for readers of placed().
 */
#include "minigames/rain_from_blocks/NPCSpawner.h"

#include <algorithm>
#include <functional>
#include <string>

#include "menus/NPCInfo.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/ui/WorldLabel.h"

namespace bf {

namespace {
// Shows the rank on the bot's info display, when the bot has one.
void showRank(GameObject* bot, int rank) {
    if (NPCInfo* info = bot->getComponentInChildren<NPCInfo>(true)) {
        if (WorldLabel* t = info->positionText.get()) t->setText(std::to_string(rank));
        Log::info(std::to_string(rank));
    }
}
}  // namespace

void NPCSpawner::reflect(TypeBuilder<NPCSpawner>& t) {
    t.field("npcPrefabs", &NPCSpawner::npcPrefabs)
        .field("spawnPoints", &NPCSpawner::spawnPoints)
        .field("minPosition", &NPCSpawner::minPosition)
        .field("maxPosition", &NPCSpawner::maxPosition)
        .op<&NPCSpawner::SpawnNPCs>("SpawnNPCs");
}
BF_REGISTER_COMPONENT(NPCSpawner)

void NPCSpawner::start() { SpawnNPCs(); }

void NPCSpawner::SpawnNPCs() {
    std::vector<int> ranks;
    ranks.reserve(spawnPoints.size());
    // The upper bound of the draw is exclusive, hence the + 1. Two points can draw the same rank.
    for (size_t i = 0; i < spawnPoints.size(); ++i) ranks.push_back(Random::range(minPosition, maxPosition + 1));
    // Descending order ties the largest number to the first spawn point: draws of 40, 900 and 7
    // become 900, 40, 7.
    std::sort(ranks.begin(), ranks.end(), std::greater<int>());

    std::vector<std::string> poses{"One", "Two", "Three", "Four"};
    Engine& e = Engine::get();
    for (size_t i = 0; i < spawnPoints.size(); ++i) {
        Transform* point = spawnPoints[i].get();
        // A skipped point leaves its rank unused, so the remaining bots still run from high to
        // low.
        if (!point || npcPrefabs.empty()) continue;
        GameObject* prefab = npcPrefabs[static_cast<size_t>(Random::range(0, static_cast<int>(npcPrefabs.size())))].get();
        if (!prefab) continue;
        GameObject* bot = e.instantiate(prefab, point->position(), point->rotation());
        if (!bot) continue;
        // Parented after being placed; the true argument keeps the world position.
        bot->transform()->setParent(point, true);
        Placed placed{Handle<GameObject>(bot), ranks[i], ""};
        showRank(bot, ranks[i]);
        if (!poses.empty()) {
            const size_t pick = static_cast<size_t>(Random::range(0, static_cast<int>(poses.size())));
            if (Animator* anim = bot->getComponentInChildren<Animator>(true)) {
                anim->play(poses[pick]);
                placed.pose = poses[pick];
            }
            // Removing the drawn pose prevents repeats. It is used up even when the bot has no
            // animator, in which case its record keeps an empty pose.
            poses.erase(poses.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        placed_.push_back(std::move(placed));
    }
}

}  // namespace bf
