#pragma once

namespace bf {

/// Registers every component class of the game's rules by name (core, each mini-game, menus, ads,
/// analytics, scene utilities) with the assets they name, so that scene and template files can
/// add them. A program calls it once at start, after registerAllPlatformTypes() and before it
/// loads a scene; calling it again does nothing more.
void registerGameTypes();

}  // namespace bf
