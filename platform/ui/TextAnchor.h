#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// Where text sits in its rectangle: three rows (upper, middle, lower) by three columns.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

}  // namespace bf

BF_ENUM_NAMES(bf::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")
