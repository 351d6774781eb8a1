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
#include "platform/ui/UiRect.h"

namespace bf {

class RectTransform;
class UiPainter;

/// Which way a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between minValue and maxValue set by dragging along the slider's rectangle. Each
/// change runs the calls bound in the scene ("onValueChanged", given the new value when they bind
/// no argument) and the run-time listeners; setting the value from code does too, but only when
/// it changes. With fillRect and handleRect set it moves those children's anchors; without them
/// it draws a track, a fill and a knob itself (and catches pointers over its rectangle).
class Slider : public Behaviour, public UiPointerHandler {
    BF_COMPONENT(Slider)
public:
    /// The settings scenes give (and the state dump shows); the operation "SetValue" sets it.
    static void reflect(TypeBuilder<Slider>& t);

    /// Whether pointers and scripts move it.
    bool interactable = true;
    /// Which way the value grows along the rectangle.
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Rounds the value to whole numbers.
    bool wholeNumbers = false;
    /// The child stretched from the start to the value, or empty.
    Handle<RectTransform> fillRect;
    /// The child placed at the value, or empty.
    Handle<RectTransform> handleRect;
    /// Colours of the built-in look.
    Color backgroundColor{0.10f, 0.13f, 0.32f, 0.85f};
    /// Colour of the filled part of the built-in look.
    Color fillColor{0.45f, 0.85f, 1.0f, 1.0f};
    /// Colour of the knob of the built-in look.
    Color handleColor = Color::white();
    /// The calls bound in the scene, run on every change.
    std::vector<UiCall> persistentCalls;
    /// The run-time change listeners, given the new value.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// Sets the value (clamped, rounded with wholeNumbers); notifies when it changed.
    void setValue(float v);
    /// Sets the value without notifying anyone.
    void setValueWithoutNotify(float v);
    /// Changes the range; the value is clamped into it (and notifies when that changed it).
    void setRange(float min, float max);
    /// The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    /// Sets the value as a fraction of the range (notifying on change).
    void setNormalizedValue(float t);

    /// Adds a change listener, dropped once owner (when given) is destroyed; returns its id.
    int addListener(std::function<void(float)> fn, Handle<Component> owner = {}) {
        return onValueChanged.addListener(std::move(fn), owner);
    }
    bool removeListener(int id) { return onValueChanged.removeListener(id); }
    void removeAllListeners() { onValueChanged.removeAllListeners(); }

    /// Whether a pointer or script could move it now; why receives the reason when not.
    bool canChange(std::string* why = nullptr) const;
    /// Whether it draws its own track and knob (no fill and handle children given).
    bool drawsItself() const;
    /// Draws the built-in look into a pixel rectangle.
    void paintDefault(UiPainter& painter, const UiRect& rect, float unit) const;

    /// Clamps the value read from the scene and places the fill and handle.
    void onSettingsLoaded() override;
    /// Places the fill and handle.
    void onEnable() override;
    /// Pointer handling: the value follows the pointer from its press on.
    void onUiPointerDown(const UiPointerEvent& e) override;
    void onUiPointerDrag(const UiPointerEvent& e) override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void fromPointer(const UiPointerEvent& e);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace bf

BF_ENUM_NAMES(bf::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
