#pragma once
#include "core/RoundCoins.h"

namespace bf {

/// The Colored Floor round manager (round flow grows on top of this: game over and coins).
class ColorFloorGameManager : public RoundCoins {
    BF_COMPONENT(ColorFloorGameManager)
public:
    static inline Handle<ColorFloorGameManager> Instance;
    Handle<GameObject> gameOverPanel;
    bool isGameOver = false;

    static void reflect(TypeBuilder<ColorFloorGameManager>& t);
    void awake() override;
    /// The player fell: the round is lost.
    void TriggerGameOver();
    /// Refreshes the coin texts after the contact handler raised CoinCount.
    void AddCoin();
};

}  // namespace bf
