#pragma once
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/ui/UiPointerHandler.h"

namespace bf {

/// An on-screen button that holds a virtual button of the input service ("Jump" by default)
/// while a pointer presses it; a tap shorter than a frame still counts as one press. It needs an
/// image (with raycastTarget) on its object or below it to be hit, and darkens that image while
/// held. Switching it off or deactivating its object releases the virtual button.
class TouchButton : public Behaviour, public UiPointerHandler {
    BF_COMPONENT(TouchButton)
public:
    /// The virtual button it holds.
    std::string buttonName = "Jump";
    /// Multiplied into the image's colour while held.
    Color pressedTint{0.7f, 0.7f, 0.7f, 1.0f};

    /// Lists the settings.
    static void reflect(TypeBuilder<TouchButton>& t);
    /// Whether a pointer holds it now.
    bool held() const { return held_; }

    /// Releases the virtual button.
    void onDisable() override;
    /// Pointer handling: held on down, released on up or when the press is lost.
    void onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerUp(const UiPointerEvent& e, bool over) override;
    void onUiPointerCancel() override;

private:
    void release(bool fromPointer);

    bool held_ = false;
    int64_t pressFrame_ = -1;
    Color restColor_;
    bool tinted_ = false;
};

}  // namespace bf
