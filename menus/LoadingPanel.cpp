/*
 * Runs a timed progress bar as a coroutine: onEnable checks and resets the two widgets and hides
 * the target, then FillLoadingBar advances the bar once a frame and finally swaps the panel for
 * the target. The bar measures elapsed time, not the progress of an actual load. Both widgets must
 * be assigned for a fill to start, while the target may be null.
 */
#include "menus/LoadingPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bf {

void LoadingPanel::reflect(TypeBuilder<LoadingPanel>& t) {
    t.field("fillImage", &LoadingPanel::fillImage)
        .field("percentageText", &LoadingPanel::percentageText)
        .field("targetObject", &LoadingPanel::targetObject)
        .field("fillDuration", &LoadingPanel::fillDuration);
}
BF_REGISTER_COMPONENT(LoadingPanel)

std::string LoadingPanel::percentText(float progress) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return std::to_string(static_cast<int>(std::nearbyint(progress * 100.0f))) + "%";
}

void LoadingPanel::onEnable() {
    Log::info(Format::of("LoadingPanel enabled: time scale {0}, panel active {1}", Engine::get().timeScale(),
                         gameObject()->activeInHierarchy()));
    Image* fill = fillImage.get();
    Text* label = percentageText.get();
    if (!fill) {
        Log::error("Fill Image is not assigned");
        return;
    }
    if (!label) {
        Log::error("Percentage Text is not assigned");
        return;
    }
    // The empty state is drawn here because the coroutine adds a frame's time before its first
    // write to the bar.
    fill->fillAmount = 0.0f;
    label->setText("0%");
    if (GameObject* target = targetObject.get()) target->setActive(false);
    startCoroutine(FillLoadingBar());
}

Routine LoadingPanel::FillLoadingBar() {
    Log::info("Starting FillLoadingBar");
    float elapsed = 0.0f;
    // The sequence stops by itself when the panel's object goes inactive; the handles are read
    // again after every wait in case a label was destroyed meanwhile.
    while (elapsed < fillDuration && gameObject()->activeInHierarchy()) {
        elapsed += Engine::get().unscaledDeltaTime();
        // The clamp absorbs the overshoot of the last frame: with fillDuration 3, an elapsed time
        // of 3.03 gives 1 rather than 1.01.
        float progress = fillDuration > 0.0f ? std::clamp(elapsed / fillDuration, 0.0f, 1.0f) : 1.0f;
        Image* fill = fillImage.get();
        Text* label = percentageText.get();
        if (fill) fill->fillAmount = progress;
        if (label) label->setText(percentText(progress));
        Log::info(Format::of("Filling: progress {0}, fillAmount: {1}, percentage: {2}", progress,
                             fill ? fill->fillAmount : 0.0f, label ? label->text : std::string()));
        co_await WaitForEndOfFrame{};
    }
    // A fillDuration of 0 or less never enters the loop, so the full state has to be written here
    // as well.
    if (Image* fill = fillImage.get()) fill->fillAmount = 1.0f;
    if (Text* label = percentageText.get()) label->setText("100%");
    Log::info("Loading complete");
    if (GameObject* target = targetObject.get()) {
        target->setActive(true);
        Log::info("Target object " + target->name() + " set active");
    }
    // Hiding the panel comes after showing the target, because the sequence runs on this very
    // object and stops once it is inactive.
    gameObject()->setActive(false);
    Log::info("Loading panel deactivated");
}

}  // namespace bf
