#pragma once
#include <cstdint>

namespace bf {

/// What UiDrawContext needs from a graphics back end to show the UI: a texture for the font
/// atlas and the drawing of one frame's UI. Implemented by the GL back end; headless has none.
class UiRenderer {
public:
    /// Back ends are deleted through this interface.
    virtual ~UiRenderer() = default;
    /// Uploads an RGBA8 image (rows top first) and returns a non-zero handle for it.
    virtual uint64_t createTexture(const unsigned char* rgba, int width, int height) = 0;
    /// Frees a texture made by createTexture.
    virtual void destroyTexture(uint64_t texture) = 0;
    /// Draws the finished UI frame; drawData is the UI library's draw data for the frame.
    virtual void render(const void* drawData) = 0;
    /// UI draw calls made by the last render.
    virtual int lastDrawCalls() const = 0;
};

}  // namespace bf
