/*
 * Turns numbers and engine values into text and fills numbered placeholders in a pattern. text()
 * scans the pattern once from left to right, copies literal characters and hands each
 * placeholder's argument, with whatever follows its colon, to withSpecifier(). That picks fixed
 * decimals, zero padding or the plain form. Substituted text goes straight to the output and isn't
 * scanned again, so braces inside an argument stay literal.
 */
#include "platform/engine/Format.h"

#include "platform/math/FixedPoint.h"

#include <charconv>
#include <cmath>

namespace bf {

// Kept apart from the double overload because to_chars finds the shortest digits for the type it
// is given: 0.1f prints as "0.1" here, but widened to double it would print as
// "0.10000000149011612".
std::string Format::number(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    // to_chars keeps the sign of negative zero, which would otherwise show up as "-0".
    return s == "-0" ? "0" : s;
}

std::string Format::number(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, r.ptr);
    return s == "-0" ? "0" : s;
}

std::string Format::fixed(double v, int decimals) { return fixedPoint(v, decimals); }

std::string Format::padded(int64_t v, int digits) {
    bool negative = v < 0;
    // The sign comes off before padding and doesn't count as a digit: -5 with 3 digits becomes
    // "005", then "-005".
    std::string s = std::to_string(negative ? -v : v);
    while (static_cast<int>(s.size()) < digits) s.insert(s.begin(), '0');
    return negative ? "-" + s : s;
}

namespace {
// A type added to FormatArg needs its own overload here, or the visit fails to compile or silently
// converts it to another type.
std::string plain(const FormatArg& a) {
    struct V {
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(double v) const { return Format::number(v); }
        std::string operator()(float v) const { return Format::number(v); }
        std::string operator()(const std::string& v) const { return v; }
        std::string operator()(bool v) const { return Format::boolean(v); }
        std::string operator()(const Vector2& v) const { return v.toString(); }
        std::string operator()(const Vector3& v) const { return v.toString(); }
        std::string operator()(const Quaternion& v) const { return v.toString(); }
    };
    return std::visit(V{}, a);
}

double asReal(const FormatArg& a, bool& ok) {
    ok = true;
    if (auto* i = std::get_if<int64_t>(&a)) return double(*i);
    if (auto* d = std::get_if<double>(&a)) return *d;
    if (auto* f = std::get_if<float>(&a)) return double(*f);
    ok = false;
    return 0;
}

std::string withSpecifier(const FormatArg& a, const std::string& specifier) {
    if (specifier.empty()) return plain(a);
    char kind = specifier[0];
    bool ok = false;
    double v = asReal(a, ok);
    // Strings, booleans, vectors and quaternions ignore the specifier, so "{0:D2}" with the string
    // "7" gives "7".
    if (!ok) return plain(a);
    if (kind == 'F' || kind == 'f') {
        int d = specifier.size() > 1 ? std::atoi(specifier.c_str() + 1) : 2;
        return Format::fixed(v, d);
    }
    if (kind == 'D' || kind == 'd') {
        int d = specifier.size() > 1 ? std::atoi(specifier.c_str() + 1) : 1;
        // llround takes halves away from zero, so 2.5 with "D2" gives "03".
        return Format::padded(static_cast<int64_t>(std::llround(v)), d);
    }
    // The empty specifier has already returned, so this matches one or more zeros, and their count
    // is the minimum width: -6.5 with "00" becomes -7, then "-07".
    if (specifier.find_first_not_of('0') == std::string::npos) {
        // A custom pattern of zeros: integral value, rounded half away from zero.
        double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
        return Format::padded(static_cast<int64_t>(r), static_cast<int>(specifier.size()));
    }
    return plain(a);
}
}  // namespace

std::string Format::text(const std::string& pattern, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{') {
            // Must be tested before looking for a closing brace, or "{{0}}" would be read as a
            // placeholder instead of giving "{0}".
            if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = pattern.find('}', i);
            // With no closing brace the rest of the pattern is copied unchanged.
            if (close == std::string::npos) {
                out += pattern.substr(i);
                break;
            }
            std::string inner = pattern.substr(i + 1, close - i - 1);
            std::string specifier;
            size_t colon = inner.find(':');
            if (colon != std::string::npos) {
                specifier = inner.substr(colon + 1);
                inner = inner.substr(0, colon);
            }
            int index = std::atoi(inner.c_str());
            // An index with no argument adds nothing: "a{5}b" with two arguments gives "ab".
            if (index >= 0 && static_cast<size_t>(index) < args.size()) out += withSpecifier(args[static_cast<size_t>(index)], specifier);
            i = close;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace bf
