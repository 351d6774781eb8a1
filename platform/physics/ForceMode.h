#pragma once

namespace bf {

/// How a force or torque given to a body changes its motion.
enum class ForceMode {
    Force,          ///< A continuous force: changes velocity by F / mass * step time at the next step.
    Acceleration,   ///< A continuous acceleration: changes velocity by a * step time, whatever the mass.
    Impulse,        ///< An impulse: changes velocity by J / mass at once.
    VelocityChange  ///< A velocity change: adds dv at once, whatever the mass.
};

/// The text form of a force mode ("Force", "Acceleration", "Impulse", "VelocityChange").
inline const char* forceModeName(ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: return "Force";
        case ForceMode::Acceleration: return "Acceleration";
        case ForceMode::Impulse: return "Impulse";
        case ForceMode::VelocityChange: return "VelocityChange";
    }
    return "Force";
}

}  // namespace bf
