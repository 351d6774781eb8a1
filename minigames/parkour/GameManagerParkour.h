#pragma once
#include <vector>

#include "core/RoundCoins.h"
#include "platform/engine/Routine.h"

namespace bf {

/// The Parkour course manager: places the player at the saved checkpoint, numbers the checkpoints,
/// keeps the coin texts, runs the blink-and-die sequence after a knock-out, and offers restart,
/// skip-checkpoint and skip-by-rewarded-ad. Progress is the stored "SpawnPoint" alone.
class GameManagerParkour : public RoundCoins {
    BF_COMPONENT(GameManagerParkour)
public:
    static inline Handle<GameManagerParkour> Instance;

    /// The player character (tag "Player").
    Handle<GameObject> Player;
    /// Offers restart or skip after a fall (shown by the player's contact handler).
    Handle<GameObject> SkipPanel;
    /// Shown when the player reaches the goal (by the contact handler).
    Handle<GameObject> WinPanel;
    /// The checkpoints in course order; 0 is the start. Each carries a SpawnPoint.
    std::vector<Handle<Transform>> spawnPoints;
    /// The level sections in course order.
    std::vector<Handle<GameObject>> levels;

    static void reflect(TypeBuilder<GameManagerParkour>& t);
    void awake() override;

    /// Puts the player at checkpoint spawnIndex.
    void SetSpawnPoint(int spawnIndex);
    /// Records checkpoint progress (never backwards, except through checkpoint number 0).
    void SaveSpawnPoint(int spawnIndex);
    /// Starts the blink-and-die sequence.
    void OnPlayerFail();
    /// The blink-and-die sequence: the player blinks for 1.5 s, then gets its controls back.
    Routine PlayerBlinkAndDie();
    /// The coin-text refresh.
    void UpdateCoinText();
    /// Reloads the course from the saved checkpoint, skipping the matchmaking screen.
    void RestartGame();
    /// Loads a scene by build index.
    void LoadSceneByIndex(int sceneIndex);
    /// A rewarded ad, then one checkpoint skipped.
    void SkipLevel();
    /// Skips one checkpoint at once (restarting there).
    void SkipCheckPoint();

    /// How many blink-and-die sequences have started (for checks).
    int blinkSequencesStarted() const { return blinkStarts_; }

private:
    int blinkStarts_ = 0;
};

}  // namespace bf
