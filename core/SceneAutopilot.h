#pragma once
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// What an autopilot does with the controls in one frame: the same things a person can do.
struct AutopilotInput {
    /// The virtual axes: x is "Horizontal", y is "Vertical", each in [-1, 1].
    Vector2 move;
    /// Press the virtual button "Jump" this frame.
    bool jump = false;
    /// Object path of a UI button to tap this frame (empty: none).
    std::string pressUi;
};

/// The autopilot of one kind of scene (a mini-game, the hub, the start menu). The harness's
/// --autoplay asks each registered autopilot in turn whether the loaded scene is its own, and the
/// first that says yes plays the frame. An autopilot object lives for the whole run, so it may keep
/// state across scene loads (the hub's tour does); per-scene state is dropped in sceneUnloading().
/// It only ever reads the scene and fills in the controls; it never changes the scene itself.
class SceneAutopilot {
public:
    virtual ~SceneAutopilot() = default;
    /// Short name, shown in the state dump.
    virtual const char* name() const = 0;
    /// Whether the loaded scene is the one this autopilot plays.
    virtual bool applies() const = 0;
    /// Chooses this frame's controls; `in` arrives with everything released.
    virtual void play(AutopilotInput& in) = 0;
    /// The loaded scene is about to go.
    virtual void sceneUnloading() {}
    /// Adds what a check would look at (current goal, decisions made) under this autopilot's name.
    virtual void dumpState(nlohmann::json& out) const;
};

/// Axes that walk a camera-relative player from `from` towards `to` on the ground plane, slowing
/// inside `slowRadius` and standing still within `stopRadius`. Uses the main camera's heading, or
/// world forward when there is no camera.
Vector2 steerAxes(const Vector3& from, const Vector3& to, float slowRadius = 1.5f, float stopRadius = 0.3f);

/// Distance between two points on the ground plane (y ignored).
float flatDistance(const Vector3& a, const Vector3& b);

}  // namespace bf
