#pragma once
#include <cstdint>
#include <limits>

#include "platform/engine/Reflect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiPointerHandler.h"

namespace bf {

class RectTransform;

/// The on-screen joystick: a UI element drawn as a base ring with a knob (two child images,
/// "Base" and "Knob", made at creation when the scene gives none). A pointer pressed on it drags
/// the knob; the stick's value is the knob's offset from the centre as a share of the travel
/// (handleRange times half the joystick's smaller side), clamped to the unit circle, and zero
/// inside the dead zone. Every frame while its object is active in the hierarchy (and it is
/// enabled) it gives that value to the input service as the touch axes. Releasing the pointer,
/// losing the press or switching the joystick off puts the knob back to the centre.
class TouchJoystick : public Behaviour, public UiPointerHandler {
    BF_COMPONENT(TouchJoystick)
public:
    /// Knob travel as a share of half the joystick's smaller side.
    float handleRange = 1.0f;
    /// Stick values shorter than this read as zero.
    float deadZone = 0.1f;
    /// The base ring; empty: the child "Base" (made when missing).
    Handle<GameObject> base;
    /// The knob; empty: the child "Knob" (made when missing).
    Handle<GameObject> knob;

    /// Lists the settings.
    static void reflect(TypeBuilder<TouchJoystick>& t);
    /// The stick's value now: x right, y up, length at most 1.
    Vector2 value() const { return value_; }
    /// Whether a pointer holds the knob.
    bool held() const { return pointer_ != kNoPointer; }

    /// Finds or makes the base and knob images.
    void awake() override;
    /// Gives the value to the input service.
    void update() override;
    /// Lets go of the knob.
    void onDisable() override;
    /// Pointer handling: the knob follows the pointer while held.
    void onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerDrag(const UiPointerEvent& e) override;
    void onUiPointerUp(const UiPointerEvent& e, bool over) override;
    void onUiPointerCancel() override;

private:
    static constexpr int64_t kNoPointer = std::numeric_limits<int64_t>::min();
    void follow(const UiPointerEvent& e);
    void release();
    void placeKnob();
    RectTransform* ownRect() const;

    Vector2 value_;
    Vector2 knobOffset_;
    int64_t pointer_ = kNoPointer;
};

}  // namespace bf
