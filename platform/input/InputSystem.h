#pragma once
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/math/Vector2.h"

namespace bf {

/// The virtual axes "Horizontal" and "Vertical" (raw, -1..1) and the button "Jump", fed by the
/// keyboard, a gamepad, the on-screen joystick and jump button, and the harness's input script.
/// Platform components reach it as engine().system<InputSystem>(); game code through Input.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    int order() const override { return -100; }
    void frameStart() override;
    void dumpState(nlohmann::json& out) override;

    /// Raw value of a virtual axis in [-1, 1] (0 for an unknown axis).
    float axisRaw(const std::string& name) const;
    /// The virtual button went down this frame.
    bool buttonDown(const std::string& name) const;
    /// The virtual button is held.
    bool button(const std::string& name) const;
    /// A keyboard key went down this frame (names such as "F11", "Escape", "N").
    bool keyDown(const std::string& key) const;

    // ---- device feeds (window events) ----
    /// A key changed state; names: "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space", ...
    void setKey(const std::string& key, bool down);
    /// Gamepad left stick (x right, y up) and south button.
    void setGamepadStick(const Vector2& v) { gamepadStick_ = v; }
    void setGamepadButton(const std::string& button, bool down);
    /// Forgets every held key and button (focus lost).
    void releaseAll();

    // ---- on-screen controls (the touch-controls package) ----
    /// The on-screen joystick's value this frame (only while its object is active).
    void setTouchAxes(const Vector2& v) { touchAxes_ = v; touchAxesSet_ = true; }
    /// The on-screen jump button is held.
    void setTouchButton(const std::string& name, bool down);

    // ---- scripted input ----
    /// Plays a script from the start of the run; UI entries go to the handler.
    void setScript(InputScript script) { script_ = std::move(script); scriptIndex_ = 0; }
    /// Receives the script's UI presses and slider changes; returns false with a reason when it cannot.
    void setUiHandler(std::function<bool(const InputScript::Event&, std::string&)> h) { uiHandler_ = std::move(h); }
    /// Receives the script's device entries (overlay presses, background, network).
    void setDeviceHandler(std::function<bool(const InputScript::Event&, std::string&)> h) { deviceHandler_ = std::move(h); }
    /// While it answers true (an ad or dialog covers the screen) the game gets no input: the axes
    /// read 0, no button goes down, and the script's UI presses and sliders are refused.
    void setBlocker(std::function<bool()> blocked) { blocker_ = std::move(blocked); }
    /// Whether the game's input is blocked now.
    bool blocked() const { return blocker_ && blocker_(); }
    /// Direct overrides (the autopilot): while set, the axes read these values.
    void setOverrideAxes(const Vector2& v) { overrideAxes_ = v; overrideSet_ = true; }
    void clearOverrideAxes() { overrideSet_ = false; }
    /// A press of a virtual button for this frame (autopilot or tests).
    void pressButton(const std::string& name) { pendingPresses_.insert(name); }

private:
    struct ButtonState {
        bool held = false;
        bool down = false;
    };
    void updateButton(const std::string& name, bool held);

    std::set<std::string> keysHeld_;
    std::set<std::string> keysDownThisFrame_;
    std::set<std::string> pendingKeyDowns_;
    std::set<std::string> gamepadButtons_;
    std::set<std::string> touchButtons_;
    std::set<std::string> pendingPresses_;
    Vector2 gamepadStick_;
    Vector2 touchAxes_;
    bool touchAxesSet_ = false;
    Vector2 overrideAxes_;
    bool overrideSet_ = false;
    std::map<std::string, float> axes_;
    std::map<std::string, ButtonState> buttons_;
    std::map<std::string, float> scriptAxes_;
    std::set<std::string> scriptHeld_;
    std::map<std::string, double> scriptHoldUntil_;
    InputScript script_;
    size_t scriptIndex_ = 0;
    std::function<bool(const InputScript::Event&, std::string&)> uiHandler_;
    std::function<bool(const InputScript::Event&, std::string&)> deviceHandler_;
    std::function<bool()> blocker_;
};


}  // namespace bf
