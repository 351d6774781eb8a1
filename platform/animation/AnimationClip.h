#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/animation/ClipCurve.h"
#include "platform/engine/SettingsContext.h"

namespace bf {

/// A named clip (an asset shared by every player of it): a length, a loop flag, keyframed curves of
/// the local position, rotation (Euler degrees) and scale and of the active flag of the animated
/// object and of objects below it, and an optional pose tag. Characters built from primitives are
/// posed by the renderer from the pose (the clip "Run" stands for the running pose), so a pose clip
/// may carry no curves at all.
///
/// File form (assets/animations/<name>.json):
///   {
///     "name": "PlatformSlide",         optional, defaults to the file name
///     "length": 4,                     seconds, optional: the last key's time (1 when that is 0)
///     "loop": true,                    optional, default false
///     "pose": "Run",                   optional pose tag, default none
///     "curves": [                      optional
///       {"path": "",                   below the animated object; "" (default) is the object itself
///        "property": "position",       "position" | "rotation" (Euler degrees) | "scale" | "active"
///        "interpolation": "smooth",    "linear" (default) | "smooth" (eases at every key); active steps
///        "keys": [[0, [0, 0, 0]], {"time": 2, "value": [0, 0, 5]}]}
///     ]                                keys are [time, value] or {"time", "value"}; active values are
///   }                                  true / false; "comment" may appear anywhere
class AnimationClip {
public:
    /// A clip without curves; a length below 0.001 s is raised to it.
    explicit AnimationClip(std::string name = "", float length = 1.0f, bool loop = false);
    /// Shared handle to a new clip (clips are assets shared by their players).
    static std::shared_ptr<AnimationClip> create(std::string name, float length = 1.0f, bool loop = false);

    /// The name it is known by.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// Length in seconds (at least 0.001).
    float length() const { return length_; }
    void setLength(float seconds);
    /// Whether the clip repeats (the clip player's wrap; an animator state may override it).
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    /// Pose tag for characters posed by the renderer (empty: none).
    const std::string& pose() const { return pose_; }
    void setPose(std::string pose) { pose_ = std::move(pose); }

    /// Every curve, in the order they were added.
    const std::vector<ClipCurve>& curves() const { return curves_; }
    /// Whether it animates anything (pose clips need not).
    bool hasCurves() const { return !curves_.empty(); }
    /// The curve of one property at a path, added when missing.
    ClipCurve& curve(const std::string& path, ClipProperty property);
    /// The curve of one property at a path, or nullptr.
    const ClipCurve* findCurve(const std::string& path, ClipProperty property) const;

    /// Adds keys (builder style): local position, local rotation in Euler degrees, local scale, active flag.
    AnimationClip& positionKey(const std::string& path, float time, const Vector3& value);
    AnimationClip& rotationKey(const std::string& path, float time, const Vector3& eulerDegrees);
    AnimationClip& scaleKey(const std::string& path, float time, const Vector3& value);
    AnimationClip& activeKey(const std::string& path, float time, bool on);
    /// Sets the interpolation of one curve (added when missing).
    AnimationClip& interpolation(const std::string& path, ClipProperty property, CurveInterpolation mode);

    /// Where in the clip a play time falls: wrapped into [0, length) when looping, else clamped to [0, length].
    float clipTime(float playTime, bool looping) const;

    /// Reads a clip from its file form; nullptr with errors (naming the place) added to ctx.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& j, LoadContext& ctx,
                                                   const std::string& defaultName = "");
    /// Reads a clip file; nullptr with one message per fault (naming the file and the place).
    static std::shared_ptr<AnimationClip> loadFile(const std::string& path, std::vector<std::string>& errors);

private:
    std::string name_;
    float length_ = 1.0f;
    bool loop_ = false;
    std::string pose_;
    std::vector<ClipCurve> curves_;
};

}  // namespace bf
