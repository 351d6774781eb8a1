#pragma once
#include <string>
#include <vector>

#include "core/RoundCoins.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bf {

class NPCController;

/// Runs a Colored Floor round: the lobby in which the bots join, the start countdown, then the
/// repeating colour calls after which every tile of another colour vanishes for a while; the
/// player wins by reaching the finish and loses by falling. Also places coins, ranks the player
/// among the contestants, gives the bots their target tiles and offers restart and skip buttons.
class ColorFloorGameManager : public RoundCoins {
    BF_COMPONENT(ColorFloorGameManager)
public:
    /// The round's one manager.
    static inline Handle<ColorFloorGameManager> Instance;

    /// Every tile, refilled before the first frame from the active tiles of the scene.
    std::vector<Handle<GameObject>> cubes;
    /// The player character.
    Handle<GameObject> player;
    /// Bot templates; empty: a game without bots and without lobby.
    std::vector<Handle<GameObject>> npcPrefabs;
    /// The finish point.
    Handle<Transform> endPoint;
    /// Swatch tinted with the called colour.
    Handle<Image> colorImage;
    /// The called colour's name.
    Handle<Text> colorNameText;
    /// Seconds left in a colour call.
    Handle<Text> timerText;
    /// The start countdown; its parent is the countdown panel.
    Handle<Text> TimerStart;
    /// The lobby's join count.
    Handle<Text> npcCounterText;
    /// The player's place among the contestants.
    Handle<Text> playerPositionText;
    /// Coin template placed on random tiles.
    Handle<GameObject> coinPrefab;
    /// Coins placed at the start.
    int numCoinsToSpawn = 5;
    /// The screens and the on-screen controls.
    Handle<GameObject> lobbyPanel;
    Handle<GameObject> gamePlayPanel;
    Handle<GameObject> CF2_Panel;
    /// Holds the player at the start until the countdown ends.
    Handle<GameObject> Barrier;
    Handle<GameObject> gameOverPanel;
    Handle<GameObject> winPanel;
    /// Swatch colour of each entry of colors, same index.
    std::vector<Color> colorSprites;
    /// The three cameras this manager switches between.
    Handle<GameObject> PlayerCamera;
    Handle<GameObject> WinCamera;
    Handle<GameObject> FailCamera;

    /// The colours that can be called.
    std::vector<std::string> colors{"Black", "Blue",   "Cyan", "Green", "Grey",  "Orange",
                                    "Pink",  "Purple", "Red",  "White", "Yellow"};
    /// Seconds left in the current colour call.
    float timer = 5.0f;
    /// Seconds between bot joins in the lobby.
    float npcSpawnInterval = 0.5f;
    /// Seconds the wrong tiles stay hidden.
    float waitAfterDeactivation = 2.0f;
    /// Kept for scenes; no behaviour reads it.
    float startDelay = 5.0f;
    /// Seconds left in the start countdown.
    float startDelayTimer = 5.0f;
    /// The countdown has ended.
    bool isGameStarted = false;
    /// From the end of the lobby until win or fail.
    bool isGameActive = false;
    /// Bots that have joined, and bots needed to end the lobby.
    int npcCount = 0;
    int maxNpcCount = 20;
    /// Seconds since the last join attempt.
    float npcSpawnTimer = 0.0f;
    /// The bots that joined (destroyed ones are dropped at the next target assignment).
    std::vector<Handle<NPCController>> npcs;
    /// The player's position before the first frame; bots join around it.
    Vector3 playerStartPosition;
    /// The coins placed at the start.
    std::vector<Handle<GameObject>> spawnedCoins;

    /// The called colour.
    const std::string& targetColor() const { return targetColor_; }
    /// The wrong tiles are hidden now.
    bool isWaiting() const { return isWaiting_; }
    /// The bots are still joining.
    bool isLobbyActive() const { return isLobbyActive_; }

    /// Lists the settings and the operations buttons and scheduled calls use.
    static void reflect(TypeBuilder<ColorFloorGameManager>& t);
    /// Publishes the instance.
    void awake() override;
    /// Coins, tiles, lobby or first colour.
    void start() override;
    /// Lobby joins, countdown, colour calls, finish check, position text.
    void update() override;

    /// The player touched the kill floor.
    void TriggerGameOver();
    /// The fail screen (scheduled after a fall).
    void GameOver();
    /// The win screen (scheduled after reaching the finish).
    void ShowWinPanel();
    /// Reloads the round.
    void RestartGame();
    /// Loads a scene by build index (menu buttons).
    void LoadSceneByIndex(int sceneIndex);
    /// Offers a rewarded ad whose reward opens the hub.
    void SkipLevel();
    /// The finish position, or zero without a finish.
    Vector3 GetEndPointPosition() const;
    /// Refreshes the coin texts after the contact handler raised CoinCount.
    void AddCoin();
    /// The coin-text refresh.
    void UpdateCoinText();

    /// One bot join attempt.
    void SpawnNextNPC();
    /// Calls a new colour and starts a new five-second call.
    void PickNewColor();
    /// Hides every tile of another colour than the called one.
    void DeactivateNonMatching();
    /// Shows the tiles again and calls the next colour.
    void ResetRound();
    /// Gives every live bot a target tile of the called colour, or the finish.
    void AssignTargetCubesToNPCs();
    /// Refreshes the player's place among the contestants.
    void UpdatePlayerPosition();

private:
    void endLobby();
    void hideEndPanels();
    void setActive(const Handle<GameObject>& go, bool value) const;
    void setText(const Handle<Text>& t, const std::string& value) const;
    void dropDestroyedNpcs();
    void spawnCoins();

    std::string targetColor_;
    bool isWaiting_ = false;
    bool isLobbyActive_ = true;
};

}  // namespace bf
