#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/engine/SettingsContext.h"

namespace bf {

/// Kinds of animator parameters.
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A parameter an animator holds one value of, with its starting value.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// How a condition tests its parameter.
enum class AnimatorConditionMode {
    If,        ///< a bool is true, or a trigger is set (and is used up when the transition is taken)
    IfNot,     ///< a bool is false
    Greater,   ///< a float or int is above the threshold
    Less,      ///< a float or int is below the threshold
    Equals,    ///< an int equals the threshold
    NotEqual,  ///< an int differs from the threshold
};

/// One test of a transition; every condition of a transition must hold for it to be taken.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;

    /// The bool parameter is true.
    static AnimatorCondition isTrue(std::string parameter) { return {AnimatorConditionMode::If, std::move(parameter)}; }
    /// The bool parameter is false.
    static AnimatorCondition isFalse(std::string parameter) {
        return {AnimatorConditionMode::IfNot, std::move(parameter)};
    }
    /// The trigger parameter is set.
    static AnimatorCondition trigger(std::string parameter) { return {AnimatorConditionMode::If, std::move(parameter)}; }
    /// Comparisons of a float or int parameter with a threshold.
    static AnimatorCondition greater(std::string parameter, float v) {
        return {AnimatorConditionMode::Greater, std::move(parameter), v};
    }
    static AnimatorCondition less(std::string parameter, float v) {
        return {AnimatorConditionMode::Less, std::move(parameter), v};
    }
    static AnimatorCondition equals(std::string parameter, int v) {
        return {AnimatorConditionMode::Equals, std::move(parameter), static_cast<float>(v)};
    }
    static AnimatorCondition notEqual(std::string parameter, int v) {
        return {AnimatorConditionMode::NotEqual, std::move(parameter), static_cast<float>(v)};
    }
};

/// A named state: the clip it plays (by name, or a clip set in code), its speed and whether it loops.
struct AnimatorState {
    std::string name;
    /// The clip's name, looked up among the clips known by name unless `clip` is set.
    std::string clipName;
    /// A clip given directly (code, override controllers); wins over the name.
    std::shared_ptr<AnimationClip> clip;
    /// Multiplies the animator's time while in this state.
    float speed = 1.0f;
    /// Whether the state repeats; unset: the clip's own loop flag (true when there is no clip).
    std::optional<bool> loop;
};

/// A way from one state (or from any state) to another, taken when its conditions hold.
struct AnimatorTransition {
    /// Source state name; empty: any state.
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// When set, the transition waits until the source state's normalised time reaches exitTime.
    bool hasExitTime = false;
    float exitTime = 1.0f;
    /// Cross-fade length in seconds (0: a cut).
    float duration = 0.1f;
    /// For any-state transitions: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;

    /// Adds a condition (builder style).
    AnimatorTransition& when(AnimatorCondition c) {
        conditions.push_back(std::move(c));
        return *this;
    }
    /// Waits for the source state's normalised time (builder style).
    AnimatorTransition& afterExitTime(float normalizedTime = 1.0f) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
    /// Allows an any-state transition to restart its own target (builder style).
    AnimatorTransition& allowSelf(bool allow = true) {
        canTransitionToSelf = allow;
        return *this;
    }
    /// Whether it leaves from any state.
    bool fromAnyState() const { return from.empty(); }
};

/// A controller asset (shared by every animator using it): named states, a default state,
/// parameters with defaults, and transitions with conditions, exit times and cross-fades.
///
/// File form (assets/animators/<name>.json):
///   {
///     "name": "Door",                         optional, defaults to the file name
///     "defaultState": "Closed",               optional, defaults to the first state
///     "parameters": [{"name": "open", "type": "bool", "default": false},
///                    {"name": "Kick", "type": "trigger"},      types: bool | trigger | float | int
///                    {"name": "speed", "type": "float", "default": 0}],
///     "states": [{"name": "Closed", "clip": "DoorClosed", "speed": 1, "loop": true}],
///                                             "clip" defaults to the state's name, "speed" to 1,
///                                             "loop" to the clip's own flag
///     "transitions": [{"from": "Closed",      a state name, or "*" for any state
///                      "to": "Open",
///                      "conditions": [{"parameter": "open", "is": true},     bool true / false
///                                     {"parameter": "Kick"},                 trigger set
///                                     {"parameter": "speed", "greater": 0.1},  float / int: greater, less
///                                     {"parameter": "n", "equals": 2}],      int: equals, notEqual
///                      "exitTime": 0.9,       optional: wait for this normalised time
///                      "duration": 0.25,      cross-fade seconds, default 0.1
///                      "canTransitionToSelf": false}]
///   }
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "");
    virtual ~AnimatorController() = default;
    /// Shared handle to a new, empty controller.
    static std::shared_ptr<AnimatorController> create(std::string name);

    /// The name it is known by.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // ---- building ----
    /// Adds a state; the clip name defaults to the state's name. The reference is valid until the next change.
    AnimatorState& addState(const std::string& name, const std::string& clipName = "", float speed = 1.0f);
    /// Adds a parameter (replacing one of the same name).
    AnimatorController& addParameter(const AnimatorParameter& p);
    /// Adds a parameter of one kind (builder style).
    AnimatorController& addBool(const std::string& name, bool defaultValue = false);
    AnimatorController& addTrigger(const std::string& name);
    AnimatorController& addFloat(const std::string& name, float defaultValue = 0.0f);
    AnimatorController& addInt(const std::string& name, int defaultValue = 0);
    /// Adds a transition between two states. The reference is valid until the next change.
    AnimatorTransition& addTransition(const std::string& from, const std::string& to, float duration = 0.1f);
    /// Adds a transition from any state.
    AnimatorTransition& addAnyStateTransition(const std::string& to, float duration = 0.1f);
    /// The state entered first (empty: the first state).
    void setDefaultState(const std::string& name);

    // ---- reading ----
    /// The states in the order they were added.
    const std::vector<AnimatorState>& states() const { return states_; }
    /// Index of a state by name, or -1.
    int stateIndex(const std::string& name) const;
    /// A state by name, or nullptr.
    const AnimatorState* findState(const std::string& name) const;
    /// The default state's name (the first state's when none was set; empty without states).
    std::string defaultState() const;
    /// The parameters, a parameter by name (or nullptr), and the transitions in evaluation order.
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const AnimatorParameter* findParameter(const std::string& name) const;
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    /// Bumped by every change, so animators using the controller know to look again.
    uint64_t version() const { return version_; }

    /// Checks that states, parameters and transitions fit together; one message per fault.
    bool validate(std::vector<std::string>& errors) const;

    /// Reads a controller from its file form; nullptr with errors (naming the place) added to ctx.
    static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& j, LoadContext& ctx,
                                                        const std::string& defaultName = "");
    /// Reads a controller file; nullptr with one message per fault (naming the file and the place).
    static std::shared_ptr<AnimatorController> loadFile(const std::string& path, std::vector<std::string>& errors);

protected:
    /// Marks a change.
    void touch() { ++version_; }

    std::string name_;
    std::string defaultState_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorTransition> transitions_;
    uint64_t version_ = 1;
};

/// Name of a parameter type as written in files ("bool", "trigger", "float", "int").
const char* animatorParameterTypeName(AnimatorParameterType type);

}  // namespace bf
