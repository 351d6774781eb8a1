#pragma once

namespace bf {

/// Registers the Falling Plates component classes by name, so that scene and template files can
/// add them, and the plate meshes they name; each class that carries BF_REGISTER_COMPONENT in
/// this folder is listed here. Safe to call more than once.
void registerFallingPlatesTypes();

}  // namespace bf
