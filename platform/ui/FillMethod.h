#pragma once
#include "platform/engine/Reflect.h"

namespace bf {

/// How an image's fill amount cuts it: across, up, or as a clock hand about a corner, an edge's
/// middle or the centre. The fill origin picks the side: horizontal 0 left, 1 right; vertical 0
/// bottom, 1 top; radial 90 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; radial 180
/// and 360 0 bottom, 1 left (360: right), 2 top, 3 right (360: left).
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

}  // namespace bf

BF_ENUM_NAMES(bf::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
