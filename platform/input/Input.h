#pragma once
#include <string>

#include "platform/math/Vector2.h"

namespace bf {

/// The game's view of the input service: the virtual axes and buttons, and the feeds that drive
/// them without a device (the autopilot). Every call is harmless when no input service runs.
struct Input {
    /// Raw value of a virtual axis in [-1, 1] ("Horizontal", "Vertical"); 0 for an unknown axis.
    static float GetAxisRaw(const std::string& name);
    /// The virtual button went down this frame.
    static bool GetButtonDown(const std::string& name);
    /// The virtual button is held.
    static bool GetButton(const std::string& name);

    /// While set, the axes read these values instead of the devices (the autopilot's stick).
    static void SetOverrideAxes(const Vector2& axes);
    /// Gives the axes back to the devices.
    static void ClearOverrideAxes();
    /// A press of a virtual button for this frame.
    static void PressButton(const std::string& name);
    /// Whether an input service runs.
    static bool Available();
};

}  // namespace bf
