/*
 * Turns pointer presses on a UI element into a held virtual button. Pointer down sets the button
 * and tints the graphic; up, cancel and disable all end in release(), which undoes both. The held_
 * flag makes a second down or a second release do nothing.
 */
#include "platform/packages/TouchButton.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Graphic.h"

namespace bf {

void TouchButton::reflect(TypeBuilder<TouchButton>& t) {
    t.field("buttonName", &TouchButton::buttonName).field("pressedTint", &TouchButton::pressedTint);
}
BF_REGISTER_COMPONENT(TouchButton)

void TouchButton::onDisable() { release(false); }

void TouchButton::onUiPointerDown(const UiPointerEvent&) {
    if (held_) return;
    held_ = true;
    pressFrame_ = Engine::get().frameCount();
    if (InputSystem* in = engine().system<InputSystem>()) in->setTouchButton(buttonName, true);
    if (auto* g = gameObject()->getComponentInChildren<Graphic>()) {
        // Saved before tinting so that release() can put the exact colour back: a red of 0.5 under
        // the default tint of 0.7 shows as 0.35 while held.
        restColor_ = g->color;
        g->color = multiply(restColor_, pressedTint);
        tinted_ = true;
    }
}

void TouchButton::onUiPointerUp(const UiPointerEvent&, bool) { release(true); }

void TouchButton::onUiPointerCancel() { release(false); }

void TouchButton::release(bool fromPointer) {
    if (!held_) return;
    held_ = false;
    if (InputSystem* in = engine().system<InputSystem>()) {
        in->setTouchButton(buttonName, false);
        // Down and up came in the same frame: the input service never saw it held.
        if (fromPointer && pressFrame_ == Engine::get().frameCount()) in->pressButton(buttonName);
    }
    if (tinted_)
        if (auto* g = gameObject()->getComponentInChildren<Graphic>()) g->color = restColor_;
    tinted_ = false;
}

}  // namespace bf
