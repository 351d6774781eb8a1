#pragma once
#include <vector>

#include "core/RoundCoins.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace bf {

class NavMeshSurface;

/// Runs a Rain From Blocks round: bots join in the lobby, a countdown runs, then blocks rain one
/// by one onto random columns of the arena and stack up. A block that comes down on the player
/// costs one of three lives and shoves the player onto a neighbouring column; a block that touches
/// a bot crushes it. The player wins when every bot is gone while a life is left.
class GameManagerRainingBlocks : public RoundCoins {
    BF_COMPONENT(GameManagerRainingBlocks)
public:
    /// The round's one manager.
    static inline Handle<GameManagerRainingBlocks> Instance;

    /// The top of every column: the arena's floor cubes at first, then the newest block of each.
    std::vector<Handle<GameObject>> existingBlocks;
    /// Every coin of the round (placed in the scene and spawned on blocks).
    std::vector<Handle<GameObject>> Coins;
    /// Templates a raining block is copied from.
    std::vector<Handle<GameObject>> blockPrefabs;
    /// Height above the target column's top at which a block is created.
    float spawnHeight = 10.0f;
    /// Seconds between blocks at the start of play, and once the rate has fully risen.
    float initialSpawnInterval = 3.0f;
    float minSpawnInterval = 0.5f;
    /// Seconds of play over which the interval falls from the initial to the minimum.
    float spawnSpeedUpTime = 60.0f;
    /// Length of the countdown between the lobby and play.
    float startDelay = 5.0f;
    Handle<GameObject> gameOverPanel;
    Handle<GameObject> gamePlayPanel;
    Handle<GameObject> lobbyPanel;
    Handle<GameObject> gameWinPanel;
    /// Lobby counter of joined bots.
    Handle<Text> npcCounterText;
    /// Counter of contestants alive.
    Handle<Text> npcCounterInGame;
    /// Countdown text; its parent is the countdown panel.
    Handle<Text> StartTimer;
    Handle<GameObject> coinPrefab;
    /// Chance of a coin on each floor cube at start-up and on each new block.
    float coinSpawnChance = 0.3f;
    Handle<Button> restartButton;
    Handle<Button> startNewGameButton;
    /// While false, hits on the player are ignored.
    bool isFallingMode = false;
    /// The three life pictures, and the pictures of a life held and lost.
    std::vector<Handle<Image>> heartImages;
    AssetRef<Sprite> fullHeartSprite;
    AssetRef<Sprite> dullHeartSprite;
    /// Bot templates (each carries NPCNavigation).
    std::vector<Handle<GameObject>> npcPrefabs;
    /// The camera of the round, and the one switched on when the round ends.
    Handle<GameObject> PlayerCam;
    Handle<GameObject> WinCam;
    /// The player character.
    Handle<GameObject> player;
    /// Seconds between bot joins in the lobby.
    float npcSpawnInterval = 0.5f;
    /// Bots that join; the round has maxNpcCount + 1 contestants.
    int maxNpcCount = 20;
    /// Rebuilt at start-up so that the bots can walk the arena.
    Handle<NavMeshSurface> navMeshSurface;
    /// When false no blocks rain (the rest of the round still runs).
    bool spawnBlocks = true;
    /// Rebuilds the navigation mesh each time a block lands, so that the bots can climb the stacks.
    bool rebuildNavMeshOnLanding = true;

    bool isLobbyActive = true;
    bool isGameActive = false;
    float startDelayTimer = 0.0f;
    /// Every block spawned this round, in spawn order.
    std::vector<Handle<GameObject>> cubes;
    /// Seconds until the next block.
    float spawnTimer = 0.0f;
    /// Seconds of play since the countdown ended.
    float gameTime = 0.0f;
    int lives = 3;
    /// Seconds since the last bot join attempt.
    float npcSpawnTimer = 0.0f;
    /// Bots in play (a crushed bot counts itself out).
    int npcCount = 0;
    /// The bots in play (a crushed bot removes itself).
    std::vector<Handle<GameObject>> npcs;
    /// Blocks that have landed.
    int CounterCubes = 0;

    /// Lists the settings and the operations buttons use.
    static void reflect(TypeBuilder<GameManagerRainingBlocks>& t);
    /// Registers the manager (a second one removes itself).
    void awake() override;
    /// Checks the scene, sets up panels, texts, coins and the first bot, builds the navigation mesh.
    void start() override;
    /// Alive counter, lobby joins, countdown, then the rain of blocks and the win check.
    void update() override;

    /// A falling block crushed the player: a life is lost; the last one loses the round.
    void TriggerGameOver(GameObject* playerObject, GameObject* collidedCube);
    /// A raining block has come to rest.
    void OnBlockLanded(GameObject* block);
    /// Refreshes the coin texts.
    void UpdateCoinText();
    /// The same refresh as UpdateCoinText.
    void CollectCoin();
    /// Reloads the round.
    void RestartScene();
    /// Loads a scene by build index.
    void LoadSceneByIndex(int sceneIndex);
    /// Offers a rewarded ad whose reward opens the hub.
    void SkipLevel();

    /// Seconds between blocks after `playTime` seconds of play.
    float spawnIntervalAt(float playTime) const;
    /// Contestants alive: the bots listed plus the player while a life is left.
    int aliveCount() const;
    /// Whether the round has been won or lost.
    bool isWon() const { return won_; }
    bool isLost() const { return lost_; }
    /// The countdown panel (the parent of StartTimer), or nullptr.
    GameObject* countdownPanel() const;

    // One step of the round, reached by the round itself (and by tests).
    void SpawnBlock();
    void SpawnCoinOnBlock(GameObject* block);
    void SpawnNextNPC();
    void MovePlayerToAdjacentCubeSide(GameObject* playerObject, GameObject* collidedCube);
    void UpdateHearts();

private:
    void checkSettings();
    void writeAliveCounter();
    void win();
    void setActive(const Handle<GameObject>& go, bool value) const;
    void setText(const Handle<Text>& t, const std::string& value) const;

    bool won_ = false;
    bool lost_ = false;
};

}  // namespace bf
