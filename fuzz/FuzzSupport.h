#pragma once
// Shared set-up of the fuzz targets: a scratch folder and a headless engine with every service.
#include <memory>
#include <string>

namespace bf {
class Engine;
}

namespace bf::fuzz {

/// A folder of its own for this process under the temporary folder, created on first use.
const std::string& scratchDir();
/// Writes bytes to a file (replacing it).
void writeFile(const std::string& path, const uint8_t* data, size_t size);
/// A headless engine with every service installed, its assets in assetsDir.
std::unique_ptr<Engine> makeEngine(const std::string& assetsDir);
/// An assets folder in the scratch folder that mirrors the game's, with its own templates folder
/// (the game's templates plus whatever the target writes there).
const std::string& mirroredAssets();

}  // namespace bf::fuzz
