/*
 * Runs the daily reward calendar from two stored values, the moment of the last claim and the
 * index of the waiting day. Starting loads both and draws the slots; after that the timer compares
 * the clock with the claim moment every frame and either shows the countdown or marks the reward
 * as due. A claim pays out, moves both values on, stores them and redraws. The canClaim flag is
 * derived from the claim moment and is the only gate in ClaimReward, so code that changes
 * lastClaimTime should call UpdatePanel afterwards.
 */
#include "menus/DailyRewardPanel.h"

#include <charconv>
#include <string>

#include "core/PrefsKeys.h"
#include "menus/GameManagerLobby.h"
#include "menus/MainMenuManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bf {

void DailyRewardPanel::reflect(TypeBuilder<DailyRewardPanel>& t) {
    t.field("rewardPanel", &DailyRewardPanel::rewardPanel)
        .field("claimButton", &DailyRewardPanel::claimButton)
        .field("rewardBackgrounds", &DailyRewardPanel::rewardBackgrounds)
        .field("claimedRewardObjects", &DailyRewardPanel::claimedRewardObjects)
        .field("availableRewardObjects", &DailyRewardPanel::availableRewardObjects)
        .field("timerText", &DailyRewardPanel::timerText)
        .field("rewardParticles", &DailyRewardPanel::rewardParticles)
        .field("currentDayIndex", &DailyRewardPanel::currentDayIndex)
        .field("canClaim", &DailyRewardPanel::canClaim)
        .op<&DailyRewardPanel::ClaimReward>("ClaimReward")
        .op<&DailyRewardPanel::SetNextDayAvailableForTesting>("SetNextDayAvailableForTesting");
}
BF_REGISTER_COMPONENT(DailyRewardPanel)

namespace {
// Acts only on a real change. UpdatePanel runs every frame while a reward is due, and this check
// avoids switching the same objects on again each time.
void setActive(const Handle<GameObject>& h, bool on) {
    if (GameObject* g = h.get())
        if (g->activeSelf() != on) g->setActive(on);
}
// Adds to a stored counter, counting a missing key as 0. It does not save; the caller has to see
// to that.
void raise(const char* key, int by) { PlayerPrefs::SetInt(key, PlayerPrefs::GetInt(key, 0) + by); }
}  // namespace

DateTime DailyRewardPanel::now() const {
    Device* d = Engine::get().system<Device>();
    return d ? d->now() : DateTime();
}

double DailyRewardPanel::hoursSinceClaim() const { return (now() - lastClaimTime).totalHours(); }

// Takes the zero-based index, so case 2 is day 3. ClaimReward grants exactly this amount, and the
// amounts in its log messages are separate text to keep in step.
int DailyRewardPanel::coinsForDay(int dayIndex) {
    switch (dayIndex) {
        case 0: return 100;
        case 2: return 300;
        case 4: return 500;
        default: return 0;
    }
}

void DailyRewardPanel::LoadData() {
    // The earliest date stands for "never claimed": the hours since then are far more than 24, so
    // the first reward is due at once.
    lastClaimTime = DateTime::minValue();
    if (PlayerPrefs::HasKey(LastClaimTimeKey)) {
        const std::string text = PlayerPrefs::GetString(LastClaimTimeKey);
        int64_t ticks = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        // Only the panel writes this key; anything else is treated as no claim yet.
        if (ec == std::errc() && end == text.data() + text.size() && ticks >= 0 && ticks <= DateTime::MaxTicks)
            lastClaimTime = DateTime::fromTicks(ticks);
        else
            Log::warning("Stored LastClaimTime is not a tick count; treating it as no claim");
    }
    currentDayIndex = PlayerPrefs::GetInt(DayIndexKey, 0);
    // Wraps a stray stored index into 0 to 6. The second step is needed because % keeps the sign:
    // 9 becomes 2, and -1 becomes -1 + 7 = 6.
    if (currentDayIndex < 0 || currentDayIndex > 6) currentDayIndex = ((currentDayIndex % 7) + 7) % 7;
}

void DailyRewardPanel::SaveData() {
    // Stored as text because a tick count is a 64-bit number, too large for the integer
    // preference.
    PlayerPrefs::SetString(LastClaimTimeKey, std::to_string(lastClaimTime.ticks()));
    PlayerPrefs::SetInt(DayIndexKey, currentDayIndex);
    PlayerPrefs::Save();
}

void DailyRewardPanel::SetRewardState(int index, bool claimed, bool available) {
    // A negative index would turn into a huge unsigned value and fail both size checks. The lists
    // may also be shorter than the number of backgrounds.
    const auto i = static_cast<size_t>(index);
    if (i < claimedRewardObjects.size()) setActive(claimedRewardObjects[i], claimed);
    if (i < availableRewardObjects.size()) setActive(availableRewardObjects[i], available);
}

