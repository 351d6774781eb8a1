#pragma once
#include <string>
#include <vector>

#include "core/RoundCoins.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace bf {

/// Runs a Glass Bridge round: bots join behind closed gates, an overview camera lights the safe
/// tile of every row one after another, then the gates open and a countdown runs while everyone
/// crosses a bridge of glass tile pairs on which one tile of each row breaks. Reaching the end
/// point wins; the countdown running out loses. Also places coins, shows everyone's progress
/// along the bridge and the player's place, and offers restart, hub and skip buttons.
class GameManagerGlassBridge : public RoundCoins {
    BF_COMPONENT(GameManagerGlassBridge)
public:
    /// The round's one manager; read by the tiles, the bots and the player's contact handler.
    static inline Handle<GameManagerGlassBridge> instance;

    /// The player character.
    Handle<GameObject> player;
    /// Bot templates; each joining bot copies one of them at random.
    std::vector<Handle<GameObject>> npcPrefabs;
    /// Bots that join in the lobby.
    int numberOfNPCs = 5;
    /// Seconds waited after each join.
    float spawnInterval = 1.0f;
    /// The two gates that hold everyone back until the race.
    Handle<GameObject> gateLeft;
    Handle<GameObject> gateRight;
    /// Every glass tile, row by row: row k is tiles 2k and 2k+1.
    std::vector<Handle<GameObject>> bridgeTiles;
    /// Bots appear within this radius of the player's start.
    float npcSpawnRadius = 2.0f;
    /// The four screens of the round.
    Handle<GameObject> lobbyPanel;
    Handle<GameObject> gamePlayPanel;
    Handle<GameObject> gameOverPanel;
    Handle<GameObject> winPanel;
    /// Bound to RestartGame at start-up.
    Handle<Button> restartButton;
    /// The lobby's joined-players counter.
    Handle<Text> npcSpawnText;
    /// Shattered glass spawned where a tile breaks.
    Handle<GameObject> brokenGlassPrefab;
    /// Marks the far end of the bridge.
    Handle<GameObject> endPoint;
    /// The progress bar; its parent is the track the markers move along.
    Handle<Image> progressFillImage;
    /// Marker pictures of the player and of a bot.
    AssetRef<Sprite> playerSprite;
    AssetRef<Sprite> npcSprite;
    /// The player's place among all contestants.
    Handle<Text> playerPositionText;
    /// The countdown.
    Handle<Text> timerText;
    /// Coin template placed on tiles.
    Handle<GameObject> coinPrefab;
    /// Overview camera of the highlight walk.
    Handle<GameObject> StartCamera;
    /// Countdown length, seconds.
    float gameTimeLimit = 60.0f;
    /// The camera that follows the player.
    Handle<GameObject> PlayerCamera;
    /// The camera switched on when the player reaches the end.
    Handle<GameObject> WinCamera;
    /// The player's progress marker (made at start-up).
    Handle<Image> playerSpriteOnProgress;
    /// One progress marker per expected bot (made at start-up).
    std::vector<Handle<Image>> npcSpritesOnProgress;
    /// Bots that have joined so far.
    int npcsSpawned = 0;
    /// The player's position when the scene starts.
    Vector3 playerSpawnPoint;
    /// The joined bots, in joining order.
    std::vector<Handle<GameObject>> spawnedNPCs;
    /// Straight-line distance from the player's start to the end point.
    float bridgeLength = 0.0f;
    /// Seconds left in the countdown.
    float timer = 60.0f;
    /// From the opening of the gates until the round ends.
    bool isGameActive = false;
    /// A banner shown while the highlight walk runs (optional).
    Handle<GameObject> highlightBanner;
    /// Tints of the player's and the bots' progress markers.
    Color playerMarkerColor = Color::white();
    Color npcMarkerColor = Color::white();

    /// Lists the settings and the operations buttons and scheduled calls use.
    static void reflect(TypeBuilder<GameManagerGlassBridge>& t);
    /// Publishes the instance and starts the countdown value.
    void awake() override;
    /// Panels, texts, markers, breaking tiles, coins, then the lobby (or the highlight walk).
    void start() override;
    /// Countdown, progress markers, place display and the win check.
    void update() override;

    /// A contact reached a tile: a breaking tile breaks and drops whoever touched it.
    void HandleTileCollision(GameObject* entity, GameObject* tile);
    /// The countdown ran out.
    void GameOver();
    /// The player reached the end (scheduled after the win camera came on).
    void ShowWinPanel();
    /// Reloads the active scene by its name.
    void RestartGame();
    /// Loads a scene by build index.
    void LoadSceneByIndex(int sceneIndex);
    /// Number of tiles in the bridge list.
    int GetTileCount() const;
    /// The tile at index, or nullptr outside the list (or when it is gone).
    GameObject* GetTile(int index) const;
    /// The end point's position (zero without one).
    Vector3 GetEndPoint() const;
    /// Offers a rewarded ad whose reward opens the hub.
    void SkipLevel();
    /// The coin-text refresh.
    void UpdateCoinText();

    /// The countdown text for t seconds left.
    static std::string TimeText(float t);
    /// Whether the win panel is due (the player came within reach of the end point).
    bool winScheduled() const { return winScheduled_; }
    /// Seconds the highlight walk has lit tiles for so far.
    float highlightTotal() const { return highlightTotal_; }
    /// Whether the highlight walk is running.
    bool isHighlighting() const { return highlighting_; }

private:
    void SetupGlassBridge();
    void SpawnCoins();
    Routine SpawnNPCs();
    Routine HighlightSafeTiles();
    void CloseGates();
    void createMarkers();
    void placeMarker(Image* marker, float f) const;
    void showTime();
    void setActive(const Handle<GameObject>& go, bool value) const;

    bool winScheduled_ = false;
    bool highlighting_ = false;
    float highlightTotal_ = 0.0f;
};

}  // namespace bf
