#include "platform/render/GlUiRenderer.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>

#include "platform/render/GlShader.h"

namespace bf {

namespace {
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
}  // namespace

struct GlUiRenderer::Impl {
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
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    s.ok = true;
}

GlUiRenderer::~GlUiRenderer() {
    if (impl_->vao) glDeleteVertexArrays(1, &impl_->vao);
    if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
    if (impl_->ebo) glDeleteBuffers(1, &impl_->ebo);
}

bool GlUiRenderer::ok() const { return impl_->ok; }

uint64_t GlUiRenderer::createTexture(const unsigned char* rgba, int width, int height) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    s.drawCalls = 0;
    const ImDrawData* dd = static_cast<const ImDrawData*>(data);
    if (!s.ok || !dd) return;
    const float fbW = dd->DisplaySize.x * dd->FramebufferScale.x;
    const float fbH = dd->DisplaySize.y * dd->FramebufferScale.y;
    if (fbW <= 0 || fbH <= 0 || dd->CmdListsCount == 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, static_cast<GLsizei>(fbW), static_cast<GLsizei>(fbH));

    const float L = dd->DisplayPos.x, R = L + dd->DisplaySize.x;
    const float T = dd->DisplayPos.y, B = T + dd->DisplaySize.y;
    // Pixels with y down to clip space with y up.
    const float proj[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0,
                            (R + L) / (L - R), (T + B) / (B - T), 0, 1};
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cl->VtxBuffer.Size) * sizeof(ImDrawVert),
                     cl->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cl->IdxBuffer.Size) * sizeof(ImDrawIdx),
                     cl->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int i = 0; i < cl->CmdBuffer.Size; ++i) {
            const ImDrawCmd& cmd = cl->CmdBuffer[i];
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(cl, &cmd);
                continue;
            }
            float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x, y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
            float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x, y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(fbH - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID())));
            // Runs of triangles, each all solid or all textured, in their order (blending keeps it).
            const ImDrawIdx* idx = cl->IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = cl->VtxBuffer.Data + cmd.VtxOffset;
            const bool splits = atlas != nullptr && cmd.GetTexID() == atlas;
            auto solidAt = [&](unsigned k) {
                for (unsigned q = 0; q < 3; ++q) {
                    const ImVec2& uv = vtx[idx[k + q]].uv;
                    if (uv.x != white.x || uv.y != white.y) return false;
                }
                return true;
            };
            const unsigned count = cmd.ElemCount / 3 * 3;
            for (unsigned k = 0; k < count;) {
                const bool solid = splits && solidAt(k);
                unsigned e = k + 3;
                if (splits)
                    while (e < count && solidAt(e) == solid) e += 3;
                else
                    e = count;
                if (solid != solidCurrent) {
                    (solid ? s.solid : s.shader).use();
                    solidCurrent = solid;
                }
                glDrawElementsBaseVertex(
                    GL_TRIANGLES, static_cast<GLsizei>(e - k), sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>((cmd.IdxOffset + k) * sizeof(ImDrawIdx))),
                    static_cast<GLint>(cmd.VtxOffset));
                ++s.drawCalls;
                k = e;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace bf
