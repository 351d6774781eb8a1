/*
 * Sets up the hub scene: awake publishes the instance and refreshes the coin label, then start
 * fixes the centre that spawnBots scatters the bots around. The coin count is read from
 * PlayerPrefs each time and not held here, so UpdateCoins has to run again after the stored value
 * changes. Buttons reach the operations by the names given in reflect.
 */
#include "menus/GameManagerLobby.h"

#include <string>

#include "core/PrefsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/navigation/NavMesh.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace bf {

void GameManagerLobby::reflect(TypeBuilder<GameManagerLobby>& t) {
    t.field("npcCount", &GameManagerLobby::npcCount)
        .field("npcPrefabs", &GameManagerLobby::npcPrefabs)
        .field("spawnRadius", &GameManagerLobby::spawnRadius)
        .field("player", &GameManagerLobby::player)
        .field("playerStartPosition", &GameManagerLobby::playerStartPosition)
        .field("Coins", &GameManagerLobby::Coins)
        .op<&GameManagerLobby::UpdateCoins>("UpdateCoins")
        .op<&GameManagerLobby::LoadSceneByIndex>("LoadSceneByIndex");
}
BF_REGISTER_COMPONENT(GameManagerLobby)

void GameManagerLobby::awake() {
    Instance = Handle<GameManagerLobby>(this);
    UpdateCoins();
    PlayerPrefs::SetInt(PrefsKeys::DeadCount, 0);
}

void GameManagerLobby::UpdateCoins() {
    if (Text* t = Coins.get())
        t->setText(std::to_string(PlayerPrefs::GetInt(PrefsKeys::Coins, 0)));
    else
        Log::once(this, "Coins", LogLevel::Warning, "Coins Text not assigned!");
}

void GameManagerLobby::start() {
    if (GameObject* p = player.get()) {
        playerStartPosition = p->transform()->position();
    } else {
        playerStartPosition = Vector3();
        Log::warning("Player object is not assigned; the origin is used as the start position");
    }
    // Comes after both branches, because spawn points are measured from playerStartPosition.
    spawnBots();
}

void GameManagerLobby::spawnBots() {
    for (int i = 0; i < npcCount; ++i) {
        Vector3 r = Random::insideUnitSphere();
        // The random height is dropped: with spawnRadius 10 and r = (0.5, 0.9, -0.2) the point
        // lies 5 along x and -2 along z from the start, at the same y.
        Vector3 point(playerStartPosition.x + r.x * spawnRadius, playerStartPosition.y,
                      playerStartPosition.z + r.z * spawnRadius);
        auto hit = NavMesh::SamplePosition(point, spawnRadius, NavMesh::AllAreas);
        // A miss uses up its attempt, so fewer than npcCount bots may appear. The empty check
        // keeps the pick below from indexing an empty list.
        if (!hit || npcPrefabs.empty()) continue;
        // The upper bound is exclusive: three prefabs give 0, 1 or 2.
        size_t pick = static_cast<size_t>(Random::range(0, static_cast<int>(npcPrefabs.size())));
        if (GameObject* prefab = npcPrefabs[pick].get())
            Engine::get().instantiate(prefab, hit->position, Quaternion::identity());
    }
}

void GameManagerLobby::LoadSceneByIndex(int sceneIndex) { Engine::get().loadScene(sceneIndex); }

}  // namespace bf
