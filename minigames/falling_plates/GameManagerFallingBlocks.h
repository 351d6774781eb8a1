#pragma once
#include <vector>

#include "core/RoundCoins.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bf {

/// Runs a Falling Plates round: the lobby in which bots drop in one per second while ghost coins
/// lie on random plates (or, without bots, a five-second countdown), then play, in which every
/// plate a contestant touches drops two seconds later; the player wins when the last bot is out
/// and loses on touching the floor. Also keeps the join and alive counters and the coin texts,
/// and offers restart, hub and skip buttons.
class GameManagerFallingBlocks : public RoundCoins {
    BF_COMPONENT(GameManagerFallingBlocks)
public:
    /// The player character, carrying the player's contact handler.
    Handle<GameObject> player;
    /// Bot templates; each joining bot is a copy of one, chosen at random.
    std::vector<Handle<GameObject>> npcPrefabs;
    /// The plates that may receive coins.
    std::vector<Handle<GameObject>> blocks;
    /// The coin template.
    Handle<GameObject> coinPrefab;
    /// Bots that join.
    int requiredNpcCount = 2;
    /// Coins per batch of up to 256 plates.
    int maxCoinsToSpawn = 5;
    /// The screens of the round.
    Handle<GameObject> gameplayPanel;
    Handle<GameObject> lobbyPanel;
    Handle<GameObject> failPanel;
    Handle<GameObject> winPanel;
    /// Lobby text: bots joined, or the countdown.
    Handle<Text> npcCountText;
    /// Contestants still in, during play.
    Handle<Text> npcCounterInGame;
    /// The restart buttons of the fail and win panels, bound to RestartGame at start-up.
    Handle<Button> restartButtonFail;
    Handle<Button> restartButtonWin;
    /// The player camera and the end camera.
    Handle<GameObject> PlayerCam;
    Handle<GameObject> WinCam;
    /// Bots in the game: raised when one joins, lowered when one is out.
    int spawnedNpcCount = 0;
    /// From the start of play until an end panel is shown.
    bool isGameplayActive = false;
    /// The scene's one manager.
    static inline Handle<GameManagerFallingBlocks> instance;
    /// The coin template's shared material, switched between ghost (lobby) and solid (play).
    AssetRef<Material> CoinMaterial;

    /// Opacity of the coins during the lobby.
    static constexpr float ghostAlpha = 0.7f;
    /// Plates per coin batch.
    static constexpr int platesPerBatch = 256;

    /// Lists the settings and the operations buttons and scheduled calls use.
    static void reflect(TypeBuilder<GameManagerFallingBlocks>& t);
    /// Publishes the instance.
    void awake() override;
    /// Coin texts, then the lobby with bots and coins or the countdown; binds the restart buttons.
    void start() override;

    /// A bot is out; the last one out during play starts the player's win.
    void DecreaseNpcCount();
    /// Refreshes the coin texts after the contact handler credited a coin.
    void CollectCoin();
    /// The player touched the floor during play.
    void ShowFailPanel();
    /// The win screen (scheduled three seconds after the last bot is out).
    void ShowWinPanel();
    /// Reloads the round.
    void RestartGame();
    /// Loads a scene by build index.
    void LoadSceneByIndex(int sceneIndex);
    /// Offers a rewarded ad whose reward opens the hub.
    void SkipLevel();

    /// Whether the lobby is over and play has started (it stays true after the end).
    bool playStarted() const { return playStarted_; }

private:
    Routine CountdownStart();
    Routine SpawnNpcs();
    void SpawnNpc();
    void SpawnCoinsOnBlocks();
    void UpdateNpcCountText();
    void UpdateCoinsText();
    void StartGameplay();
    void setCoinLook(float alpha);

    bool playStarted_ = false;
};

}  // namespace bf
