#pragma once
#include "core/RoundCoins.h"

namespace bf {

/// The Parkour course manager (course flow grows on top of this: its skip and win panels, coins).
class GameManagerParkour : public RoundCoins {
    BF_COMPONENT(GameManagerParkour)
public:
    static inline Handle<GameManagerParkour> Instance;
    Handle<GameObject> SkipPanel;
    Handle<GameObject> WinPanel;
    static void reflect(TypeBuilder<GameManagerParkour>& t);
    void awake() override;
    /// The coin-text refresh.
    void UpdateCoinText();
};

}  // namespace bf
