#pragma once
#include "core/RoundCoins.h"

namespace bf {

/// The Rain From Blocks round manager (round flow grows on top of this: hits and coins).
class GameManagerRainingBlocks : public RoundCoins {
    BF_COMPONENT(GameManagerRainingBlocks)
public:
    static inline Handle<GameManagerRainingBlocks> Instance;
    int lives = 3;
    Handle<GameObject> gameOverPanel;

    static void reflect(TypeBuilder<GameManagerRainingBlocks>& t);
    void awake() override;
    /// A block hit the player hard enough: one life is lost; none left loses the round.
    void TriggerGameOver(GameObject* player, GameObject* block);
    /// The coin-text refresh.
    void UpdateCoinText();
};

}  // namespace bf
