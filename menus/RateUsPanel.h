#pragma once
#include <string>
#include <vector>

#include "platform/engine/Reflect.h"

namespace bf {

/// Asks for a rating of one to five stars: on opening, the filled stars of the current rating grow
/// in one after another; until the player has rated, the fifth star pulses. A tap stores the
/// rating; 4 or 5 stars also open the store page. The stars are redrawn and the panel closes.
/// Everything runs on real time, so it works while the game is paused.
class RateUsPanel : public Behaviour {
    BF_COMPONENT(RateUsPanel)
public:
    /// The five star buttons, left to right; each one's first child is its filled star.
    std::vector<Handle<GameObject>> stars;
    /// The rating shown, 1 to 5.
    int currentRating = 5;
    /// The player has rated.
    bool hasRated = false;
    /// The game's page in the app store, opened for ratings of 4 and 5 (a build setting).
    std::string storePageUrl = "market://details?id=com.brinkfall.game";

    static void reflect(TypeBuilder<RateUsPanel>& t);
    void onEnable() override;

    /// A star was tapped (0 to 4, left to right).
    void OnStarClick(int starIndex);

private:
    Routine ShowStarsAnimation();
    Routine PopStarAnimation();
    Routine UpdateStarsWithAnimation();
    GameObject* filledStar(int i, bool report) const;

    CoroutineHandle fill_;
    CoroutineHandle pulse_;
};

}  // namespace bf
