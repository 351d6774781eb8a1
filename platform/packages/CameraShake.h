#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Vector3.h"

namespace bf {

/// Shakes its object (a camera) for a moment each time it is switched on (a fall, a hit): a
/// jitter that starts at `amplitude` and dies away over `duration` seconds. It adds its offset
/// after every other component has placed the object and takes it back before they run again,
/// so a FollowCamera on the same object follows as if nothing shook. Purely for show; it draws
/// nothing from the game's random numbers.
class CameraShake : public Behaviour {
    BF_COMPONENT(CameraShake)
public:
    /// Largest offset at the start, world units.
    float amplitude = 0.35f;
    /// Seconds until it has died away.
    float duration = 0.6f;
    /// Jolts per second.
    float frequency = 22.0f;
    /// Shakes each time the object is switched on.
    bool playOnEnable = true;

    /// Lists the settings.
    static void reflect(TypeBuilder<CameraShake>& t);
    /// Starts a shake now.
    void play();
    /// Whether it is shaking.
    bool shaking() const { return left_ > 0.0f; }

    /// Shakes when playOnEnable is set.
    void onEnable() override;
    /// Takes its offset back.
    void onDisable() override;
    /// Takes last frame's offset back before the object is placed again.
    void update() override;
    /// Adds this frame's offset.
    void lateUpdate() override;

private:
    void takeBack();

    Vector3 applied_;
    float left_ = 0.0f;
    float phase_ = 0.0f;
};

}  // namespace bf
