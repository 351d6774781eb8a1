#pragma once
#include <memory>

namespace bf {

struct RenderScene;
struct RenderStats;

/// Draws a RenderScene with OpenGL 3.3 core: solid items in instanced batches (nearest groups
/// first), then the sky only where they left the far plane, blob shadows, transparent items back
/// to front, debug lines. Each batch is shaded by the lit-shader variant with only the features
/// its material uses (texture, highlight, lighting, fog). Needs a current GL context for its
/// whole life.
class GlSceneRenderer {
public:
    /// Makes shaders, textures and buffers in the current GL context.
    GlSceneRenderer();
    /// Frees them (the same GL context must be current).
    ~GlSceneRenderer();
    GlSceneRenderer(const GlSceneRenderer&) = delete;
    GlSceneRenderer& operator=(const GlSceneRenderer&) = delete;

    /// Whether shaders, textures and buffers were made.
    bool ok() const;
    /// Draws into the current framebuffer of the given size; fills the per-scene counters of stats.
    void draw(const RenderScene& scene, int width, int height, RenderStats& stats);

    /// Hands the commands to the driver (glFlush) after each draw call that brings the triangles
    /// drawn since the last hand-over to this many, and once more at the end of the scene; 0 (the
    /// default) never.
    /// A software rasterizer starts shading only what it has been handed, so on one the frame's
    /// first parts are shaded on its worker threads while this thread still submits the rest.
    /// On a GPU it only adds work, so the device enables it for software rasterizers alone.
    void setFlushEveryTriangles(int triangles);
    int flushEveryTriangles() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bf
