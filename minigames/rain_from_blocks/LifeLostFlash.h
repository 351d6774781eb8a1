#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// A red flash over the whole screen each time the player loses a life in Rain From Blocks: the
/// picture on this object lights up and fades out (on unscaled time, so it also ends while the
/// game is paused).
class LifeLostFlash : public Behaviour {
    BF_COMPONENT(LifeLostFlash)
public:
    /// Opacity right after a hit.
    float peakAlpha = 0.45f;
    /// Seconds the flash takes to fade.
    float fadeTime = 0.6f;

    static void reflect(TypeBuilder<LifeLostFlash>& t);
    void start() override;
    void update() override;
    /// The flash's opacity now.
    float alpha() const { return alpha_; }

private:
    int lastLives_ = -1;
    float alpha_ = 0.0f;
};

}  // namespace bf
