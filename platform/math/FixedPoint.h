#pragma once
#include <string>

namespace bf {

/// The one fixed-point text form of the platform: the exact value of the number rounded to
/// `decimals` places with halves away from zero (0.125 -> "0.13", -2.5 -> "-3" at 0 places);
/// a result that rounds to zero never carries a minus sign ("0.00", never "-0.00"). Not-a-number
/// reads "NaN" and infinities "Infinity" / "-Infinity". Every fixed-decimal form (vectors,
/// quaternions, colours, "{0:F2}") goes through here.
std::string fixedPoint(double v, int decimals);

}  // namespace bf
