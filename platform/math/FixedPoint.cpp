#include "platform/math/FixedPoint.h"

#include <cmath>
#include <cstdio>

namespace bf {

std::string fixedPoint(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    const size_t keep = static_cast<size_t>(decimals);
    const bool negative = std::signbit(v);
    // The exact decimal expansion of the binary value (a double has at most 1074 fraction
    // digits; 60 are plenty to decide a tie at any sensible number of places), then rounding
    // half away from zero on the digits.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.60f", std::fabs(v));
    std::string s(buf);
    const size_t dot = s.find('.');
    const std::string frac = s.substr(dot + 1);
    std::string digits = s.substr(0, dot) + frac.substr(0, keep);
    if (keep < frac.size() && frac[keep] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(digits.begin(), '1');
        else ++digits[i - 1];
    }
    std::string out = digits.substr(0, digits.size() - keep);
    if (out.empty()) out = "0";
    if (keep > 0) out += "." + digits.substr(digits.size() - keep);
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? "-" + out : out;
}

}  // namespace bf
