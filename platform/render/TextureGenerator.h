#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/Material.h"

namespace bf {

/// Makes the pixels of the built-in textures: light, tileable patterns meant to be tinted.
class TextureGenerator {
public:
    /// RGBA8 pixels of a size x size texture (rows top first); empty for ProceduralTexture::None.
    static std::vector<uint8_t> generate(ProceduralTexture texture, int size = 128);
};

}  // namespace bf
