#pragma once

namespace bf {

/// Registers the Parkour component classes by name, so that scene and template files can add
/// them; each class that carries BF_REGISTER_COMPONENT in this folder is listed here. Safe to
/// call more than once.
void registerParkourTypes();

}  // namespace bf
