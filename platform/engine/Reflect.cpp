/*
 * Converts setting values to and from JSON and turns object references into scene objects or back
 * into paths. Value readers check the input before they assign, so bad input is reported through
 * the load context and leaves the setting as it was. Object references work differently: a
 * template reference resolves at once, while a path goes to the load context with a callback that
 * fills in the handle, and a failed one yields null.
 */
#include "platform/engine/Reflect.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace bf {

using nlohmann::json;

namespace {
// A JSON number as a finite float, or an error at the current place.
bool finiteFloat(const json& j, float& out, LoadContext& ctx) {
    const double d = j.get<double>();
    // The range is checked while the value is still a double, since casting one beyond float's
    // range is undefined. 1e39 is refused here; 0.1 passes and is merely rounded.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        ctx.error("number out of range: " + j.dump());
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// A JSON number that is a whole number within [lo, hi], or an error at the current place.
bool wholeNumber(const json& j, int64_t lo, int64_t hi, int64_t& out, LoadContext& ctx) {
    // Tested first because the library also counts unsigned values as integers, and 2^63 read as
    // int64_t would turn negative. The lower bound needs no check here: both callers pass a
    // negative lo.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) {
            ctx.error("integer out of range: " + j.dump());
            return false;
        }
        out = static_cast<int64_t>(u);
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<int64_t>();
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) && std::floor(j.get<double>()) == j.get<double>()) {
        // Whole-valued floats are accepted, so 3.0 reads as 3 while 3.5 falls through to the error
        // below.
        const double d = j.get<double>();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            ctx.error("integer out of range: " + j.dump());
            return false;
        }
        out = static_cast<int64_t>(d);
    } else {
        ctx.error("expected an integer");
        return false;
    }
    if (out < lo || out > hi) {
        ctx.error("integer out of range: " + j.dump());
        return false;
    }
    return true;
}

// A failure can leave the first elements of out already written. Callers therefore read into a
// local array and copy it to the setting only when this returns true.
bool readFloats(const json& j, float* out, size_t n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || j.size() != n) {
        ctx.error(std::string("expected ") + what);
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.error(std::string("expected ") + what);
            return false;
        }
        // The index is part of the error place only while its element is converted; the pop has to
        // come before the early return, or later errors would carry a stale index.
        ctx.push("[" + std::to_string(i) + "]");
        const bool ok = finiteFloat(j[i], out[i], ctx);
        ctx.pop();
        if (!ok) return false;
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

void Codec<bool>::read(const json& j, bool& v, LoadContext& ctx) {
    if (j.is_boolean()) v = j.get<bool>();
    else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
    else ctx.error("expected true or false");
}
json Codec<bool>::write(const bool& v, DumpContext&) { return v; }

void Codec<int>::read(const json& j, int& v, LoadContext& ctx) {
    int64_t x = 0;
    if (wholeNumber(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), x, ctx))
        v = static_cast<int>(x);
}
json Codec<int>::write(const int& v, DumpContext&) { return v; }

void Codec<int64_t>::read(const json& j, int64_t& v, LoadContext& ctx) {
    int64_t x = 0;
    if (wholeNumber(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), x, ctx)) v = x;
}
json Codec<int64_t>::write(const int64_t& v, DumpContext&) { return v; }

void Codec<float>::read(const json& j, float& v, LoadContext& ctx) {
    float f = 0.0f;
    if (!j.is_number()) ctx.error("expected a number");
    else if (finiteFloat(j, f, ctx)) v = f;
}
json Codec<float>::write(const float& v, DumpContext&) {
    // JSON has no notation for these values, so they are written as strings. NaN fails both
    // comparisons and ends in the last case.
    if (!std::isfinite(v)) return v > 0 ? "Infinity" : (v < 0 ? "-Infinity" : "NaN");
    return v;
}

void Codec<double>::read(const json& j, double& v, LoadContext& ctx) {
    if (!j.is_number()) ctx.error("expected a number");
    else if (!std::isfinite(j.get<double>())) ctx.error("number out of range: " + j.dump());
    else v = j.get<double>();
}
json Codec<double>::write(const double& v, DumpContext&) { return v; }

void Codec<std::string>::read(const json& j, std::string& v, LoadContext& ctx) {
    if (j.is_string()) v = j.get<std::string>();
    else if (j.is_null()) v.clear();
    else ctx.error("expected a string");
}
json Codec<std::string>::write(const std::string& v, DumpContext&) { return v; }

void Codec<Vector2>::read(const json& j, Vector2& v, LoadContext& ctx) {
    float f[2];
    if (readFloats(j, f, 2, ctx, "[x, y]")) v = {f[0], f[1]};
}
json Codec<Vector2>::write(const Vector2& v, DumpContext&) { return json::array({v.x, v.y}); }

