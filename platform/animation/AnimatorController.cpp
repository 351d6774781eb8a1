/*
 * Keeps a controller as plain vectors of states, parameters and transitions that refer to one
 * another by name, and builds one from its JSON form. The add methods raise the version through
 * touch() and do not check that names match up; validate() does that afterwards for controllers
 * built in code. fromJson() takes another path: its read helpers check entries while reading them
 * and report to a LoadContext, whose push and pop calls must pair up so that a message names the
 * right place. Reading goes on after a fault to gather further messages, but one new error is
 * enough to make the result nullptr.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/engine/JsonFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace bf {

using nlohmann::json;

// The words are the ones readParameter() accepts as "type", so messages from validate() match the
// file. "?" is reached only by a value outside the enumeration.
const char* animatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AnimatorController> AnimatorController::create(std::string name) {
    return std::make_shared<AnimatorController>(std::move(name));
}

// An empty clip name falls back to the state's name, so addState("Open") plays the clip named
// "Open"; readState() relies on this when a file gives no "clip". A duplicate name is appended all
// the same, and validate() reports it.
AnimatorState& AnimatorController::addState(const std::string& name, const std::string& clipName, float speed) {
    touch();
    AnimatorState s;
    s.name = name;
    s.clipName = clipName.empty() ? name : clipName;
    s.speed = speed;
    states_.push_back(std::move(s));
    return states_.back();
}

// A parameter with a known name is overwritten in place, type and defaults included, so its
// position in the list does not change. Adding a float "speed" after a bool "speed" leaves one
// entry, of type float.
AnimatorController& AnimatorController::addParameter(const AnimatorParameter& p) {
    touch();
    for (auto& existing : parameters_)
        if (existing.name == p.name) {
            existing = p;
            return *this;
        }
    parameters_.push_back(p);
    return *this;
}

AnimatorController& AnimatorController::addBool(const std::string& name, bool defaultValue) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    return addParameter(p);
}

AnimatorController& AnimatorController::addTrigger(const std::string& name) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Trigger;
    return addParameter(p);
}

AnimatorController& AnimatorController::addFloat(const std::string& name, float defaultValue) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    return addParameter(p);
}

AnimatorController& AnimatorController::addInt(const std::string& name, int defaultValue) {
    AnimatorParameter p;
    p.name = name;
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    return addParameter(p);
}

AnimatorTransition& AnimatorController::addTransition(const std::string& from, const std::string& to, float duration) {
    touch();
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.duration = duration;
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

// An empty source name is the mark for any state, the same form readTransition() stores for "*".
AnimatorTransition& AnimatorController::addAnyStateTransition(const std::string& to, float duration) {
    return addTransition("", to, duration);
}

// The name is stored unchecked, so it may be set before its state is added.
void AnimatorController::setDefaultState(const std::string& name) {
    touch();
    defaultState_ = name;
}

// Returns the first match, so with duplicate names the later states cannot be reached by name.
int AnimatorController::stateIndex(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimatorState* AnimatorController::findState(const std::string& name) const {
    int i = stateIndex(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

// A stored name is returned even if no such state exists; only an empty one falls back to the
// first state added.
std::string AnimatorController::defaultState() const {
    if (!defaultState_.empty()) return defaultState_;
    return states_.empty() ? std::string() : states_.front().name;
}

const AnimatorParameter* AnimatorController::findParameter(const std::string& name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// Adds to whatever errors already holds and judges only by its own additions: with two earlier
// messages in the vector and no fault found here, the size stays 2 and the result is true.
// Checking carries on after a fault, so one call can report several.
bool AnimatorController::validate(std::vector<std::string>& errors) const {
    size_t before = errors.size();
    const std::string who = "Animator controller \"" + name_ + "\": ";
    if (states_.empty()) errors.push_back(who + "has no states");
    std::set<std::string> seen;
    for (const auto& s : states_) {
        if (s.name.empty()) errors.push_back(who + "a state has no name");
        else if (!seen.insert(s.name).second) errors.push_back(who + "two states are named \"" + s.name + "\"");
    }
    if (!defaultState_.empty() && stateIndex(defaultState_) < 0)
        errors.push_back(who + "the default state \"" + defaultState_ + "\" does not exist");
    for (size_t i = 0; i < transitions_.size(); ++i) {
        const AnimatorTransition& t = transitions_[i];
        std::string where = who + "transition " + std::to_string(i) + " (" + (t.from.empty() ? "*" : t.from) + " -> " +
                            t.to + "): ";
        if (!t.from.empty() && stateIndex(t.from) < 0) errors.push_back(where + "no state \"" + t.from + "\"");
        if (stateIndex(t.to) < 0) errors.push_back(where + "no state \"" + t.to + "\"");
        if (t.conditions.empty() && !t.hasExitTime) errors.push_back(where + "needs a condition or an exit time");
        for (const auto& c : t.conditions) {
            const AnimatorParameter* p = findParameter(c.parameter);
            if (!p) {
                errors.push_back(where + "no parameter \"" + c.parameter + "\"");
                continue;
            }
            // Starts as false so that a mode outside the enumeration also counts as a misfit. A
            // trigger fits only If, as IfNot is kept for bools; a float can be compared with
            // Greater and Less but not for equality.
            bool fits = false;
            switch (c.mode) {
                case AnimatorConditionMode::If:
                    fits = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
                    break;
                case AnimatorConditionMode::IfNot: fits = p->type == AnimatorParameterType::Bool; break;
                case AnimatorConditionMode::Greater:
                case AnimatorConditionMode::Less:
                    fits = p->type == AnimatorParameterType::Float || p->type == AnimatorParameterType::Int;
                    break;
                case AnimatorConditionMode::Equals:
                case AnimatorConditionMode::NotEqual: fits = p->type == AnimatorParameterType::Int; break;
            }
            if (!fits)
                errors.push_back(where + "the test does not fit the " +
                                 animatorParameterTypeName(p->type) + " parameter \"" + c.parameter + "\"");
        }
    }
    return errors.size() == before;
}

// ---------------------------------------------------------------- file form

namespace {

// On failure out keeps its old value and the error is already reported. Since empty strings are
// refused, callers can take a name that is still empty to mean that none was read.
bool readString(const json& v, std::string& out, LoadContext& ctx) {
    if (v.is_string() && !v.get<std::string>().empty()) {
        out = v.get<std::string>();
        return true;
    }
    ctx.error("expected a non-empty name");
    return false;
}

// Finiteness is tested on the value as a float, the type it is stored in, so a double that becomes
// infinite in that conversion is refused too. On failure out keeps the caller's default.
bool readNumber(const json& v, float& out, LoadContext& ctx) {
    if (v.is_number() && std::isfinite(v.get<float>())) {
        out = v.get<float>();
        return true;
    }
    ctx.error("expected a number");
    return false;
}

void readParameter(const json& j, AnimatorController& c, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a parameter object");
        return;
    }
    AnimatorParameter p;
    // p.type starts as Bool and so cannot show whether the file gave a type. The flag is set even
    // for an unknown type word, so that fault does not bring a second message about a missing
    // "type".
    bool typed = false;
    // Only remembered during the loop, because its meaning depends on the type, and nlohmann::json
    // by default walks object keys in sorted order, where "default" comes before "type". The
    // pointer leads into j, so no copy is made.
    const json* def = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.push(it.key());
        const json& v = it.value();
        if (it.key() == "name") {
            readString(v, p.name, ctx);
        } else if (it.key() == "type") {
            typed = true;
            if (v == "bool") p.type = AnimatorParameterType::Bool;
            else if (v == "trigger") p.type = AnimatorParameterType::Trigger;
            else if (v == "float") p.type = AnimatorParameterType::Float;
            else if (v == "int") p.type = AnimatorParameterType::Int;
            else ctx.error("expected \"bool\", \"trigger\", \"float\" or \"int\"");
        } else if (it.key() == "default") {
            def = &v;
        } else if (it.key() != "comment") {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    if (p.name.empty()) ctx.error("a parameter needs a \"name\"");
    if (!typed) ctx.error("a parameter needs a \"type\"");
    if (def) {
        ctx.push("default");
        switch (p.type) {
            case AnimatorParameterType::Bool:
                if (def->is_boolean()) p.defaultBool = def->get<bool>();
                else ctx.error("expected true or false");
                break;
            case AnimatorParameterType::Trigger: ctx.error("a trigger has no default"); break;
            case AnimatorParameterType::Float: readNumber(*def, p.defaultFloat, ctx); break;
            case AnimatorParameterType::Int:
                // is_number_integer() is false for 2.5 and also for 2.0, so a floating-point value
                // is refused, not truncated.
                if (def->is_number_integer()) p.defaultInt = def->get<int>();
                else ctx.error("expected an integer");
                break;
        }
        ctx.pop();
    }
    // addParameter() would silently replace the earlier parameter, so a duplicate has to be caught
    // before the call. A named parameter is added even when another of its fields was faulty,
    // which spares later transitions a follow-up error about an unknown parameter.
    if (c.findParameter(p.name)) ctx.error("a second parameter named \"" + p.name + "\"");
    else if (!p.name.empty()) c.addParameter(p);
}

void readState(const json& j, AnimatorController& c, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a state object");
        return;
    }
    std::string name, clip;
    float speed = 1.0f;
    // Stays unset when the file has no "loop", which keeps that case distinct from an explicit
    // false.
    std::optional<bool> loop;
    for (auto it = j.begin(); it != j.end(); ++it) {
        ctx.push(it.key());
        const json& v = it.value();
        if (it.key() == "name") readString(v, name, ctx);
        else if (it.key() == "clip") readString(v, clip, ctx);
        else if (it.key() == "speed") readNumber(v, speed, ctx);
        else if (it.key() == "loop") {
            if (v.is_boolean()) loop = v.get<bool>();
            else ctx.error("expected true or false");
        } else if (it.key() != "comment") {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    if (name.empty()) {
        ctx.error("a state needs a \"name\"");
        return;
    }
    if (c.findState(name)) {
        ctx.error("a second state named \"" + name + "\"");
        return;
    }
    // loop is not an argument of addState(), so it is set through the returned reference at once,
    // before another addState() can move the vector's elements.
    c.addState(name, clip, speed).loop = loop;
}

void readCondition(const json& j, AnimatorTransition& t, const AnimatorController& c, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("parameter") || !j["parameter"].is_string()) {
        ctx.error("a condition is an object naming its \"parameter\"");
        return;
    }
    AnimatorCondition cond;
    cond.parameter = j["parameter"].get<std::string>();
    // Looked up before the tests are read, since the parameter's type decides which of them are
    // allowed.
    const AnimatorParameter* p = c.findParameter(cond.parameter);
    if (!p) {
        ctx.error("no parameter \"" + cond.parameter + "\" (parameters come before transitions)");
        return;
    }
    // Unknown and ill-typed tests count too, so a misspelt one is reported as unknown without a
    // second message that a test is needed.
    int tests = 0;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        if (k == "parameter" || k == "comment") continue;
        ctx.push(k);
        ++tests;
        if (k == "is") {
            if (p->type != AnimatorParameterType::Bool) ctx.error("\"is\" tests a bool parameter");
            else if (!v.is_boolean()) ctx.error("expected true or false");
            else cond.mode = v.get<bool>() ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot;
        } else if (k == "greater" || k == "less") {
            if (p->type != AnimatorParameterType::Float && p->type != AnimatorParameterType::Int)
                ctx.error("\"" + k + "\" tests a float or int parameter");
            else if (readNumber(v, cond.threshold, ctx))
                cond.mode = k == "greater" ? AnimatorConditionMode::Greater : AnimatorConditionMode::Less;
        } else if (k == "equals" || k == "notEqual") {
            if (p->type != AnimatorParameterType::Int) ctx.error("\"" + k + "\" tests an int parameter");
            else if (!v.is_number_integer()) ctx.error("expected an integer");
            else {
                cond.threshold = static_cast<float>(v.get<int>());
                cond.mode = k == "equals" ? AnimatorConditionMode::Equals : AnimatorConditionMode::NotEqual;
            }
        } else {
            ctx.error("unknown test (is, greater, less, equals, notEqual)");
        }
        ctx.pop();
    }
    // A trigger condition is written without a test: {"parameter": "Kick"} keeps the default mode
    // If. A test on a trigger has already been reported in the loop, as each known test demands
    // another parameter type.
    if (tests == 0 && p->type != AnimatorParameterType::Trigger)
        ctx.error("the condition on \"" + cond.parameter + "\" needs a test");
    else if (tests > 1)
        ctx.error("one test per condition");
    // Added even after a faulty test, so that readTransition() does not also complain about
    // missing conditions.
    t.conditions.push_back(std::move(cond));
}

void readTransition(const json& j, AnimatorController& c, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a transition object");
        return;
    }
    AnimatorTransition t;
    bool hasFrom = false, hasTo = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        ctx.push(k);
        if (k == "from") {
            hasFrom = readString(v, t.from, ctx);
            // Any state is held as an empty name. hasFrom stays true, since it records that "from"
            // was given, which the cleared string can no longer show.
            if (t.from == "*") t.from.clear();
            else if (hasFrom && c.stateIndex(t.from) < 0) ctx.error("no state \"" + t.from + "\"");
        } else if (k == "to") {
            hasTo = readString(v, t.to, ctx);
            if (hasTo && c.stateIndex(t.to) < 0) ctx.error("no state \"" + t.to + "\"");
        } else if (k == "conditions") {
            if (!v.is_array()) ctx.error("expected an array of conditions");
            else
                for (size_t i = 0; i < v.size(); ++i) {
                    ctx.push("[" + std::to_string(i) + "]");
                    readCondition(v[i], t, c, ctx);
                    ctx.pop();
                }
        } else if (k == "exitTime") {
            if (readNumber(v, t.exitTime, ctx)) t.hasExitTime = true;
        } else if (k == "duration") {
            if (readNumber(v, t.duration, ctx) && t.duration < 0) ctx.error("a duration is at least 0");
        } else if (k == "canTransitionToSelf") {
            if (v.is_boolean()) t.canTransitionToSelf = v.get<bool>();
            else ctx.error("expected true or false");
        } else if (k != "comment") {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    if (!hasFrom) ctx.error("a transition needs \"from\" (a state name or \"*\")");
    if (!hasTo) ctx.error("a transition needs \"to\"");
    if (t.conditions.empty() && !t.hasExitTime) ctx.error("a transition needs conditions or an exit time");
    // addTransition() copies the names and the duration, so t is still whole when it then replaces
    // the new entry, bringing in the conditions, exit time and canTransitionToSelf.
    AnimatorTransition& added = c.addTransition(t.from, t.to, t.duration);
    added = std::move(t);
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(const json& j, LoadContext& ctx,
                                                                 const std::string& defaultName) {
    size_t before = ctx.errors.size();
    if (!j.is_object()) {
        ctx.error("a controller is a JSON object");
        return nullptr;
    }
    auto c = create(defaultName);
    // Parameters and states first, so transitions can be checked against them.
    static const char* kSections[] = {"parameters", "states", "transitions"};
    // Goes by this fixed list, so the order of the keys in the file does not matter. A state that
    // was refused is missing from the controller, and transitions naming it are then reported as
    // well.
    for (const char* section : kSections) {
        if (!j.contains(section)) continue;
        const json& list = j[section];
        ctx.push(section);
        if (!list.is_array()) {
            ctx.error("expected an array");
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                ctx.push("[" + std::to_string(i) + "]");
                std::string s = section;
                if (s == "parameters") readParameter(list[i], *c, ctx);
                else if (s == "states") readState(list[i], *c, ctx);
                else readTransition(list[i], *c, ctx);
                ctx.pop();
            }
        }
        ctx.pop();
    }
    // Runs after the sections so that "defaultState" can be looked up among the states already
    // read. The section names are skipped here because they would otherwise count as unknown
    // fields.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "parameters" || k == "states" || k == "transitions" || k == "comment") continue;
        ctx.push(k);
        if (k == "name") {
            readString(it.value(), c->name_, ctx);
        } else if (k == "defaultState") {
            std::string s;
            if (readString(it.value(), s, ctx)) {
                if (c->stateIndex(s) < 0) ctx.error("no state \"" + s + "\"");
                else c->setDefaultState(s);
            }
        } else {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    if (c->states_.empty()) ctx.error("a controller needs at least one state");
    if (c->name_.empty()) ctx.error("the controller has no name");
    // ctx may have held errors before this call, so only growth counts as failure. The partly
    // filled controller is then dropped with its last handle.
    if (ctx.errors.size() != before) return nullptr;
    return c;
}

std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::string& path, std::vector<std::string>& errors) {
    return loadJsonAsset<AnimatorController>(path, errors);
}

}  // namespace bf
