#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/PoseBlender.h"
#include "platform/engine/Reflect.h"

namespace bf {

/// Plays an animator controller on its object: holds the parameter values, runs the state machine
/// (transitions with conditions, exit times and cross-fades) on game time, and applies the current
/// clips' transform and active curves after every frame's moments (through the AnimationSystem).
/// Characters built from primitives are posed by the renderer from currentStateName() /
/// currentPose() and normalizedTime().
///
/// Settings: "controller" (asset name), "avatar" (name), "applyRootMotion" (kept, unused), "speed".
/// The component's enabled flag switches it on and off; a disabled animator stands still. An
/// animator that was switched off (itself or its object) starts afresh when it is on again: its
/// controller's default state from the start, default parameter values.
class Animator : public Behaviour {
    BF_COMPONENT(Animator)
public:
    /// Lists the settings.
    static void reflect(TypeBuilder<Animator>& t);

    /// The numeric identifier of a parameter or state name (the same for the same text, every run).
    static int stringToHash(const std::string& name);

    // ---- controller and avatar ----
    /// The controller played (an AnimatorController or an AnimatorOverrideController), or nullptr.
    const std::shared_ptr<AnimatorController>& controller() const { return controller_.asset; }
    /// Swaps the controller: restarts in its default state with its default parameter values
    /// (nothing happens when it is the one already played; nullptr stops the animator).
    void setController(std::shared_ptr<AnimatorController> controller);
    /// Swaps to the controller asset of that name; false (with a warning) when there is none.
    bool setController(const std::string& name);
    /// Whether a controller asset is present.
    bool hasController() const { return controller_.asset != nullptr; }
    /// The avatar's name (which character model the renderer builds); changing it keeps the state.
    const std::string& avatar() const { return avatar_; }
    void setAvatar(const std::string& name) { avatar_ = name; }
    /// Kept for scenes that set it; the animator never moves its object by root motion.
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool v) { applyRootMotion_ = v; }
    /// Multiplies game time for this animator.
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }

    // ---- parameters (by name or by stringToHash(name)); unknown names warn once per name ----
    /// Bool parameters (getBool also reads whether a trigger is set).
    void setBool(const std::string& name, bool value);
    void setBool(int hash, bool value);
    bool getBool(const std::string& name) const;
    bool getBool(int hash) const;
    /// Sets a trigger: it stays set until a transition that tests it is taken, or it is reset.
    void setTrigger(const std::string& name);
    void setTrigger(int hash);
    void resetTrigger(const std::string& name);
    void resetTrigger(int hash);
    /// Float and int parameters.
    void setFloat(const std::string& name, float value);
    void setFloat(int hash, float value);
    float getFloat(const std::string& name) const;
    float getFloat(int hash) const;
    void setInteger(const std::string& name, int value);
    void setInteger(int hash, int value);
    int getInteger(const std::string& name) const;
    int getInteger(int hash) const;
    /// Whether the controller has a parameter of that name.
    bool hasParameter(const std::string& name) const;
    /// Every bool parameter with its value, in the controller's order.
    std::vector<std::pair<std::string, bool>> boolParameters() const;

    // ---- states ----
    /// Goes to a state at once, without a cross-fade; a state already playing keeps its time.
    /// False (with a warning once per name) when the controller has no such state.
    bool play(const std::string& stateName);
    /// Goes to a state at once at a normalised time (0: its start), restarting it when already playing.
    bool play(const std::string& stateName, float normalizedTime);
    /// Cross-fades to a state over duration seconds (nothing when already in or fading to it).
    bool crossFade(const std::string& stateName, float duration);
    /// The current state's name (the source while cross-fading; empty without a controller).
    const std::string& currentStateName() const { return current_.name; }
    /// Whether the current state has that name.
    bool isInState(const std::string& stateName) const { return current_.name == stateName; }
    /// Time in the current state over its clip's length: grows past 1 (its fractional part is the
    /// place in a looping cycle; a non-looping state holds its last pose beyond 1).
    float normalizedTime() const { return normalized(current_); }
    /// Whether a cross-fade is under way.
    bool isInTransition() const { return inTransition_; }
    /// The state being faded to (empty when not in transition).
    const std::string& nextStateName() const;
    /// Normalised time of the state being faded to (0 when not in transition).
    float nextNormalizedTime() const { return inTransition_ ? normalized(next_) : 0.0f; }
    /// How far the cross-fade is, 0 to 1 (0 when not in transition).
    float transitionProgress() const;
    /// The clip of the current state (nullptr when it has none).
    const AnimationClip* currentClip() const;
    /// The clip of the state being faded to (nullptr when not in transition).
    const AnimationClip* nextClip() const;
    /// The current pose name: the current clip's pose tag, else its name, else the state's name.
    std::string currentPose() const;

    /// Advances the state machine by dt seconds of game time and applies the pose (the AnimationSystem calls it).
    void advance(float dt);

    /// Moments: settings read or copied (restart with the controller), enabled (joins the
    /// animation step), disabled (leaves it).
    void onSettingsLoaded() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Param {
        std::string name;
        int hash = 0;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        bool b = false;
        float f = 0.0f;
        int i = 0;
    };
    struct BoundState {
        std::shared_ptr<AnimationClip> clip;
        float length = 1.0f;
        float speed = 1.0f;
        bool loop = true;
    };
    struct BoundCondition {
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        int param = -1;
        float threshold = 0.0f;
    };
    struct BoundTransition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<BoundCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        float duration = 0.0f;
        bool toSelf = false;
    };
    struct Playback {
        int state = -1;
        std::string name;
        float time = 0.0f;
    };

    bool ensureBound();
    void bind(bool keepState);
    void unbind();
    Playback enter(int state, float time) const;
    float normalized(const Playback& p) const;
    void startTransition(int state, float duration);
    void evaluateTransitions();
    bool holds(const BoundTransition& t) const;
    void applyPose();
    Param* param(const std::string& name, AnimatorParameterType type, const char* use);
    Param* param(int hash, AnimatorParameterType type, const char* use);
    const Param* param(const std::string& name, AnimatorParameterType type, const char* use) const;
    const Param* param(int hash, AnimatorParameterType type, const char* use) const;
    const Param* check(const Param* p, const std::string* name, int hash, AnimatorParameterType type,
                       const char* use) const;

    // settings
    AssetRef<AnimatorController> controller_;
    std::string avatar_;
    bool applyRootMotion_ = false;
    float speed_ = 1.0f;

    // run-time state
    const AnimatorController* bound_ = nullptr;
    uint64_t boundVersion_ = 0;
    std::vector<Param> params_;
    std::vector<BoundState> states_;
    std::vector<BoundTransition> transitions_;
    Playback current_;
    Playback next_;
    bool inTransition_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool poseDirty_ = true;
    bool restartOnEnable_ = false;
    PoseBlender blender_;
};

}  // namespace bf
