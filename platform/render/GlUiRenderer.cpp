/*
 * Draws Dear ImGui's draw data with OpenGL, splitting commands that use the font atlas into runs
 * of triangles so that large plain-coloured areas skip the texture read. The constructor builds
 * two programs and one vertex array with its buffers; if a shader fails, render returns without
 * drawing. For each command list, render refills the same two buffers, then sorts each command's
 * triangles into runs, joins neighbours of one kind and draws them in their original order.
 * Textures cross the interface as GL names widened to 64 bits.
 */
#include "platform/render/GlUiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/GlShader.h"

namespace bf {

namespace {
// Serves both programs; the solid fragment shader just leaves vUv unread. Depth is constant, so
// draw order alone decides what lies on top.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// A white texel leaves the vertex colour unchanged, so solid triangles look the same through this
// shader and can be moved to it freely.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    outColor = vColor * texture(uTex, vUv);
}
)";

// For the shapes that take the font atlas's white pixel: the same colour without the texture
// read, which is most of the cost of a UI pixel on a software rasterizer.
const char* kUiSolidFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

// Solid runs smaller than this (in framebuffer pixels) are drawn with the textured shader.
constexpr float kMinSolidRunPixels = 2000.0f;

// Both bounds count indices, not triangles, and end is exclusive: the fifth and sixth triangles of
// a command are 12 to 18.
struct Run {
    unsigned begin, end;  // index range within a draw command
    bool solid;
    float area;  // of its solid triangles, in UI units squared
};
}  // namespace

struct GlUiRenderer::Impl {
    // Kept here so its storage is reused from command to command and frame to frame.
    std::vector<Run> runs;
    GlShader shader, solid;
    GLint uProj = -1;
    GLint uTex = -1;
    GLint uSolidProj = -1;
    GLuint vao = 0, vbo = 0, ebo = 0;
    int drawCalls = 0;
    bool ok = false;
};

GlUiRenderer::GlUiRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    if (!s.shader.build("ui", kUiVertex, kUiFragment) || !s.solid.build("ui solid", kUiVertex, kUiSolidFragment))
        return;
    s.uProj = s.shader.uniform("uProj");
    s.uTex = s.shader.uniform("uTex");
    s.uSolidProj = s.solid.uniform("uProj");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ebo);
    // The vertex array records the element buffer binding and, for each attribute, the array
    // buffer bound when its pointer is set, so both buffers must be bound before the pointers are
    // given.
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // The four colour bytes are normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    s.ok = true;
}

GlUiRenderer::~GlUiRenderer() {
    // Names are still 0 when the constructor returned early. The two programs go afterwards, when
    // impl_ is destroyed, so the context must stay current until then.
    if (impl_->vao) glDeleteVertexArrays(1, &impl_->vao);
    if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
    if (impl_->ebo) glDeleteBuffers(1, &impl_->ebo);
}

bool GlUiRenderer::ok() const { return impl_->ok; }

uint64_t GlUiRenderer::createTexture(const unsigned char* rgba, int width, int height) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps; without this
    // line the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are read as tightly packed, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

void GlUiRenderer::destroyTexture(uint64_t texture) {
    GLuint t = static_cast<GLuint>(texture);
    if (t) glDeleteTextures(1, &t);
}

int GlUiRenderer::lastDrawCalls() const { return impl_->drawCalls; }

