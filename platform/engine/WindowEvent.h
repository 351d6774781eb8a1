#pragma once
#include <cstdint>
#include <string>

namespace bf {

/// Kinds of window events: the window (RenderDevice::pollEvents) delivers them to the frame loop,
/// which hands them to input and the UI.
enum class WindowEventType {
    Quit,            ///< the window was closed or the system asked the game to quit
    Resized,         ///< width / height hold the new drawable size in pixels
    Minimized,       ///< the window was minimised (skip drawing, pause)
    Restored,        ///< the window came back from being minimised
    FocusLost,       ///< another window got the keyboard
    FocusGained,     ///< the game window got the keyboard back
    KeyDown,         ///< key, scancode, repeat
    KeyUp,           ///< key, scancode
    MouseMove,       ///< x, y (pixels from the top-left), dx, dy
    MouseDown,       ///< button, x, y
    MouseUp,         ///< button, x, y
    MouseWheel,      ///< wheelX, wheelY (positive y scrolls up / away from the user)
    TouchDown,       ///< fingerId, x, y (pixels), nx, ny (0..1 of the window)
    TouchMove,       ///< fingerId, x, y, nx, ny, dx, dy
    TouchUp,         ///< fingerId, x, y, nx, ny
    TextInput,       ///< text (UTF-8)
    GamepadAdded,    ///< gamepad name in text
    GamepadRemoved,  ///< the open gamepad was unplugged
    GamepadAxis,     ///< control ("leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"), value -1..1
    GamepadButtonDown,  ///< control ("a", "b", "x", "y", "back", "start", "dpup", "dpdown", "dpleft", "dpright", ...)
    GamepadButtonUp,    ///< control
};

/// Mouse buttons in MouseDown / MouseUp.
enum class MouseButton { Left = 0, Right = 1, Middle = 2, Other = 3 };

/// One event from the window, in plain game types. Fields that a type does not use stay at defaults.
struct WindowEvent {
    WindowEventType type = WindowEventType::Quit;  ///< what happened
    /// Lower-case key name: "a".."z", "0".."9", "space", "return", "escape", "tab", "backspace",
    /// "left", "right", "up", "down", "left shift", "right shift", "left ctrl", "f1".."f12", ...
    std::string key;
    /// Physical key position code (USB HID usage), stable across keyboard layouts.
    int scancode = 0;
    /// Whether a KeyDown is the key repeating while held.
    bool repeat = false;
    MouseButton button = MouseButton::Left;  ///< for MouseDown / MouseUp
    /// Pixels from the window's top-left corner (mouse and touch).
    float x = 0.0f;
    float y = 0.0f;  ///< (see x)
    /// Movement since the last event of the kind, in pixels.
    float dx = 0.0f;
    float dy = 0.0f;  ///< (see dx)
    /// Touch position as a fraction of the window (0..1 from the top-left).
    float nx = 0.0f;
    float ny = 0.0f;       ///< (see nx)
    float wheelX = 0.0f;   ///< wheel steps to the right
    float wheelY = 0.0f;   ///< wheel steps away from the user
    int64_t fingerId = 0;  ///< which finger, stable from TouchDown to TouchUp
    /// Whether a mouse event was made up by the system from a touch (a touch event came too).
    bool fromTouch = false;
    /// New size for Resized.
    int width = 0;
    int height = 0;  ///< (see width)
    /// Text for TextInput, device name for GamepadAdded.
    std::string text;
    /// Gamepad axis or button name.
    std::string control;
    /// Gamepad axis value, -1..1 (triggers 0..1).
    float value = 0.0f;
};

}  // namespace bf
