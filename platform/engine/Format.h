#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// One argument of a game text format.
using FormatArg = std::variant<int64_t, double, float, std::string, bool, Vector2, Vector3, Quaternion>;

/// The game's text formats: "{0}", "{0:F1}" (fixed decimals, halves away from zero),
/// "{0:D2}" and "{0:00}" (at least that many digits, leading zeros).
class Format {
public:
    /// Formats a pattern such as "Players Joined: {0}/{1}".
    static std::string text(const std::string& pattern, const std::vector<FormatArg>& args);
    template <typename... A>
    static std::string of(const std::string& pattern, A&&... args) {
        return text(pattern, {toArg(std::forward<A>(args))...});
    }

    /// The default text form of a float: shortest form that reads back the same ("0.5", "2").
    static std::string number(float v);
    static std::string number(double v);
    /// Fixed decimals with halves rounded away from zero.
    static std::string fixed(double v, int decimals);
    /// At least `digits` digits with leading zeros.
    static std::string padded(int64_t v, int digits);
    /// "True" or "False".
    static std::string boolean(bool v) { return v ? "True" : "False"; }

private:
    static FormatArg toArg(int v) { return int64_t(v); }
    static FormatArg toArg(long v) { return int64_t(v); }
    static FormatArg toArg(long long v) { return int64_t(v); }
    static FormatArg toArg(unsigned v) { return int64_t(v); }
    static FormatArg toArg(float v) { return v; }
    static FormatArg toArg(double v) { return v; }
    static FormatArg toArg(bool v) { return v; }
    static FormatArg toArg(const char* v) { return std::string(v); }
    static FormatArg toArg(const std::string& v) { return v; }
    static FormatArg toArg(const Vector2& v) { return v; }
    static FormatArg toArg(const Vector3& v) { return v; }
    static FormatArg toArg(const Quaternion& v) { return v; }
};

}  // namespace bf
