#pragma once
#include "core/RoundCoins.h"

namespace bf {

/// The Falling Plates round manager (round flow grows on top of this: the fail panel and coins).
class GameManagerFallingBlocks : public RoundCoins {
    BF_COMPONENT(GameManagerFallingBlocks)
public:
    static inline Handle<GameManagerFallingBlocks> Instance;
    Handle<GameObject> failPanel;
    static void reflect(TypeBuilder<GameManagerFallingBlocks>& t);
    void awake() override;
    /// The player dropped out: the fail panel.
    void ShowFailPanel();
    /// The coin-text refresh.
    void CollectCoin();
};

}  // namespace bf
