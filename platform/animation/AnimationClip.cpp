/*
 * Holds keyframed curves with a length and a loop flag, maps play time to clip time, and reads
 * clips from JSON. Reading goes down from fromJson through readCurve to readKey, all sharing one
 * LoadContext whose push and pop must stay paired so that errors name the right place. Most faults
 * are noted and reading goes on, so one pass can report several; fromJson then gives up the whole
 * clip if the error count has grown. Curves are looked up by path and property together, and that
 * pair is unique within a clip.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/JsonFile.h"
#include "platform/engine/Reflect.h"
#include "platform/math/Mathf.h"

namespace bf {

using nlohmann::json;

namespace {
// Floor for every length given to the constructor or setLength; clipTime divides by the length, so
// it must not be 0.
constexpr float kMinLength = 0.001f;

// Leaves out as it was when the name is unknown; matching is exact, case included.
bool propertyByName(const std::string& s, ClipProperty& out) {
    if (s == "position") out = ClipProperty::LocalPosition;
    else if (s == "rotation") out = ClipProperty::LocalRotation;
    else if (s == "scale") out = ClipProperty::LocalScale;
    else if (s == "active") out = ClipProperty::Active;
    else return false;
    return true;
}

// Reads one key in either form and adds it to the curve only when both time and value are sound; a
// faulty key leaves an error and no trace in the curve.
void readKey(const json& k, ClipCurve& curve, LoadContext& ctx) {
    const json* time = nullptr;
    const json* value = nullptr;
    if (k.is_array() && k.size() == 2) {
        time = &k[0];
        value = &k[1];
    } else if (k.is_object()) {
        for (auto it = k.begin(); it != k.end(); ++it) {
            if (it.key() == "time") time = &it.value();
            else if (it.key() == "value") value = &it.value();
            else if (it.key() != "comment") ctx.error("unknown field \"" + it.key() + "\"");
        }
    }
    // Also catches values that are neither array nor object and arrays of any size but 2, since
    // both pointers are then still null.
    if (!time || !value) {
        ctx.error("a key is [time, value] or {\"time\": t, \"value\": v}");
        return;
    }
    if (!time->is_number() || time->get<float>() < 0.0f || !std::isfinite(time->get<float>())) {
        ctx.error("key time must be a number of seconds, at least 0");
        return;
    }
    float t = time->get<float>();
    // The property decides the type of the value, so it must be set on the curve before its keys
    // are read: a boolean for the active flag, a vector for the other three.
    if (curve.property == ClipProperty::Active) {
        if (!value->is_boolean()) {
            ctx.error("an active key's value is true or false");
            return;
        }
        curve.addKey(t, value->get<bool>());
        return;
    }
    // The vector codec reports through ctx, so a grown error count is the sign that v is not to be
    // used.
    size_t before = ctx.errors.size();
    Vector3 v;
    ctx.push("value");
    Codec<Vector3>::read(*value, v, ctx);
    ctx.pop();
    if (ctx.errors.size() == before) curve.addKey(t, v);
}

// Collects the fields first and touches the clip at the end, because the keys can be read only
// once the property is known, whatever order the fields come in. A missing path stays empty,
// meaning the animated object itself.
void readCurve(const json& c, AnimationClip& clip, LoadContext& ctx) {
    if (!c.is_object()) {
        ctx.error("expected a curve object");
        return;
    }
    std::string path;
    ClipProperty property = ClipProperty::LocalPosition;
    CurveInterpolation interp = CurveInterpolation::Linear;
    bool hasProperty = false;
    const json* keys = nullptr;
    for (auto it = c.begin(); it != c.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        ctx.push(key);
        if (key == "path") {
            if (v.is_string()) path = v.get<std::string>();
            else ctx.error("expected a path string");
        } else if (key == "property") {
            hasProperty = true;
            if (!v.is_string() || !propertyByName(v.get<std::string>(), property)) {
                ctx.error("expected \"position\", \"rotation\", \"scale\" or \"active\"");
                // This early return needs its own pop; without it later errors would be reported
                // under a stale "property" place.
                ctx.pop();
                return;
            }
        } else if (key == "interpolation") {
            if (v == "linear") interp = CurveInterpolation::Linear;
            else if (v == "smooth") interp = CurveInterpolation::Smooth;
            else ctx.error("expected \"linear\" or \"smooth\"");
        } else if (key == "keys") {
            keys = &v;
        } else if (key != "comment") {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    if (!hasProperty) {
        ctx.error("a curve needs a \"property\"");
        return;
    }
    if (!keys || !keys->is_array() || keys->empty()) {
        ctx.error("a curve needs a non-empty \"keys\" array");
        return;
    }
    // Must come before clip.curve(), which would hand back the existing curve and quietly merge
    // the new keys into it.
    if (clip.findCurve(path, property)) {
        ctx.error("a second curve for the same path and property");
        return;
    }
    // The reference points into the clip's vector and stays valid through the loop because readKey
    // adds keys to this curve and no curves to the clip.
    ClipCurve& curve = clip.curve(path, property);
    curve.interpolation = interp;
    for (size_t i = 0; i < keys->size(); ++i) {
        ctx.push("keys[" + std::to_string(i) + "]");
        readKey((*keys)[i], curve, ctx);
        ctx.pop();
    }
}
}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(std::max(length, kMinLength)), loop_(loop) {}

std::shared_ptr<AnimationClip> AnimationClip::create(std::string name, float length, bool loop) {
    return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

void AnimationClip::setLength(float seconds) { length_ = std::max(seconds, kMinLength); }

// Finds or adds by linear search. The returned reference is good until another curve is added, as
// the vector may then move its elements; a new curve starts without keys.
ClipCurve& AnimationClip::curve(const std::string& path, ClipProperty property) {
    for (auto& c : curves_)
        if (c.path == path && c.property == property) return c;
    ClipCurve c;
    c.path = path;
    c.property = property;
    curves_.push_back(std::move(c));
    return curves_.back();
}

const ClipCurve* AnimationClip::findCurve(const std::string& path, ClipProperty property) const {
    for (const auto& c : curves_)
        if (c.path == path && c.property == property) return &c;
    return nullptr;
}

// This and the three methods below create the curve on first use and return the clip, so calls can
// be chained: positionKey("", 0, a).positionKey("", 2, b) fills one curve.
AnimationClip& AnimationClip::positionKey(const std::string& path, float time, const Vector3& value) {
    curve(path, ClipProperty::LocalPosition).addKey(time, value);
    return *this;
}

AnimationClip& AnimationClip::rotationKey(const std::string& path, float time, const Vector3& eulerDegrees) {
    curve(path, ClipProperty::LocalRotation).addKey(time, eulerDegrees);
    return *this;
}

AnimationClip& AnimationClip::scaleKey(const std::string& path, float time, const Vector3& value) {
    curve(path, ClipProperty::LocalScale).addKey(time, value);
    return *this;
}

AnimationClip& AnimationClip::activeKey(const std::string& path, float time, bool on) {
    curve(path, ClipProperty::Active).addKey(time, on);
    return *this;
}

AnimationClip& AnimationClip::interpolation(const std::string& path, ClipProperty property, CurveInterpolation mode) {
    curve(path, property).interpolation = mode;
    return *this;
}

float AnimationClip::clipTime(float playTime, bool looping) const {
    if (looping) {
        // Takes off the whole cycles: in a 2 s clip 4.5 gives 0.5, and -0.5 gives 1.5 because
        // floor rounds down. Exactly 2 gives 0 here but stays 2 without looping, where the end
        // pose must be reachable.
        float t = playTime - std::floor(playTime / length_) * length_;
        // Rounding in the subtraction can land on the length itself, which is the start of the
        // next cycle.
        return t >= length_ ? 0.0f : Mathf::clamp(t, 0.0f, length_);
    }
    return Mathf::clamp(playTime, 0.0f, length_);
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& j, LoadContext& ctx, const std::string& defaultName) {
    // ctx may already hold errors from its caller, so success is judged by growth of the count,
    // not by an empty list.
    size_t before = ctx.errors.size();
    if (!j.is_object()) {
        ctx.error("a clip is a JSON object");
        return nullptr;
    }
    auto clip = create(defaultName);
    bool hasLength = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        ctx.push(key);
        if (key == "name") {
            if (v.is_string() && !v.get<std::string>().empty()) clip->name_ = v.get<std::string>();
            else ctx.error("expected a non-empty name");
        } else if (key == "length") {
            if (v.is_number() && v.get<float>() > 0.0f && std::isfinite(v.get<float>())) {
                clip->setLength(v.get<float>());
                hasLength = true;
            } else {
                ctx.error("expected a positive number of seconds");
            }
        } else if (key == "loop") {
            if (v.is_boolean()) clip->loop_ = v.get<bool>();
            else ctx.error("expected true or false");
        } else if (key == "pose") {
            if (v.is_string()) clip->pose_ = v.get<std::string>();
            else ctx.error("expected a pose name");
        } else if (key == "curves") {
            if (!v.is_array()) ctx.error("expected an array of curves");
            else
                for (size_t i = 0; i < v.size(); ++i) {
                    ctx.push("[" + std::to_string(i) + "]");
                    readCurve(v[i], *clip, ctx);
                    ctx.pop();
                }
        } else if (key != "comment") {
            ctx.error("unknown field");
        }
        ctx.pop();
    }
    // Checked after all fields, since a "name" field may make up for an empty default name.
    if (clip->name_.empty()) ctx.error("the clip has no name");
    if (ctx.errors.size() != before) return nullptr;
    // Waits until every curve is read. With last keys at 2 s and 3 s the clip lasts 3 s; with no
    // keys, or all of them at 0, it lasts 1 s.
    if (!hasLength) {
        float last = 0.0f;
        for (const auto& c : clip->curves_) last = std::max(last, c.lastKeyTime());
        clip->setLength(last > 0.0f ? last : 1.0f);
    }
    return clip;
}

// The AnimationSystem hands this function to its clip library as the loader.
std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::string& path, std::vector<std::string>& errors) {
    return loadJsonAsset<AnimationClip>(path, errors);
}

}  // namespace bf
