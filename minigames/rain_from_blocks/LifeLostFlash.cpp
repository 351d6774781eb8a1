/*
 * Polls the game manager's life count every frame and, when it has dropped since the last look,
 * sets the opacity to its peak, fades it and writes it to the image.
 */
#include "minigames/rain_from_blocks/LifeLostFlash.h"

#include <algorithm>

#include "minigames/rain_from_blocks/GameManagerRainingBlocks.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace bf {

void LifeLostFlash::reflect(TypeBuilder<LifeLostFlash>& t) {
    t.field("peakAlpha", &LifeLostFlash::peakAlpha).field("fadeTime", &LifeLostFlash::fadeTime);
}
BF_REGISTER_COMPONENT(LifeLostFlash)

void LifeLostFlash::start() {
    if (GameManagerRainingBlocks* m = GameManagerRainingBlocks::Instance.get()) lastLives_ = m->lives;
    if (Image* img = gameObject()->getComponent<Image>()) img->color.a = 0.0f;
}

void LifeLostFlash::update() {
    if (GameManagerRainingBlocks* m = GameManagerRainingBlocks::Instance.get()) {
        // A negative lastLives_ means no count has been seen yet, so the first reading sets the
        // baseline without flashing.
        if (lastLives_ >= 0 && m->lives < lastLives_) alpha_ = peakAlpha;
        lastLives_ = m->lives;
    }
    if (alpha_ > 0.0f)
        alpha_ = std::max(0.0f, alpha_ - (fadeTime > 0 ? peakAlpha * Engine::get().unscaledDeltaTime() / fadeTime : alpha_));
    if (Image* img = gameObject()->getComponent<Image>()) img->color.a = alpha_;
}

}  // namespace bf