// Recomputes canClaim and redraws each slot. With index 2 and a reward due, slots 0 and 1 show as
// claimed, slot 2 as available and the rest as neither; while waiting, slot 2 shows neither mark.
// It also opens the panel, whether or not a reward is due.
void DailyRewardPanel::UpdatePanel() {
    canClaim = hoursSinceClaim() >= 24.0;
    setActive(rewardPanel, true);
    if (Button* b = claimButton.get()) setActive(Handle<GameObject>(b->gameObject()), canClaim);
    for (int i = 0; i < static_cast<int>(rewardBackgrounds.size()); ++i) {
        if (i < currentDayIndex) SetRewardState(i, true, false);
        else if (i == currentDayIndex && canClaim) SetRewardState(i, false, true);
        else SetRewardState(i, false, false);
    }
}

void DailyRewardPanel::start() {
    for (auto& p : rewardParticles) setActive(p, false);
    LoadData();
    UpdatePanel();
    canClaim = hoursSinceClaim() >= 24.0;
    // UpdatePanel has just opened the panel, so this must come after it to keep the panel hidden
    // when nothing is due.
    setActive(rewardPanel, canClaim);
    if (Button* b = claimButton.get()) {
        Handle<DailyRewardPanel> me(this);
        b->addListener([me] {
            if (DailyRewardPanel* p = me.get()) p->ClaimReward();
        }, Handle<Component>(this));
    }
}

void DailyRewardPanel::onEnable() {
    for (auto& p : rewardParticles) setActive(p, false);
}

void DailyRewardPanel::update() { UpdateTimer(); }

void DailyRewardPanel::UpdateTimer() {
    const TimeSpan r = (lastClaimTime + TimeSpan(24, 0, 0)) - now();
    if (r.ticks() > 0) {
        // Seconds are not shown, so the last minute before the reward already reads "00H 00M".
        if (Text* t = timerText.get()) t->text = Format::of("{0:D2}H {1:D2}M", r.hours(), r.minutes());
        return;
    }
    if (Text* t = timerText.get()) t->text = "00H 00M";
    // From here on each frame redraws through UpdatePanel, which also reopens the panel if it was
    // hidden while the reward is due.
    canClaim = true;
    UpdatePanel();
}

void DailyRewardPanel::ClaimReward() {
    if (!canClaim) return;
    // The day is kept in a local because the payout, the coins and the effect all need the claimed
    // day, while currentDayIndex moves on at the end.
    const int d = currentDayIndex;
    switch (d) {
        // The coin days only log here; their coins are added after the switch. The shuffle days
        // add their counters directly, and SaveData at the end saves them.
        case 0: Log::info("Day 1 Reward: 100 Coins"); break;
        case 1: raise(PrefsKeys::CarShuffle, 1); break;
        case 2: Log::info("Day 3 Reward: 300 Coins"); break;
        case 3: raise(PrefsKeys::PlayerShuffle, 2); break;
        case 4: Log::info("Day 5 Reward: 500 Coins"); break;
        case 5: raise(PrefsKeys::CarShuffle, 2); break;
        case 6:
            raise(PrefsKeys::CarShuffle, 3);
            raise(PrefsKeys::PlayerShuffle, 3);
            break;
        default: break;
    }
    // The announced coins are granted too, and every coin label follows.
    if (const int coins = coinsForDay(d); coins > 0) {
        raise(PrefsKeys::Coins, coins);
        PlayerPrefs::Save();
        if (MainMenuManager* m = MainMenuManager::Instance.get()) m->UpdateCoin();
        if (GameManagerLobby* l = GameManagerLobby::Instance.get()) l->UpdateCoins();
    }
    if (!rewardParticles.empty() && d < static_cast<int>(rewardParticles.size())) {
        Log::info("Reward Particles Turned ON");
        for (auto& p : rewardParticles) setActive(p, false);
        if (GameObject* fx = rewardParticles[static_cast<size_t>(d)].get()) {
            fx->setActive(true);
            // Moves the effect up one level, out of its parent, so that hiding that parent no
            // longer hides the effect.
            Transform* parent = fx->transform()->parent();
            if (parent) fx->transform()->setParent(parent->parent(), true);
        }
    }
    // The new claim moment must be set before UpdatePanel, which then finds about 0 hours elapsed
    // and clears canClaim. That is what stops a second claim.
    lastClaimTime = now();
    // Day 7 has index 6 and wraps to 0, which also clears every claimed mark at the next redraw.
    currentDayIndex = (d + 1) % 7;
    SaveData();
    UpdatePanel();
}

void DailyRewardPanel::SetNextDayAvailableForTesting() {
    // 25 hours is past the 24-hour limit, so the redraw below finds the reward due. The shifted
    // moment is stored and survives a restart.
    lastClaimTime = now() - TimeSpan(25, 0, 0);
    SaveData();
    UpdatePanel();
    Log::info("Next day's reward is now available for testing.");
}

}  // namespace bf
