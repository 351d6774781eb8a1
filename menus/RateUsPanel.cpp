/*
 * Drives the rating panel with three coroutines that share currentRating, hasRated and the star
 * list. onEnable loads the stored rating and starts the fill, which hands over to the pulse of the
 * fifth star while hasRated is false. OnStarClick stores the new rating and starts the redraw,
 * which stops the other two, clears the stars, awaits a new fill and then switches the panel off.
 * OnStarClick sets hasRated before the redraw, so that second fill doesn't start another pulse.
 */
#include "menus/RateUsPanel.h"

#include <cmath>
#include <numbers>

#include "core/PrefsKeys.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace bf {

void RateUsPanel::reflect(TypeBuilder<RateUsPanel>& t) {
    t.field("stars", &RateUsPanel::stars)
        .field("currentRating", &RateUsPanel::currentRating)
        .field("hasRated", &RateUsPanel::hasRated)
        .field("storePageUrl", &RateUsPanel::storePageUrl)
        .op("OnStarClick", &RateUsPanel::OnStarClick);
}
BF_REGISTER_COMPONENT(RateUsPanel)

namespace {
float realDelta() { return Engine::get().unscaledDeltaTime(); }
void setScale(GameObject* g, float s) { g->transform()->setLocalScale(Vector3(s, s, s)); }
}  // namespace

// Gives the first child of star i, or null when the list is too short, the handle is empty or the
// star has no child. i must not be negative. With report false the lookup is silent, which matters
// in PopStarAnimation, where it runs every frame.
GameObject* RateUsPanel::filledStar(int i, bool report) const {
    GameObject* star = i < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(i)].get() : nullptr;
    if (!star) {
        if (report) Log::error(Format::of("Star {0} is null in stars array", i));
        return nullptr;
    }
    if (star->transform()->childCount() == 0) {
        if (report) Log::error(Format::of("Filled star {0} child is null", i));
        return nullptr;
    }
    return star->transform()->child(0)->gameObject();
}

void RateUsPanel::onEnable() {
    Log::info(Format::of("RateUsPanel enabled: time scale {0}, active {1}, scene {2}", Engine::get().timeScale(),
                         gameObject()->activeInHierarchy(), Engine::get().activeSceneName()));
    currentRating = PlayerPrefs::GetInt(PrefsKeys::UserRating, PrefsKeys::UserRatingDefault);
    hasRated = PlayerPrefs::GetInt(PrefsKeys::HasRated, 0) == 1;
    fill_ = startCoroutine(ShowStarsAnimation());
}

Routine RateUsPanel::ShowStarsAnimation() {
    Log::info("Starting ShowStarsAnimation");
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        GameObject* f = filledStar(i, true);
        if (!f) continue;
        setScale(f, 0.0f);
        // With a rating of 3, indices 0 to 2 are switched on and grow, while 3 and 4 are switched
        // off and skipped.
        f->setActive(i < currentRating);
        if (i >= currentRating) continue;
        // The star is looked up again through this handle after each wait, because it may be gone
        // by the next frame.
        Handle<GameObject> fh(f);
        float t = 0.0f;
        while (t < 1.0f && gameObject()->activeInHierarchy()) {
            // A star takes about half a second to grow. With frames of 0.3 s, t goes 0.6, then
            // 1.2; the overshoot lasts until the exact 1.0 is set after the loop.
            t += 2.0f * realDelta();
            if (GameObject* g = fh.get()) {
                setScale(g, t);
                Log::info(Format::of("ShowStarsAnimation: Scaling star {0} to {1}", i, g->transform()->localScale()));
            }
            co_await WaitForEndOfFrame{};
        }
        if (GameObject* g = fh.get()) {
            setScale(g, 1.0f);
            Log::info(Format::of("ShowStarsAnimation: Star {0} set to final scale", i));
        }
    }
    if (!hasRated) pulse_ = startCoroutine(PopStarAnimation());
}

Routine RateUsPanel::PopStarAnimation() {
    Log::info("Starting PopStarAnimation");
    while (!hasRated && gameObject()->activeInHierarchy()) {
        float t = 0.0f;
        while (t < 1.0f && gameObject()->activeInHierarchy()) {
            t += realDelta();
            // Half a sine wave per second: the scale rises from 1 to 1.15 at t = 0.5 and is back
            // near 1 at t = 1, so one beat runs into the next without a visible jump.
            const float s = 1.0f + 0.15f * std::sin(std::numbers::pi_v<float> * t);
            if (GameObject* f = filledStar(4, false)) setScale(f, s);
            Log::info(Format::of("PopStarAnimation: Scaling 5th star to {0}", Vector3(s, s, s)));
            co_await WaitForEndOfFrame{};
        }
    }
}

void RateUsPanel::OnStarClick(int starIndex) {
    Log::info(Format::of("OnStarClick: star {0}, rating {1}, panel active {2}", starIndex, starIndex + 1,
                         gameObject()->activeInHierarchy()));
    currentRating = starIndex + 1;
    hasRated = true;
    PlayerPrefs::SetInt(PrefsKeys::HasRated, 1);
    PlayerPrefs::SetInt(PrefsKeys::UserRating, currentRating);
    // Saved before the store page opens, so the rating is already stored if the player leaves the
    // app there.
    PlayerPrefs::Save();
    Log::info(Format::of("Saved UserRating = {0} and HasRated = 1", currentRating));
    startCoroutine(UpdateStarsWithAnimation());
    // Index 3 gives rating 4, the lowest that opens the store; index 2 gives 3 and only redraws
    // the stars.
    if (currentRating >= 4) {
        Log::info("Redirecting to store");
        if (Device* d = Engine::get().system<Device>()) d->openUrl(storePageUrl);
    }
}

Routine RateUsPanel::UpdateStarsWithAnimation() {
    Log::info(Format::of("UpdateStarsWithAnimation: panel active {0}, unscaled frame time {1}",
                         gameObject()->activeInHierarchy(), realDelta()));
    // Both are stopped before the stars are cleared, otherwise an unfinished fill or pulse would
    // go on writing scales alongside the new fill.
    stopCoroutine(fill_);
    stopCoroutine(pulse_);
    Log::info("Stopped the fill and pulse animations");
    GameObject* fifth = filledStar(4, false);
    if (!fifth) {
        Log::error("Star 4 is null");
        co_return;
    }
    setScale(fifth, 1.0f);
    Log::info("Reset 5th star scale");
    for (int i = 0; i < static_cast<int>(stars.size()); ++i) {
        GameObject* f = filledStar(i, true);
        if (!f) continue;
        setScale(f, 0.0f);
        f->setActive(false);
        Log::info(Format::of("Turned off star {0}", i));
    }
    // Awaited in place, so the panel switches off only after the fill has ended.
    co_await ShowStarsAnimation();
    Log::info("Turning off panel");
    gameObject()->setActive(false);
}

}  // namespace bf
