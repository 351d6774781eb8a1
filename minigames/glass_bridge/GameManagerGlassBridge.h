#pragma once
#include "core/RoundCoins.h"

namespace bf {

/// The Glass Bridge round manager (round flow grows on top of this: coins).
class GameManagerGlassBridge : public RoundCoins {
    BF_COMPONENT(GameManagerGlassBridge)
public:
    static inline Handle<GameManagerGlassBridge> Instance;
    static void reflect(TypeBuilder<GameManagerGlassBridge>& t);
    void awake() override;
    /// The coin-text refresh.
    void UpdateCoinText();
};

}  // namespace bf
