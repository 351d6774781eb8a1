#pragma once

namespace bf {

/// Registers the UI component classes by name, so that scene and template files can add them,
/// and the sprites they name; each class that carries BF_REGISTER_COMPONENT in this folder is
/// listed here. Safe to call more than once.
void registerUiTypes();

}  // namespace bf
