#pragma once
#include <string>

#include "platform/engine/Reflect.h"

namespace bf {

class WorldLabel;

/// A pad in the world that unlocks a character skin for rewarded ads: one second after the
/// player steps onto it, it asks for a rewarded ad; every ad watched to the end counts, and after
/// adsRequired of them the skin is owned and the pad goes away for good. Its label counts
/// ("1/3", then "Unlocked!").
class RewardedVideoUnlock : public Behaviour {
    BF_COMPONENT(RewardedVideoUnlock)
public:
    /// Stored key that marks the unlock: the pad counts as unlocked when it reads 1; it receives
    /// unlockPrefKey_Value when the unlock completes.
    std::string unlockPrefKey;
    /// The skin number this pad unlocks (0..7).
    int unlockPrefKey_Value = 0;
    /// Stored key counting the rewarded ads watched for this pad.
    std::string itemKey;
    /// Rewarded ads needed.
    int adsRequired = 3;
    /// The label showing the progress.
    Handle<WorldLabel> adsLeftText;
    /// Rewarded ads watched so far (mirrors the stored itemKey).
    int adsWatched = 0;

    static void reflect(TypeBuilder<RewardedVideoUnlock>& t);
    /// Reads the count; an unlocked pad removes itself, a locked one shows its count.
    void start() override;
    /// The player stepped on: the one-second wait starts.
    void onTriggerEnter(Collider& other) override;
    /// The player stepped off: the wait is cancelled.
    void onTriggerExit(Collider& other) override;

    /// Whether the skin is unlocked (enough ads, or the stored mark reads 1).
    bool IsUnlocked();
    /// One rewarded ad watched: counts, unlocks at the last one, saves, updates the label.
    void Reward();
    /// Shows the count or "Unlocked!".
    void UpdateLabel();
    /// Whether the one-second wait is running (tests, the dump).
    bool waiting() const { return stayCoroutine.valid(); }

private:
    Routine waitAndAsk(Handle<Collider> player);
    CoroutineHandle stayCoroutine;
};

}  // namespace bf
