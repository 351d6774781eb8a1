#pragma once
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/ui/UiRect.h"

namespace bf {

/// One pointer (the mouse or one finger) as a UI element sees it.
struct UiPointerEvent {
    /// UiSystem::kMousePointer for the mouse, the finger id for a touch.
    int64_t pointerId = -1;
    /// Where the pointer is, in window pixels from the top-left corner.
    Vector2 position;
    /// Where it went down.
    Vector2 pressPosition;
    /// The handler's rectangle in window pixels (x, y is its top-left corner).
    UiRect handlerRect;
    /// The pointer's place across the handler's rectangle: (0, 0) bottom-left, (1, 1) top-right.
    Vector2 normalized;
    /// Window pixels per canvas unit of the handler's canvas.
    float canvasScale = 1.0f;
};

/// What a component does with pointers that hit its object or one of its children (buttons,
/// sliders, the on-screen joystick). The UI system finds the nearest handler above the top-most
/// element under the pointer; that handler then gets the pointer's drags and release.
class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
    /// The pointer went down on this handler.
    virtual void onUiPointerDown(const UiPointerEvent&) {}
    /// The pointer moved while held (also outside the handler).
    virtual void onUiPointerDrag(const UiPointerEvent&) {}
    /// The pointer was released; over tells whether it was released over this same handler.
    virtual void onUiPointerUp(const UiPointerEvent&, bool /*over*/) {}
    /// The press was taken away (the object went inactive, the scene changed).
    virtual void onUiPointerCancel() {}
};

}  // namespace bf
