#pragma once
#include <vector>

#include "platform/engine/Reflect.h"
#include "platform/math/DateTime.h"

namespace bf {

class Button;
class Image;
class Text;

/// The seven-day reward calendar: one reward becomes due 24 hours after the previous claim (at once
/// on a fresh install) by the device's local clock; claiming marks the day and the next day waits.
/// After day 7 the cycle starts again. The claim moment and the day index are stored.
class DailyRewardPanel : public Behaviour {
    BF_COMPONENT(DailyRewardPanel)
public:
    static constexpr const char* LastClaimTimeKey = "LastClaimTime";
    static constexpr const char* DayIndexKey = "DayIndex";

    /// The calendar panel; shown when a reward is due.
    Handle<GameObject> rewardPanel;
    /// The claim button (bound to ClaimReward before the first frame).
    Handle<Button> claimButton;
    /// One per day slot; its length is the number of slots the panel updates.
    std::vector<Handle<Image>> rewardBackgrounds;
    /// Per slot: the mark shown once that day has been claimed.
    std::vector<Handle<GameObject>> claimedRewardObjects;
    /// Per slot: the highlight shown while that day is due.
    std::vector<Handle<GameObject>> availableRewardObjects;
    /// Countdown to the next reward ("05H 07M").
    Handle<Text> timerText;
    /// Per slot: the effect shown when that day is claimed.
    std::vector<Handle<GameObject>> rewardParticles;
    /// Index 0 to 6 of the day waiting to be claimed.
    int currentDayIndex = 0;
    /// Moment of the last claim (the earliest date-time when there has been none).
    DateTime lastClaimTime;
    /// A reward is due.
    bool canClaim = false;

    static void reflect(TypeBuilder<DailyRewardPanel>& t);
    void start() override;
    void onEnable() override;
    void update() override;

    /// Grants the due reward, marks the day and starts the next 24 hours.
    void ClaimReward();
    /// Debug: makes the next reward due at once.
    void SetNextDayAvailableForTesting();

    /// Coins a day grants (days 1, 3 and 5 announce 100, 300 and 500; the others grant none).
    static int coinsForDay(int dayIndex);

private:
    void LoadData();
    void SaveData();
    void UpdatePanel();
    void UpdateTimer();
    void SetRewardState(int index, bool claimed, bool available);
    double hoursSinceClaim() const;
    DateTime now() const;
};

}  // namespace bf
