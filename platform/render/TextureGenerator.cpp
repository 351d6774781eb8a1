/*
 * Computes each pixel from its position in the tile: a pattern formula chosen by the texture kind
 * gives colour channels around 0 to 1, which are then clamped, rounded to bytes and stored as
 * opaque RGBA. The patterns fit a whole number of periods or cells into the tile, so opposite
 * edges meet when it repeats.
 */
#include "platform/render/TextureGenerator.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace bf {

std::vector<uint8_t> TextureGenerator::generate(ProceduralTexture texture, int size) {
    if (texture == ProceduralTexture::None || size <= 0) return {};
    // Widening to size_t before multiplying keeps the byte count from overflowing int at large
    // sizes.
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const float twoPi = 2.0f * Mathf::PI;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Sampling at pixel centres keeps u and v off the tile borders: at size 128 they run
            // from 0.0039 to 0.9961.
            float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            float r = 1, g = 1, b = 1;
            switch (texture) {
                case ProceduralTexture::Stripes: {
                    // Four diagonal bands per tile with soft edges.
                    float t = (u + v) * 4.0f;
                    float f = t - std::floor(t);
                    // The band stays white within 0.22 of its middle and reaches full shade at
                    // 0.27, so the ramp between them softens the edge.
                    float edge = Mathf::clamp01((std::fabs(f - 0.5f) - 0.22f) * 20.0f);
                    r = g = b = 1.0f - 0.3f * edge;
                    break;
                }
                case ProceduralTexture::Checker: {
                    // Eight cells per side is an even number, so the colours still alternate
                    // across the seam.
                    int cx = static_cast<int>(u * 8.0f), cy = static_cast<int>(v * 8.0f);
                    r = g = b = ((cx + cy) & 1) ? 0.72f : 1.0f;
                    break;
                }
                case ProceduralTexture::Water: {
                    // Sums of whole-period waves, so the tile repeats without seams.
                    float w = std::sin(twoPi * (2 * u + std::sin(twoPi * v) * 0.15f)) +
                              std::sin(twoPi * (3 * v + std::sin(twoPi * 2 * u) * 0.2f)) +
                              0.5f * std::sin(twoPi * (5 * u + 4 * v));
                    // The waves add up to between -2.5 and 2.5, which this maps onto 0 to 1.
                    float c = Mathf::clamp01(w * 0.2f + 0.5f);
                    float hi = Mathf::clamp01((c - 0.78f) * 6.0f);  // foam highlights
                    r = 0.55f + 0.25f * c + 0.2f * hi;
                    g = 0.75f + 0.17f * c + 0.08f * hi;
                    b = 0.92f + 0.08f * c;
                    break;
                }
                case ProceduralTexture::Grid: {
                    float gu = u * 8.0f, gv = v * 8.0f;
                    // Distance to the nearest cell border, in cells. At size 128 a cell is 16
                    // pixels, so 0.08 catches one pixel on either side.
                    float du = std::fabs(gu - std::round(gu)), dv = std::fabs(gv - std::round(gv));
                    float line = (du < 0.08f || dv < 0.08f) ? 1.0f : 0.0f;
                    r = g = b = 1.0f - 0.4f * line;
                    break;
                }
                case ProceduralTexture::None: break;
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(Mathf::clamp01(r) * 255.0f));
            p[1] = static_cast<uint8_t>(std::lround(Mathf::clamp01(g) * 255.0f));
            p[2] = static_cast<uint8_t>(std::lround(Mathf::clamp01(b) * 255.0f));
            p[3] = 255;
        }
    }
    return px;
}

}  // namespace bf
