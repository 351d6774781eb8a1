#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/ObjectId.h"
#include "platform/input/InputScript.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPointerHandler.h"
#include "platform/ui/UiRect.h"

namespace bf {

class Component;
class GameObject;
class InputSystem;
class UiPainter;
struct WindowEvent;

/// What lies under a point of the window.
struct UiHit {
    /// The top-most UI element (an image, a label that catches pointers, a self-drawn slider), or nullptr.
    GameObject* object = nullptr;
    /// The button, slider or other pointer handler that takes the pointer (on the element or above it), or nullptr.
    Component* handler = nullptr;
};

/// The UI service: pointer input (mouse and touch) to buttons and sliders, presses by object path
/// for scripted play, drawing of every shown canvas and world label, and the UI part of the state
/// dump. Pointer events are hit-tested when given (so the caller learns at once whether the UI
/// takes them) and delivered at the next frame's start. Elements are hit top-most first: canvases
/// by sorting order, then later in the hierarchy (children over parents, later siblings over
/// earlier ones). A tap presses a button when it goes down and comes up on the same button.
/// Headless (no UI frame open) everything works the same and nothing is drawn.
class UiSystem : public EngineSystem {
public:
    /// The pointer id of the mouse; touches use their finger ids.
    static constexpr int64_t kMousePointer = -1;

    /// Installs the sprite library and takes the input script's UI entries when an input service exists.
    UiSystem();
    /// Gives the input script's UI entries back.
    ~UiSystem() override;

    /// After the input service, so script presses and pointers come in frame step 1.
    int order() const override { return -50; }
    /// Delivers the pointer events given since the last frame.
    void frameStart() override;
    /// Takes the window frame's size and camera from the renderer, then paints into the UI frame in
    /// progress, once per UI frame (nothing when none is open).
    void draw() override;
    /// Cancels held presses before the scene's objects go.
    void sceneUnloading() override;
    /// Adds "ui": canvases, texts, images, buttons, sliders, effects and world labels by object path.
    void dumpState(nlohmann::json& out) override;

    // ---- the window and the camera ----
    // Each window frame the UI takes both from the frame the renderer is drawing (draw); headless
    // there is none. The window code also gives the size when the window is resized, and tests
    // set both directly.
    /// The window's drawable size in pixels (while the UI layer draws, its display size is taken).
    static void setScreenSize(int width, int height);
    /// The camera world-space UI is seen from: world to clip space (column-major 4x4, e.g.
    /// Matrix4x4::m of RenderCamera::viewProjection), its position and rotation, the screen size.
    static void setCamera(const std::array<float, 16>& viewProjection, const Vector3& position, const Quaternion& rotation,
                          int screenWidth, int screenHeight);
    /// No camera: world-space UI is neither drawn nor hit.
    static void clearCamera();

    // ---- pointers, in window pixels from the top-left corner ----
    /// A pointer went down; true when the UI takes it (it is over a UI element), so game input
    /// should ignore it and its release.
    bool pointerDown(float x, float y, int64_t pointer = kMousePointer);
    /// A pointer moved (held or hovering).
    void pointerMove(float x, float y, int64_t pointer = kMousePointer);
    /// A pointer came up; true when its press belonged to the UI.
    bool pointerUp(float x, float y, int64_t pointer = kMousePointer);
    /// A press was lost (focus lost): its handler is told, nothing is pressed.
    void pointerCancel(int64_t pointer = kMousePointer);
    /// Feeds one window event (mouse, touch, focus); true when the UI takes it.
    bool handleWindowEvent(const WindowEvent& e);

    /// Whether a pointer is over a UI element now, or holds one (a slider dragged off it).
    bool pointerOverUi() const;
    /// Whether a UI element lies under a window point.
    bool pointerOverUi(float x, float y) const;
    /// Whether some pointer's press belongs to the UI: held now, waiting to be delivered, or
    /// released in this frame. Game input ignores such presses.
    bool consumedPointer() const;
    bool consumedPointer(int64_t pointer) const;
    /// The top-most element under a window point and its handler.
    UiHit hitTest(float x, float y) const;

    // ---- scripted play ----
    /// Presses the button on the object at that path as a tap would (now); false with why when
    /// there is no such button or it is inactive, disabled, not interactable or on a hidden canvas.
    bool pressButton(const std::string& path, std::string* why = nullptr);
    /// Sets the slider on the object at that path (notifying its listeners); false with why as for buttons.
    bool setSlider(const std::string& path, float value, std::string* why = nullptr);
    /// Handles the input script's UI entries ("ui" presses and "slider" values).
    bool handleScriptEvent(const InputScript::Event& e, std::string& why);
    /// Sends the input service's script UI entries here (done at construction when one exists).
    void connectInput(InputSystem* input);

    // ---- layout checks ----
    /// What is wrong with the shown screen canvases at a window of that size, one line per fault:
    /// an element (image, text, touch control) leaving the window, a text that does not fit its
    /// rectangle, or two elements of one canvas overlapping where neither is inside the other in
    /// the hierarchy (parts of one touch control, and siblings one wholly inside the other, as
    /// layers of one picture, are fine; so is whatever an opaque full-window panel covers).
    /// Texts are measured by `measure` (canvas units); full-window backdrops are left out.
    std::vector<std::string> layoutProblems(int width, int height,
                                            const TextLayout::Measure& measure = &TextLayout::generous) const;

    // ---- drawing ----
    /// Draws world labels, world canvases, then screen canvases by sorting order.
    void paint(UiPainter& painter) const;
    /// Elements drawn by the last draw.
    int lastDrawnElements() const { return lastDrawn_; }

private:
    /// The screen size and camera of the window frame being drawn, when there is one.
    void takeDrawnView();
    struct Node {
        GameObject* go = nullptr;
        UiPlacement place;
        UiRect screen;
        bool onScreen = false;
        float unit = 1.0f;
    };
    struct Pointer {
        Vector2 position;
        Vector2 pressPosition;
        bool known = false;
        bool down = false;
        bool pressOnUi = false;
        bool upPending = false;
        int64_t releasedFrame = -1;
        ObjectId handler;
    };
    struct PendingEvent {
        enum class Kind { Down, Move, Up, Cancel };
        Kind kind = Kind::Move;
        int64_t pointer = kMousePointer;
        Vector2 position;
    };

    /// Visits every shown UI object, back to front; drawing shows held buttons shrunk.
    void walk(const std::function<void(const Node&)>& visit, bool drawing = false) const;
    void visitTree(GameObject* go, const UiPlacement& place, const std::function<void(const Node&)>& visit,
                   bool drawing) const;
    UiPointerHandler* handlerOf(const Pointer& p, Component** comp = nullptr) const;
    UiPointerEvent eventFor(Component* handler, int64_t pointer, const Pointer& p, const Vector2& at) const;
    void deliver(const PendingEvent& e);

    std::map<int64_t, Pointer> pointers_;
    std::vector<PendingEvent> pending_;
    InputSystem* input_ = nullptr;
    mutable int lastDrawn_ = 0;
    int lastPaintedUiFrame_ = -1;
};

}  // namespace bf
