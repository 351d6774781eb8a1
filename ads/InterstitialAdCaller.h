#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Asks the ad manager for an interstitial when its scene starts (the way back from a round).
/// With SecondCall it stays silent on the first such occasion after each start of the game
/// and asks on every later one.
class InterstitialAdCaller : public Behaviour {
    BF_COMPONENT(InterstitialAdCaller)
public:
    /// Skip the first occasion after the game starts.
    bool SecondCall = false;

    static void reflect(TypeBuilder<InterstitialAdCaller>& t);
    /// Asks for the interstitial (or, with SecondCall, marks the first occasion as passed).
    void start() override;
    /// A proper quit starts the count again for the next run.
    void onApplicationQuit() override;
};

}  // namespace bf
