#pragma once
#include "platform/engine/Reflect.h"
#include "platform/physics/ForceMode.h"

// Force modes as scene settings, by name ("Force", "Acceleration", "Impulse", "VelocityChange").
BF_ENUM_NAMES(bf::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")