void GlUiRenderer::render(const void* data) {
    Impl& s = *impl_;
    // Reset ahead of the early returns, so a frame that draws nothing reports 0 calls.
    s.drawCalls = 0;
    const ImDrawData* dd = static_cast<const ImDrawData*>(data);
    if (!s.ok || !dd) return;
    const float fbW = dd->DisplaySize.x * dd->FramebufferScale.x;
    const float fbH = dd->DisplaySize.y * dd->FramebufferScale.y;
    // A zero display size would also divide by zero in the projection below.
    if (fbW <= 0 || fbH <= 0 || dd->CmdListsCount == 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour is blended by source alpha, while alpha itself accumulates as coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(fbW), static_cast<GLsizei>(fbH));

    // For an 800 by 600 display at the origin, x = 800 maps to 2 - 1 = 1, y = 0 to 1 and y = 600
    // to -2 + 1 = -1.
    const float L = dd->DisplayPos.x, R = L + dd->DisplaySize.x;
    const float T = dd->DisplayPos.y, B = T + dd->DisplaySize.y;
    // Pixels with y down to clip space with y up.
    const float proj[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                            (R + L) / (L - R), (T + B) / (B - T), 0, 1};
    // Uniforms go to the program in use, so each one is bound before its matrix is set. The
    // textured one comes last, which is what solidCurrent = false records.
    s.solid.use();
    glUniformMatrix4fv(s.uSolidProj, 1, GL_FALSE, proj);
    s.shader.use();
    glUniformMatrix4fv(s.uProj, 1, GL_FALSE, proj);
    glUniform1i(s.uTex, 0);
    bool solidCurrent = false;
    // The font atlas and the spot of it that is plain white (the UI's own context is current
    // while it renders); triangles that take only that spot are drawn without the texture.
    ImTextureID atlas = nullptr;
    ImVec2 white(-1.0f, -1.0f);
    if (ImGui::GetCurrentContext()) {
        atlas = ImGui::GetIO().Fonts->TexID;
        white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);

    const ImVec2 clipOff = dd->DisplayPos;
    const ImVec2 clipScale = dd->FramebufferScale;
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* cl = dd->CmdLists[n];
        // New storage goes under the same buffer name, so the attribute pointers in the vertex
        // array stay valid. A list's commands must be drawn before the next list overwrites it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cl->VtxBuffer.Size) * sizeof(ImDrawVert),
                     cl->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cl->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     cl->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int i = 0; i < cl->CmdBuffer.Size; ++i) {
            const ImDrawCmd& cmd = cl->CmdBuffer[i];
            if (cmd.UserCallback) {
                // The reset value is a marker rather than a callable function, so it is skipped
                // and no state is reset for it.
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(cl, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x, y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
            float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x, y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // GL measures the scissor box from the bottom edge, so the lower clip edge gives its
            // origin: with fbH 600 and y1 200 it starts at 400.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbH - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
            // Runs of triangles in their order (blending keeps it), each drawn with or without the
            // texture read. A solid run is worth its own draw only when it covers a good area (a
            // panel, a button); small ones (outlines, text underlays) stay with their neighbours.
            const ImDrawIdx* idx = cl->IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = cl->VtxBuffer.Data + cmd.VtxOffset;
            // Drops an incomplete last triangle, so idx[k + 2] stays within the command: 10
            // indices become 9.
            const unsigned count = cmd.ElemCount / 3 * 3;
            s.runs.clear();
            if (atlas != nullptr && cmd.GetTexID() == atlas) {
                for (unsigned k = 0; k < count; k += 3) {
                    const ImDrawVert& a = vtx[idx[k]];
                    const ImDrawVert& b = vtx[idx[k + 1]];
                    const ImDrawVert& c = vtx[idx[k + 2]];
                    // Exact comparison errs on the side of the texture: a corner that differs at
                    // all makes the triangle textured, which still draws correctly.
                    const bool solid = a.uv.x == white.x && a.uv.y == white.y && b.uv.x == white.x &&
                                       b.uv.y == white.y && c.uv.x == white.x && c.uv.y == white.y;
                    // Half the cross product of two edges; fabs makes the winding irrelevant.
                    const float area = solid ? std::fabs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) -
                                                         (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) * 0.5f
                                             : 0.0f;
                    // A new run starts only when the kind changes: two textured triangles and then
                    // one solid give 0 to 6 and 6 to 9.
                    if (s.runs.empty() || s.runs.back().solid != solid) s.runs.push_back({k, k, solid, 0.0f});
                    s.runs.back().end = k + 3;
                    s.runs.back().area += area;
                }
                // Area in UI units times both scales gives framebuffer pixels, ignoring the clip
                // rectangle. A 25 by 20 panel at scale 2 has 500 * 4 = 2000 pixels and just stays
                // solid.
                for (Run& r : s.runs)
                    if (r.solid && r.area * clipScale.x * clipScale.y < kMinSolidRunPixels) r.solid = false;
            } else {
                s.runs.push_back({0, count, false, 0.0f});
            }
            for (size_t r = 0; r < s.runs.size();) {
                const bool solid = s.runs[r].solid;
                const unsigned begin = s.runs[r].begin;
                unsigned end = s.runs[r].end;
                // Runs turned textured above now join their neighbours: textured 0 to 30, small
                // solid 30 to 36 and textured 36 to 60 become one draw of 0 to 60.
                for (++r; r < s.runs.size() && s.runs[r].solid == solid; ++r) end = s.runs[r].end;
                if (solid != solidCurrent) {
                    (solid ? s.solid : s.shader).use();
                    solidCurrent = solid;
                }
                // The index offset is in bytes: IdxOffset 300 and begin 6 with 2-byte indices give
                // 612. GL adds VtxOffset to each index, so short indices can reach vertices beyond
                // 65535.
                glDrawElementsBaseVertex(
                    GL_TRIANGLES, static_cast<GLsizei>(end - begin),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>((cmd.IdxOffset + begin) * sizeof(ImDrawIdx))),
                    static_cast<GLint>(cmd.VtxOffset));
                ++s.drawCalls;
            }
        }
    }
    // A scissor test left on would also clip later clears. Depth testing stays off, so code that
    // needs it must enable it again.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace bf
