/*
 * Merges keyboard, gamepad, touch, script and override input into named axes and buttons once per
 * frame. Device setters only record what is held or pending. frameStart plays due script entries,
 * combines the sources and publishes the result, which the query methods then return unchanged
 * until its next call. It must therefore run once per frame, after device events arrive and before
 * game code reads input.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace bf {

InputSystem::InputSystem() = default;
InputSystem::~InputSystem() = default;

void InputSystem::setKey(const std::string& key, bool down) {
    if (down) {
        // A repeat of a key already held does not count as a new press. A key pressed and released
        // between two frames stays pending, so keyDown still reports it.
        if (!keysHeld_.count(key)) pendingKeyDowns_.insert(key);
        keysHeld_.insert(key);
    } else {
        keysHeld_.erase(key);
    }
}

void InputSystem::setGamepadButton(const std::string& b, bool down) {
    if (down) gamepadButtons_.insert(b);
    else gamepadButtons_.erase(b);
}

void InputSystem::setTouchButton(const std::string& name, bool down) {
    if (down) touchButtons_.insert(name);
    else touchButtons_.erase(name);
}

// Drops held device state, so keys whose release never arrives do not stick. Script holds and
// pending presses are left alone.
void InputSystem::releaseAll() {
    keysHeld_.clear();
    gamepadButtons_.clear();
    touchButtons_.clear();
    gamepadStick_ = {};
}

// Finds the moment of going down by comparing with the previous frame: held, held, released gives
// down true, false, false. Calling it twice in one frame would lose that moment.
void InputSystem::updateButton(const std::string& name, bool held) {
    ButtonState& b = buttons_[name];
    b.down = held && !b.held;
    b.held = held;
}

void InputSystem::frameStart() {
    Engine* e = Engine::current();
    const double now = e ? e->realTime() : 0.0;
    const long long frame = e ? e->frameCount() : 0;

    // Scripted entries that are due.
    std::set<std::string> scriptPresses;
    while (scriptIndex_ < script_.events().size()) {
        const auto& ev = script_.events()[scriptIndex_];
        // The tiny tolerance lets an entry fire on its intended frame when rounding leaves the
        // clock just short of its time.
        bool due = ev.frame >= 0 ? frame >= ev.frame : now + 1e-9 >= ev.time;
        // Stopping at the first entry not yet due relies on the script's sort order. Time entries
        // follow frame entries there, so one at t 1 waits while an entry for frame 600 is
        // outstanding.
        if (!due) break;
        // Advanced before dispatch, so an entry is played once even if its handler refuses it.
        ++scriptIndex_;
        switch (ev.kind) {
            case InputScript::Event::Kind::Axis: scriptAxes_[ev.target] = ev.value; break;
            case InputScript::Event::Kind::Press: scriptPresses.insert(ev.target); break;
            // Counted from the current time, not the entry's own, so a late frame does not shorten
            // the hold. A new hold on the same button replaces the old end time.
            case InputScript::Event::Kind::Hold: scriptHoldUntil_[ev.target] = now + ev.duration; break;
            // Adds a press without marking the key held, so a scripted "D" shows in keyDown for
            // one frame but does not move the axis.
            case InputScript::Event::Kind::Key: pendingKeyDowns_.insert(ev.target); break;
            case InputScript::Event::Kind::Overlay:
            case InputScript::Event::Kind::Background:
            case InputScript::Event::Kind::Network: {
                std::string why;
                if (!deviceHandler_) Log::warning("Input script: nothing handles \"" + ev.target + "\"");
                else if (!deviceHandler_(ev, why)) Log::warning("Input script: " + ev.target + ": " + why);
                break;
            }
            case InputScript::Event::Kind::UiPress:
            case InputScript::Event::Kind::Slider: {
                std::string why;
                if (blocked()) {
                    Log::warning("Input script: " + ev.target + ": an ad or dialog covers the screen");
                } else if (!uiHandler_) {
                    Log::warning("Input script: no user interface to send \"" + ev.target + "\" to");
                } else if (!uiHandler_(ev, why)) {
                    Log::warning("Input script: " + ev.target + ": " + why);
                }
                break;
            }
        }
    }
    // Runs before buttons are computed, so a hold that ends at 2.5 is already released in the
    // first frame at or after that time.
    for (auto it = scriptHoldUntil_.begin(); it != scriptHoldUntil_.end();) {
        if (now >= it->second) it = scriptHoldUntil_.erase(it);
        else ++it;
    }

    // Script keys were added above, so they count in this same frame. The clear is needed because
    // a moved-from set has no guaranteed contents.
    keysDownThisFrame_ = std::move(pendingKeyDowns_);
    pendingKeyDowns_.clear();

    auto key = [this](const char* k) { return keysHeld_.count(k) > 0; };
    // Opposite keys cancel out: D and A together give 1 - 1 = 0.
    float kx = (key("D") || key("Right") ? 1.0f : 0.0f) - (key("A") || key("Left") ? 1.0f : 0.0f);
    float ky = (key("W") || key("Up") ? 1.0f : 0.0f) - (key("S") || key("Down") ? 1.0f : 0.0f);
    float h = kx, v = ky;
    // The source with the larger magnitude wins on each axis separately, and a tie keeps the
    // earlier one. Keys at -1 against a stick at 0.6 stay at -1; the values are not added.
    auto take = [&](float a, float b) {
        if (std::fabs(a) > std::fabs(h)) h = a;
        if (std::fabs(b) > std::fabs(v)) v = b;
    };
    // A small dead zone keeps a resting stick from drifting the player.
    Vector2 stick = gamepadStick_.magnitude() < 0.15f ? Vector2{} : gamepadStick_;
    take(stick.x, stick.y);
    if (touchAxesSet_) take(touchAxes_.x, touchAxes_.y);
    // Touch axes last one frame and must be set again before the next, or they stop counting.
    touchAxesSet_ = false;
    auto sh = scriptAxes_.find("Horizontal");
    auto sv = scriptAxes_.find("Vertical");
    take(sh != scriptAxes_.end() ? sh->second : 0.0f, sv != scriptAxes_.end() ? sv->second : 0.0f);
    // Replaces the merged value outright, so an override of zero also silences keys and sticks.
    if (overrideSet_) {
        h = overrideAxes_.x;
        v = overrideAxes_.y;
    }
    axes_["Horizontal"] = std::clamp(h, -1.0f, 1.0f);
    axes_["Vertical"] = std::clamp(v, -1.0f, 1.0f);
    for (const auto& [name, value] : scriptAxes_)
        if (name != "Horizontal" && name != "Vertical") axes_[name] = value;

    bool jumpHeld = key("Space") || gamepadButtons_.count("South") || touchButtons_.count("Jump") ||
                    scriptHoldUntil_.count("Jump");
    updateButton("Jump", jumpHeld);
    // A press from the script, the autopilot or a tap shorter than a frame counts as went-down.
    std::set<std::string> presses = scriptPresses;
    presses.insert(pendingPresses_.begin(), pendingPresses_.end());
    pendingPresses_.clear();
    // Sets down without held, giving a press that lasts one frame. It runs after Jump's update,
    // which would otherwise overwrite it.
    for (const auto& p : presses) {
        ButtonState& b = buttons_[p];
        if (!b.down) b.down = true;
    }
    for (auto& [name, b] : buttons_)
        if (name != "Jump" && !presses.count(name)) {
            bool held = touchButtons_.count(name) || scriptHoldUntil_.count(name);
            b.down = held && !b.held;
            b.held = held;
        }
    // Under an ad or dialog nothing reaches the game.
    if (blocked()) {
        for (auto& [name, value] : axes_) value = 0.0f;
        // Clearing held as well means a button still held when the cover goes away reads as newly
        // down.
        for (auto& [name, b] : buttons_) b.down = b.held = false;
    }
}

float InputSystem::axisRaw(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool InputSystem::buttonDown(const std::string& name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool InputSystem::button(const std::string& name) const {
    auto it = buttons_.find(name);
    // Includes down so that a one-frame press, which never sets held, still reads as pressed.
    return it != buttons_.end() && (it->second.held || it->second.down);
}

bool InputSystem::keyDown(const std::string& key) const { return keysDownThisFrame_.count(key) > 0; }

void InputSystem::dumpState(nlohmann::json& out) {
    // The played count includes entries a handler refused, and a background entry counts as two.
    out["input"] = {{"Horizontal", axisRaw("Horizontal")}, {"Vertical", axisRaw("Vertical")},
                    {"Jump", button("Jump")}, {"scriptEntriesPlayed", scriptIndex_},
                    {"scriptEntries", script_.events().size()}};
}

}  // namespace bf
