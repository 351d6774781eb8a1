#pragma once
#include <string>

namespace bf {

/// What the window draws for a full-screen ad that is up (an interstitial, a rewarded ad or an
/// app-open ad), as the stand-in that shows it describes it.
struct FullscreenAdView {
    /// "Interstitial", "Rewarded" or "App open".
    std::string kind;
    /// The ad unit and the network that served it.
    std::string adUnit;
    std::string network;
    /// Seconds the ad has been up and how long it plays.
    double elapsed = 0.0;
    double duration = 0.0;
    /// A rewarded ad: whether it pays out when watched to the end, and whether it already has.
    bool rewarded = false;
    bool rewardEarned = false;

    /// Whole seconds left to play (rounded up), 0 once it has played out.
    int secondsLeft() const {
        double left = duration - elapsed;
        if (left <= 0) return 0;
        int s = static_cast<int>(left);
        return s < left ? s + 1 : s;
    }
};

}  // namespace bf
