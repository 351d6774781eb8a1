#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace bf {

/// One coloured segment to draw for navigation debugging.
struct NavDebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

}  // namespace bf
