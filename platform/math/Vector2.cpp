#include "platform/math/Vector2.h"

#include <cstdio>

namespace bf {

std::string Vector2::toString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
    return buf;
}

}  // namespace bf
