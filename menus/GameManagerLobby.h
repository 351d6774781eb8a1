#pragma once
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

class Text;

/// The hub: shows the coin count, resets the Parkour death count on every visit, and spawns a
/// handful of wandering bots on the navigation mesh around the player.
class GameManagerLobby : public Behaviour {
    BF_COMPONENT(GameManagerLobby)
public:
    /// The hub manager of the current scene.
    static inline Handle<GameManagerLobby> Instance;

    /// Bot spawn attempts (an attempt that finds no mesh spawns nothing).
    int npcCount = 5;
    /// Bot templates, picked uniformly.
    std::vector<Handle<GameObject>> npcPrefabs;
    /// Spread of the spawn points around the player and the search distance onto the mesh.
    float spawnRadius = 10.0f;
    /// The player's character.
    Handle<GameObject> player;
    /// The player's position before the first frame.
    Vector3 playerStartPosition;
    /// Shows the coin count.
    Handle<Text> Coins;

    /// Lists the settings and the operations buttons use.
    static void reflect(TypeBuilder<GameManagerLobby>& t);
    /// Publishes the instance, shows the coins, resets the death count.
    void awake() override;
    /// Takes the start position and spawns the bots.
    void start() override;
    /// Re-reads the stored coins into the label.
    void UpdateCoins();
    /// Loads a scene by build index at once.
    void LoadSceneByIndex(int sceneIndex);

private:
    void spawnBots();
};

}  // namespace bf
