/*
 * Turns pointer events into button presses and picks the tint for the button's state. A pointer
 * down arms pressed_, and the matching pointer up disarms it and, when still over the button, goes
 * through press(), which checks canPress() and then runs click(). Calling click() directly skips
 * those checks.
 */
#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace bf {

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("pressedScale", &Button::pressedScale)
        .field("targetGraphic", &Button::targetGraphic)
        .field("onClick", &Button::persistentCalls)
        .op<&Button::click>("Press");
}
BF_REGISTER_COMPONENT(Button)

bool Button::canPress(std::string* why) const {
    // Stores the reason only when the caller asked for one, and returns false so that each check
    // below is a single return.
    auto no = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (!gameObject()->activeInHierarchy()) return no("the button's object is inactive");
    if (!enabled()) return no("the button is disabled");
    if (!interactable) return no("the button is not interactable");
    bool onCanvas = false;
    // Starts at the button's own object and goes on to the top of the hierarchy, because a
    // disabled canvas at any level blocks the press, not just the nearest one.
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->getComponent<Canvas>()) {
            onCanvas = true;
            if (!c->enabled()) return no("the button's canvas is disabled");
        }
    if (!onCanvas) return no("the button is not on a canvas");
    return true;
}

bool Button::press(std::string* why) {
    if (!canPress(why)) return false;
    click();
    return true;
}

void Button::click() {
    // Works on a copy, so a call that edits persistentCalls does not disturb this loop.
    const std::vector<UiCall> calls = persistentCalls;
    // A failing call is logged and the rest still run. The index is part of the log key, so each
    // failing call gets its own message.
    for (size_t i = 0; i < calls.size(); ++i) {
        std::string why;
        if (!calls[i].invoke(&why))
            Log::once(this, "onClick" + std::to_string(i), LogLevel::Error,
                      "Button \"" + gameObject()->path() + "\": " + why);
    }
    onClick.invoke();
}

Graphic* Button::tintTarget() const {
    // The handle is resolved on each use, and an empty one falls back to the object's own graphic.
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject()->getComponent<Graphic>();
}

Color Button::currentTint() const {
    // Checked before pressed_, so a button made non-interactable while held shows disabledColor at
    // once.
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Button::onDisable() { pressed_ = false; }

void Button::onUiPointerDown(const UiPointerEvent&) {
    if (interactable && isActiveAndEnabled()) pressed_ = true;
}

void Button::onUiPointerUp(const UiPointerEvent&, bool over) {
    const bool wasPressed = pressed_;
    // Cleared before the press runs, so listeners already see the button as released. press()
    // checks the state again, as it may have changed since the pointer went down.
    pressed_ = false;
    if (wasPressed && over) press();
}

void Button::onUiPointerCancel() { pressed_ = false; }

}  // namespace bf
