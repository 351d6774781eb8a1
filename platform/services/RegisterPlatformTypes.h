#pragma once

namespace bf {

/// Registers the component classes of every platform module by name (each module's
/// RegisterTypes.h), so that scene and template files can add them. A program calls it once at
/// start, before it loads a scene or starts the renderer; calling it again does nothing more.
void registerAllPlatformTypes();

}  // namespace bf