void Codec<Vector3>::read(const json& j, Vector3& v, LoadContext& ctx) {
    float f[3];
    if (readFloats(j, f, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
}
json Codec<Vector3>::write(const Vector3& v, DumpContext&) { return json::array({v.x, v.y, v.z}); }

void Codec<Quaternion>::read(const json& j, Quaternion& v, LoadContext& ctx) {
    // Three numbers are Euler degrees; four are a quaternion (x, y, z, w).
    if (j.is_array() && j.size() == 4) {
        float f[4];
        if (!readFloats(j, f, 4, ctx, "[x, y, z, w]")) return;
        Quaternion q{f[0], f[1], f[2], f[3]};
        // Summed in double because the square of a large float, such as 1e30, would overflow float
        // and make the length infinite.
        const double len = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
        if (!(len > 1e-6)) ctx.error("a rotation quaternion must not be zero");
        else v = Quaternion{float(q.x / len), float(q.y / len), float(q.z / len), float(q.w / len)};
        return;
    }
    // Input of any other shape also ends here and fails in readFloats, which is why the message
    // names both forms.
    float f[3];
    if (readFloats(j, f, 3, ctx, "Euler angles [x, y, z] or a quaternion [x, y, z, w]"))
        v = Quaternion::euler(f[0], f[1], f[2]);
}
// Four numbers are written so that reading them back takes the quaternion branch and not the Euler
// one.
json Codec<Quaternion>::write(const Quaternion& v, DumpContext&) { return json::array({v.x, v.y, v.z, v.w}); }

void Codec<Color>::read(const json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            // Alpha starts at 255, so "#RRGGBB" gives an opaque colour.
            int ch[4] = {255, 255, 255, 255};
            bool ok = true;
            // Each pass reads the two digits after position i into channel i / 2. "#FF8000" runs
            // with i = 0, 2 and 4 and gives 255, 128 and 0; a bad digit spoils the whole colour.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) ok = false;
                else ch[i / 2] = hi * 16 + lo;
            }
            if (ok) {
                v = Color::rgb8(ch[0], ch[1], ch[2], ch[3]);
                return;
            }
        }
        ctx.error("expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (readFloats(j, f, 3, ctx, "[r, g, b]")) v = {f[0], f[1], f[2], 1.0f};
        return;
    }
    // Components are not clamped, so values above 1 pass through unchanged.
    float f[4];
    if (readFloats(j, f, 4, ctx, "[r, g, b, a]")) v = {f[0], f[1], f[2], f[3]};
}
json Codec<Color>::write(const Color& v, DumpContext&) { return json::array({v.r, v.g, v.b, v.a}); }

// Sets deferred only for a path string. The caller must then leave the handle alone, because the
// null returned is no result and the callback does the assigning. In the other cases the return
// value is final, and null stands for a null reference or a reported error. The handle codec's
// callback keeps raw pointers to the handle and the context, so both must stay in place until it
// has run.
GameObject* readObjectReferenceNow(const json& j, LoadContext& ctx, bool& deferred,
                                   std::function<void(GameObject*)> later) {
    deferred = false;
    if (j.is_null()) return nullptr;
    if (j.is_object() && j.contains("template")) {
        if (!j["template"].is_string()) {
            ctx.error("template name must be a string");
            return nullptr;
        }
        std::string name = j["template"].get<std::string>();
        // An unset lookup is treated like an unknown name and reported the same way.
        GameObject* t = ctx.findTemplate ? ctx.findTemplate(name) : nullptr;
        if (!t) {
            ctx.error("template \"" + name + "\" does not resolve");
            return nullptr;
        }
        if (j.contains("path") && j["path"].is_string()) {
            // The path is looked up from the template's root, so it leaves out the root's own
            // name, matching what writeObjectReference() produces.
            Transform* sub = t->transform()->find(j["path"].get<std::string>());
            if (!sub) {
                ctx.error("template \"" + name + "\" has no object \"" + j["path"].get<std::string>() + "\"");
                return nullptr;
            }
            return sub->gameObject();
        }
        return t;
    }
    if (j.is_string()) {
        deferred = true;
        ctx.reference(j.get<std::string>(), std::move(later));
        return nullptr;
    }
    ctx.error("expected an object path, {\"template\": name} or null");
    return nullptr;
}

json writeObjectReference(const GameObject* go) {
    if (!go) return nullptr;
    if (go->isTemplate()) {
        GameObject* root = go->transform()->root()->gameObject();
        json out = {{"template", root->name()}};
        if (root != go) {
            std::string full = go->path();
            // Cuts the root's name and the separator after it: with root "Enemy", "Enemy/Gun/Tip"
            // loses 6 characters and becomes "Gun/Tip". The root itself is written without a path.
            out["path"] = full.substr(root->name().size() + 1);
        }
        return out;
    }
    return go->path();
}

void reportMissingComponent(LoadContext& ctx, const GameObject* go, const char* wanted) {
    ctx.error("object \"" + (go ? go->path() : std::string("?")) + "\" has no " + wanted);
}

}  // namespace bf
