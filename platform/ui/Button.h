#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Color.h"
#include "platform/ui/UiCall.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiPointerHandler.h"

namespace bf {

class Graphic;

/// A pressable UI element. A tap presses it when the pointer goes down and comes up on it (it
/// needs a graphic with raycastTarget on its object or below it to be hit). A press runs the
/// calls bound in the scene ("onClick"), then the run-time listeners. While held it shows
/// pressedColor on its target graphic and shrinks a little; when not interactable it shows
/// disabledColor and ignores taps.
class Button : public Behaviour, public UiPointerHandler {
    BF_COMPONENT(Button)
public:
    /// The settings scenes give (and the state dump shows); the operation "Press" clicks it.
    static void reflect(TypeBuilder<Button>& t);

    /// Whether taps press it (a non-interactable button still takes the tap, doing nothing).
    bool interactable = true;
    /// Tint of the target graphic at rest.
    Color normalColor = Color::white();
    /// Tint while held down.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    /// Tint while not interactable.
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    /// Scale of the button while held down.
    float pressedScale = 0.95f;
    /// The graphic that shows the state colours; empty: the first graphic on this object.
    Handle<Graphic> targetGraphic;
    /// The calls bound in the scene, run on every press.
    std::vector<UiCall> persistentCalls;
    /// The run-time press listeners.
    UiEvent<> onClick;

    /// Adds a press listener, dropped once owner (when given) is destroyed; returns its id.
    int addListener(std::function<void()> fn, Handle<Component> owner = {}) { return onClick.addListener(std::move(fn), owner); }
    /// Removes a listener by id; false when there is none.
    bool removeListener(int id) { return onClick.removeListener(id); }
    /// Removes every run-time listener (scene-bound calls stay).
    void removeAllListeners() { onClick.removeAllListeners(); }

    /// Whether a tap would press it now; why receives the reason when not (inactive object,
    /// disabled component, not interactable, hidden canvas).
    bool canPress(std::string* why = nullptr) const;
    /// Presses it as a tap would: false (with why) when it cannot be pressed.
    bool press(std::string* why = nullptr);
    /// Runs the press calls and listeners whatever the button's state.
    void click();

    /// Whether a pointer holds it down now.
    bool isPressed() const { return pressed_; }
    /// The colour its target graphic is tinted with now.
    Color currentTint() const;
    /// The graphic the state colours go to, or nullptr.
    Graphic* tintTarget() const;

    /// Forgets a held press.
    void onDisable() override;
    /// Pointer handling: held on down, pressed on an up over it, released on cancel.
    void onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerUp(const UiPointerEvent& e, bool over) override;
    void onUiPointerCancel() override;

private:
    bool pressed_ = false;
};

}  // namespace bf
