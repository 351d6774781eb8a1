/*
 * Turns a trigger volume into a counter of rewarded ads. Entering it starts a coroutine that waits
 * and then asks the ad manager for an ad; the ad's callback runs Reward(), which raises and stores
 * the count. Once the count reaches adsRequired, Reward() also records the skin as bought,
 * refreshes the player and deactivates the pad.
 */
#include "ads/RewardedVideoUnlock.h"

#include "ads/AdsManger1.h"
#include "core/PlayerSelector.h"
#include "core/PrefsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/WorldLabel.h"

namespace bf {

void RewardedVideoUnlock::reflect(TypeBuilder<RewardedVideoUnlock>& t) {
    t.field("unlockPrefKey", &RewardedVideoUnlock::unlockPrefKey)
        .field("unlockPrefKey_Value", &RewardedVideoUnlock::unlockPrefKey_Value)
        .field("itemKey", &RewardedVideoUnlock::itemKey)
        .field("adsRequired", &RewardedVideoUnlock::adsRequired)
        .field("adsLeftText", &RewardedVideoUnlock::adsLeftText)
        .op("Reward", &RewardedVideoUnlock::Reward);
}
BF_REGISTER_COMPONENT(RewardedVideoUnlock)

bool RewardedVideoUnlock::IsUnlocked() {
    return adsWatched >= adsRequired || PlayerPrefs::GetInt(unlockPrefKey, 0) == 1;
}

void RewardedVideoUnlock::start() {
    // Must come before IsUnlocked(), which compares this count with adsRequired.
    adsWatched = PlayerPrefs::GetInt(itemKey, 0);
    if (IsUnlocked()) {
        gameObject()->setActive(false);
        return;
    }
    UpdateLabel();
}

void RewardedVideoUnlock::UpdateLabel() {
    WorldLabel* label = adsLeftText.get();
    if (!label) return;
    label->setText(IsUnlocked() ? std::string("Unlocked!") : Format::of("{0}/{1}", adsWatched, adsRequired));
}

void RewardedVideoUnlock::onTriggerEnter(Collider& other) {
    if (other.gameObject()->tag() != "Player" || IsUnlocked() || !enabled()) return;
    // A second entry replaces the handle; the earlier wait runs on.
    stayCoroutine = startCoroutine(waitAndAsk(Handle<Collider>(&other)));
}

void RewardedVideoUnlock::onTriggerExit(Collider& other) {
    if (other.gameObject()->tag() != "Player") return;
    if (stayCoroutine.valid()) {
        stopCoroutine(stayCoroutine);
        stayCoroutine = {};
    }
}

Routine RewardedVideoUnlock::waitAndAsk(Handle<Collider> player) {
    co_await WaitForSeconds{1.0f};
    // A second has passed, so the collider may be gone and the pad may have been unlocked
    // meanwhile; everything is looked up and tested again.
    Collider* c = player.get();
    AdsManger1* ads = AdsManger1::Instance.get();
    if (c && c->gameObject()->tag() == "Player" && !IsUnlocked() && ads) {
        // The ad can end after the pad is destroyed. The callback therefore holds a handle, and
        // the reward is dropped when it no longer resolves.
        Handle<RewardedVideoUnlock> self(this);
        Log::info(Format::of("Rewarded unlock pad {0}: asking for a rewarded ad ({1}/{2})", gameObject()->name(),
                             adsWatched, adsRequired));
        ads->ShowRewardedAd([self] {
            if (RewardedVideoUnlock* pad = self.get()) pad->Reward();
        });
    }
    // Marks the wait as over, so a later exit finds no coroutine to stop.
    stayCoroutine = {};
}

void RewardedVideoUnlock::Reward() {
    ++adsWatched;
    PlayerPrefs::SetInt(itemKey, adsWatched);
    bool unlockedNow = false;
    // With adsRequired at 3, the first two calls only store progress and the third unlocks.
    if (adsWatched >= adsRequired) {
        PlayerPrefs::SetInt(unlockPrefKey, unlockPrefKey_Value);
        PlayerPrefs::SetInt(PrefsKeys::playerBought(unlockPrefKey_Value), 1);
        if (PlayerSelector* s = PlayerSelector::Instance()) s->UpdatePlayer();
        unlockedNow = true;
    }
    // One save covers the count and, on an unlock, both marks written above.
    PlayerPrefs::Save();
    UpdateLabel();
    Log::info(Format::of("Rewarded unlock pad {0}: {1}/{2} ads watched{3}", gameObject()->name(), adsWatched,
                         adsRequired, unlockedNow ? std::string(", skin unlocked") : std::string()));
    if (unlockedNow) gameObject()->setActive(false);
}

}  // namespace bf
