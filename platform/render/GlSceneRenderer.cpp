/*
 * Draws a RenderScene with OpenGL: solid items, sky, blob shadows, transparent items, then debug
 * lines. draw() takes the item order from RenderList and fills two parallel arrays, instance
 * records and batch states; neighbours with equal states go out in one instanced call. Impl keeps
 * mesh buffers by mesh id, lit shader variants built on demand, and a cache of blend, depth and
 * cull state. A pass that sets such state itself must reset `haveState`, and one that switches
 * shaders must null `program`, before more batches follow. The GL context must be current from
 * construction to destruction.
 */
#include "platform/render/GlSceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/render/GlShader.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderScene.h"
#include "platform/render/TextureGenerator.h"

namespace bf {

namespace {

// The lit shader is built in variants, one per combination of what a batch needs (a texture, a
// highlight, lighting at all, fog), so that no pixel runs the work of a feature it does not have:
// the software rasterizer runs both sides of every branch.
enum LitFeature : unsigned { kTextured = 1, kHighlight = 2, kUnlit = 4, kFog = 8, kLitVariants = 16 };

// Has no #version line, because useLit puts that and the variant's defines in front. The locations
// must match upload (0 and 1) and pointInstances (3 to 7). Texture coordinates ride in the w of
// position and normal, so a vertex takes just two vec4. The cofactors keep normals perpendicular
// to the surface under uneven scaling, and the sign of `det` undoes the flip that mirroring
// brings.
const char* kLitVertex = R"(
layout(location = 0) in vec4 aPosU;      // position, u
layout(location = 1) in vec4 aNormalV;   // normal, v
layout(location = 3) in vec4 iRow0;      // the three rows of the item's placement
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iExtra;     // rgb: emission, a: highlight strength
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec4 uTexST;                     // xy: scale, zw: offset (shared by a batch)
#if defined(HIGHLIGHT) || defined(FOG)
out vec3 vToEye;                         // from the surface to the eye (linear over a triangle)
#endif
#ifndef UNLIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
flat out vec4 vColor;
flat out vec4 vEmission;   // rgb: emission, a: highlight strength
void main() {
    vec4 p = vec4(aPosU.xyz, 1.0);
    vec4 w = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
#if defined(HIGHLIGHT) || defined(FOG)
    vToEye = uCamPos - w.xyz;
#endif
#ifndef UNLIT
    // Normals by the cofactors of the 3x3 part: the inverse transpose up to a factor.
    vec3 c0 = vec3(iRow0.x, iRow1.x, iRow2.x);
    vec3 c1 = vec3(iRow0.y, iRow1.y, iRow2.y);
    vec3 c2 = vec3(iRow0.z, iRow1.z, iRow2.z);
    vec3 k0 = cross(c1, c2);
    float det = dot(c0, k0);
    vNormal = (mat3(k0, cross(c2, c0), cross(c0, c1)) * aNormalV.xyz) * (det < 0.0 ? -1.0 : 1.0);
#endif
#ifdef TEXTURED
    vUv = vec2(aPosU.w, aNormalV.w) * uTexST.xy + uTexST.zw;
#endif
    vColor = iColor;
    vEmission = vec4(iExtra.rgb, max(iExtra.a, 0.0));
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
#if defined(HIGHLIGHT) || defined(FOG)
in vec3 vToEye;
#endif
#ifndef UNLIT
in vec3 vNormal;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
flat in vec4 vColor;
flat in vec4 vEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform vec2 uFog;        // the fog amount is distance * x + y, clamped to 0..1
out vec4 outColor;
void main() {
    vec4 albedo = vColor;
#ifdef TEXTURED
    albedo *= texture(uTex, vUv);
#endif
#ifdef UNLIT
    vec3 c = albedo.rgb + vEmission.rgb;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float up = n.y;
    vec3 amb = up >= 0.0 ? mix(uAmbEquator, uAmbSky, up) : mix(uAmbEquator, uAmbGround, -up);
    // Slightly wrapped diffuse keeps the shadow side soft and friendly.
    float ndl = max((dot(n, uToLight) + 0.15) / 1.15, 0.0);
    vec3 c = albedo.rgb * (amb + uLightColor * ndl) + vEmission.rgb;
#ifdef HIGHLIGHT
    vec3 h = normalize(uToLight + normalize(vToEye));
    float k = max(dot(n, h), 0.0);
    k *= k; k *= k; k *= k; k *= k; k *= k;   // to the 32nd power
    c += uLightColor * (ndl > 0.0 ? k * vEmission.a : 0.0);
#endif
#endif
#ifdef FOG
    c = mix(c, uFogColor, clamp(length(vToEye) * uFog.x + uFog.y, 0.0, 1.0));
#endif
    outColor = vec4(c, albedo.a);
}
)";

// Makes one triangle from the vertex number alone, with no buffer: the corners (-1,-1), (3,-1) and
// (-1,3) cover the whole screen. Depth 1 equals the cleared depth, so it passes only with the
// GL_LEQUAL test that draw() sets.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;   // of the camera's rotation only
noperspective out vec4 vDir; // the view direction before the divide: linear across the screen
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vDir = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);   // on the far plane: only where nothing solid was drawn
}
)";

// Exponents below 1 make the colour change fastest near the horizon. At y = 0.25 the blend is
// already about 0.47 towards the top colour; at y = -0.25 it is about 0.62 towards the ground
// colour.
const char* kSkyFragment = R"(#version 330 core
noperspective in vec4 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 outColor;
void main() {
    float y = normalize(vDir.xyz / vDir.w).y;
    // Above the horizon towards the top colour, below it towards the ground colour.
    bool above = y >= 0.0;
    float t = pow(min(abs(y), 1.0), above ? 0.55 : 0.35);
    outColor = vec4(mix(uHorizon, above ? uTop : uGround, t), 1.0);
}
)";

// Spreads a unit quad flat in x and z, scaled by the radius, and lifts it by 0.02 so that it does
// not lie exactly in the ground plane.
const char* kBlobVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;    // xyz: centre, w: radius
layout(location = 2) in float iOpacity;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vOpacity;
void main() {
    vLocal = aCorner;
    vOpacity = iOpacity;
    vec3 w = iCentre.xyz + vec3(aCorner.x * iCentre.w, 0.02, aCorner.y * iCentre.w);
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Full strength up to 0.3 of the radius, half at 0.65 and nothing from 1.0 on. The corners of the
// quad lie outside the circle and are discarded with the other nearly invisible pixels.
const char* kBlobFragment = R"(#version 330 core
in vec2 vLocal;
in float vOpacity;
out vec4 outColor;
void main() {
    float d = length(vLocal);
    float a = vOpacity * (1.0 - smoothstep(0.3, 1.0, d));
    if (a <= 0.002) discard;
    outColor = vec4(0.02, 0.03, 0.08, a);
}
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// One instance is five vec4: three matrix rows, colour, and emission with highlight. These
// constants, the layout in the lit vertex shader and the array in appendInstance must change
// together. The stride comes to 80 bytes.
constexpr int kInstanceFloats = 20;
constexpr GLuint kInstanceAttributes = 5;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);

GLenum glFactor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

void setColor3(GLint loc, const Color& c, float k) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

// Shared by all items without a material. It is made on first use and lives until the process
// ends.
const Material& defaultMaterial() {
    static const Material m("Default", Color::white());
    return m;
}

// Determinant of the upper left 3x3 part. Only its sign is used: a scale of (-1, 1, 1) gives -1
// and marks a mirrored item, while (-1, -1, 1) gives 1, which is just a rotation.
float determinant3(const Matrix4x4& m) {
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

struct GpuMesh {
    // Plain GL names that nothing frees by itself: purgeMeshes and the renderer's destructor
    // delete them.
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    // Weak, so this cache does not keep a mesh alive; once it expires, purgeMeshes may drop the
    // buffers.
    std::weak_ptr<MeshData> owner;
};

// What a batch of instances shares.
struct BatchState {
    uint64_t mesh = 0;
    ProceduralTexture texture = ProceduralTexture::None;
    // Stays at the defaults for untextured materials, so differing scales that have no effect do
    // not split a batch.
    float texST[4] = {1, 1, 0, 0};  // scale and offset, only for textured materials
    BlendState blend;
    bool mirrored = false;
    unsigned variant = 0;  // LitFeature bits
    // Compares every field. Whatever must be equal within one draw call belongs in this struct;
    // what may differ by item belongs in the instance record.
    bool operator==(const BatchState&) const = default;
};

// Which lit-shader variant draws a material.
unsigned litVariant(const Material& m, bool fog) {
    // Unlit rules out the highlight, so of the 16 possible bit patterns only 12 can occur.
    unsigned v = fog ? kFog : 0u;
    if (m.mainTexture() != ProceduralTexture::None) v |= kTextured;
    if (m.unlit()) v |= kUnlit;
    else if (m.getFloat("_Glossiness") > 0.0f) v |= kHighlight;
    return v;
}

// One variant of the lit shader, built the first time a batch needs it.
struct LitProgram {
    GlShader shader;
    // Set before the first build, so a variant that fails is not compiled again for each batch.
    bool tried = false;
    // Starts at -1, which no frame number equals, so the first use fills in the uniforms.
    int64_t frame = -1;  // the frame whose scene-wide uniforms it holds
    GLint viewProj = -1, toLight = -1, lightColor = -1, ambSky = -1, ambEquator = -1, ambGround = -1, camPos = -1,
          fogColor = -1, fog = -1, tex = -1, texST = -1;
};

}  // namespace

struct GlSceneRenderer::Impl {
    GlShader sky, blob, line;
    // Indexed directly by the LitFeature bits, so another bit needs kLitVariants doubled.
    LitProgram lit[kLitVariants];
    // The scene-wide values of the lit shader for the frame being drawn.
    struct {
        Matrix4x4 viewProj;
        Vector3 toLight, lightColor, ambSky, ambEquator, ambGround, camPos, fogColor;
        float fogScale = 0.0f, fogBias = 0.0f;
    } frameLit;
    GLint skyInv = -1, skyTop = -1, skyHorizon = -1, skyGround = -1;
    GLint blobViewProj = -1, lineViewProj = -1;
    // Indexed by the value of ProceduralTexture. A new kind needs room here and an entry in the
    // constructor's list.
    GLuint textures[5] = {0, 0, 0, 0, 0};
    GLuint instanceVbo = 0;
    GLuint skyVao = 0;
    GLuint blobVao = 0, blobQuad = 0, blobInstances = 0;
    GLuint lineVao = 0, lineVbo = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::vector<float> instanceData;
    std::vector<float> blobData;
    std::vector<float> lineData;
    // Runs parallel to `instanceData`: state i belongs to the 20 floats starting at i * 20.
    std::vector<BatchState> states;
    RenderList list;
    int64_t frame = 0;
    int flushEvery = 0;          // triangles between hand-overs to the driver, 0: none
    int64_t sinceFlush = 0;      // triangles drawn since the last hand-over
    bool ok = false;

    // Hands the commands over once enough triangles have gathered (see setFlushEveryTriangles).
    void drew(int64_t triangles, RenderStats& stats) {
        // With a limit of 8000 and batches of 3000 triangles, the third batch brings the sum to
        // 9000 and triggers the hand-over. A batch is not split, and the count then starts again
        // from 0.
        if (flushEvery <= 0) return;
        sinceFlush += triangles;
        if (sinceFlush >= flushEvery) flush(stats);
    }
    void flush(RenderStats& stats) {
        glFlush();
        sinceFlush = 0;
        ++stats.flushes;
    }

    // Cached blend/depth/cull state, to skip repeated calls.
    bool haveState = false;
    BlendState current;
    bool currentMirrored = false;

    // The lit program of a variant, current and holding this frame's values (null if it does not build).
    LitProgram* useLit(unsigned variant) {
        // Builds the variant on first use, makes it current and sends the scene-wide values once
        // per scene. `frameLit` must be filled before the first call for a scene, since the values
        // are not sent again until `frame` changes.
        LitProgram& p = lit[variant];
        if (!p.tried) {
            p.tried = true;
            std::string defines = "#version 330 core\n";
            if (variant & kTextured) defines += "#define TEXTURED\n";
            if (variant & kHighlight) defines += "#define HIGHLIGHT\n";
            if (variant & kUnlit) defines += "#define UNLIT\n";
            if (variant & kFog) defines += "#define FOG\n";
            const std::string vs = defines + kLitVertex, fs = defines + kLitFragment;
            // Some variants lack some of these uniforms. Setting one at location -1 is ignored by
            // GL, so the code below needs no checks by variant.
            if (p.shader.build("lit", vs.c_str(), fs.c_str())) {
                p.viewProj = p.shader.uniform("uViewProj");
                p.toLight = p.shader.uniform("uToLight");
                p.lightColor = p.shader.uniform("uLightColor");
                p.ambSky = p.shader.uniform("uAmbSky");
                p.ambEquator = p.shader.uniform("uAmbEquator");
                p.ambGround = p.shader.uniform("uAmbGround");
                p.camPos = p.shader.uniform("uCamPos");
                p.fogColor = p.shader.uniform("uFogColor");
                p.fog = p.shader.uniform("uFog");
                p.tex = p.shader.uniform("uTex");
                p.texST = p.shader.uniform("uTexST");
            }
        }
        if (p.shader.program() == 0) return nullptr;
        p.shader.use();
        // Uniform values belong to a program and survive switching between programs, so one upload
        // for each scene is enough.
        if (p.frame != frame) {
            p.frame = frame;
            const auto& f = frameLit;
            auto set3 = [](GLint loc, const Vector3& v) { glUniform3f(loc, v.x, v.y, v.z); };
            glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, f.viewProj.m);
            set3(p.toLight, f.toLight);
            set3(p.lightColor, f.lightColor);
            set3(p.ambSky, f.ambSky);
            set3(p.ambEquator, f.ambEquator);
            set3(p.ambGround, f.ambGround);
            set3(p.camPos, f.camPos);
            set3(p.fogColor, f.fogColor);
            glUniform2f(p.fog, f.fogScale, f.fogBias);
            glUniform1i(p.tex, 0);
        }
        return &p;
    }

    // Skips all the GL calls when nothing differs from the last batch. Code that changes blending,
    // depth writes, culling or winding elsewhere must reset `haveState`, or this early return
    // would keep the wrong state.
    void applyState(const BlendState& s, bool mirrored) {
        if (haveState && s == current && mirrored == currentMirrored) return;
        if (s.blending()) {
            glEnable(GL_BLEND);
            glBlendFunc(glFactor(s.src), glFactor(s.dst));
        } else {
            glDisable(GL_BLEND);
        }
        glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
        if (s.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cull == CullMode::Front ? GL_FRONT : GL_BACK);
        }
        // Front faces wind clockwise on screen; a mirroring matrix turns that around.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        current = s;
        currentMirrored = mirrored;
        haveState = true;
    }

    GpuMesh* meshFor(const std::shared_ptr<MeshData>& m) {
        // Finds or makes the GPU copy of a mesh. New GL names come only with a new entry; a
        // changed version number refills the same buffers. The pointer stays valid while the scene
        // is drawn, as entries are erased only before drawing starts.
        auto [it, fresh] = meshes.try_emplace(m->id());
        GpuMesh& g = it->second;
        if (fresh) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
            g.owner = m;
        }
        if (fresh || g.version != m->version()) upload(g, *m);
        return &g;
    }

    // Interleaves the mesh into eight floats a vertex (position, u, normal, v) and records the
    // layout in the vertex array. Replaces the buffers' whole content, so it serves first uploads
    // and changes alike.
    void upload(GpuMesh& g, const MeshData& m) {
        const auto& pos = m.vertices();
        const auto& nrm = m.normals();
        const auto& uv = m.uvs();
        std::vector<float> v;
        v.reserve(pos.size() * 8);
        for (size_t i = 0; i < pos.size(); ++i) {
            // A mesh may have fewer normals or texture coordinates than vertices; the rest get an
            // upward normal and (0, 0).
            Vector3 n = i < nrm.size() ? nrm[i] : Vector3::up();
            Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
            v.insert(v.end(), {pos[i].x, pos[i].y, pos[i].z, t.x, n.x, n.y, n.z, t.y});
        }
        std::vector<uint32_t> idx;
        idx.reserve(m.triangles().size());
        for (uint32_t i : m.triangles())
            if (i < pos.size()) idx.push_back(i);
        // Integer division drops an incomplete triangle at the end: 8 indices become 8 / 3 * 3 =
        // 6.
        idx.resize(idx.size() / 3 * 3);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        // The index buffer binding is stored in the vertex array, so this must happen while
        // `g.vao` is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Only switches the instance attributes on and makes them advance once per instance. Their
        // pointers depend on the batch, so pointInstances sets them before each draw.
        for (GLuint loc = 3; loc < 3 + kInstanceAttributes; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(idx.size());
        g.version = m.version();
    }

    // Points the mesh's instance attributes at the instances from `first` on.
    void pointInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // OpenGL 3.3 has no draw call that starts at a given instance, so the attribute pointers
        // are moved instead: a batch starting at instance 3 begins at byte 240. The mesh's vertex
        // array must be bound, since it stores the pointers.
        const uintptr_t base = first * static_cast<uintptr_t>(kInstanceStride);
        for (GLuint k = 0; k < kInstanceAttributes; ++k)
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    }

    // Frees the buffers of meshes that no longer exist anywhere else. `erase` returns the next
    // entry, so the iterator moves on by hand only when nothing was erased.
    void purgeMeshes() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.owner.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Writes one record in the order the vertex shader reads it. The matrix goes in as its first
    // three rows; the fourth is left out, as the shader puts 1 in for w.
    void appendInstance(const RenderItem& it, const Material& m) {
        const Matrix4x4& w = it.world;
        Color c = m.color();
        // The texture tint is folded into the colour here, so items with different tints can still
        // share a batch.
        if (m.mainTexture() != ProceduralTexture::None) {
            const Color& t = m.mainTextureTint();
            c = Color(c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a);
        }
        const Color& e = m.emission();
        float gloss = std::max(0.0f, m.getFloat("_Glossiness"));
        const float d[kInstanceFloats] = {
            w(0, 0), w(0, 1), w(0, 2), w(0, 3),
            w(1, 0), w(1, 1), w(1, 2), w(1, 3),
            w(2, 0), w(2, 1), w(2, 2), w(2, 3),
            c.r, c.g, c.b, c.a,
            e.r, e.g, e.b, m.unlit() ? 0.0f : gloss};
        instanceData.insert(instanceData.end(), d, d + kInstanceFloats);
    }
};

GlSceneRenderer::GlSceneRenderer() : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    // The plain lit variant is built now, so that a shader fault shows at start-up; the other
    // variants are built when a batch first needs them.
    if (!s.useLit(0) || !s.sky.build("sky", kSkyVertex, kSkyFragment) ||
        !s.blob.build("blob shadow", kBlobVertex, kBlobFragment) ||
        !s.line.build("debug line", kLineVertex, kLineFragment))
        return;
    s.skyInv = s.sky.uniform("uInvViewProj");
    s.skyTop = s.sky.uniform("uTop");
    s.skyHorizon = s.sky.uniform("uHorizon");
    s.skyGround = s.sky.uniform("uGround");
    s.blobViewProj = s.blob.uniform("uViewProj");
    s.lineViewProj = s.line.uniform("uViewProj");

    // Made before any mesh is uploaded, because upload and pointInstances bind it.
    glGenBuffers(1, &s.instanceVbo);
    // Holds no attributes, but a core context refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &s.skyVao);

    // Procedural textures, repeating, with mipmaps.
    for (ProceduralTexture t :
         {ProceduralTexture::Stripes, ProceduralTexture::Checker, ProceduralTexture::Water, ProceduralTexture::Grid}) {
        const int size = 128;
        std::vector<uint8_t> px = TextureGenerator::generate(t, size);
        GLuint& tex = s.textures[static_cast<int>(t)];
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    // Blob shadows: one quad, instanced.
    const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &s.blobVao);
    glGenBuffers(1, &s.blobQuad);
    glGenBuffers(1, &s.blobInstances);
    glBindVertexArray(s.blobVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.blobQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, s.blobInstances);
    glEnableVertexAttribArray(1);
    // A shadow record is five floats: centre, radius and opacity. The 20-byte stride here, the
    // inserts in draw() and its division by 5 must agree.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &s.lineVao);
    glGenBuffers(1, &s.lineVbo);
    glBindVertexArray(s.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
    glEnableVertexAttribArray(0);
    // A line vertex is seven floats, three of position and four of colour.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    s.ok = true;
}

GlSceneRenderer::~GlSceneRenderer() {
    Impl& s = *impl_;
    // Frees meshes that are still in use elsewhere too; only their GPU copies go. The checks for 0
    // below cover a constructor that returned early.
    for (auto& [id, g] : s.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (GLuint t : s.textures)
        if (t) glDeleteTextures(1, &t);
    GLuint bufs[] = {s.instanceVbo, s.blobQuad, s.blobInstances, s.lineVbo};
    for (GLuint b : bufs)
        if (b) glDeleteBuffers(1, &b);
    GLuint vaos[] = {s.skyVao, s.blobVao, s.lineVao};
    for (GLuint v : vaos)
        if (v) glDeleteVertexArrays(1, &v);
}

bool GlSceneRenderer::ok() const { return impl_->ok; }

// Negative values count as 0, which turns the hand-overs off.
void GlSceneRenderer::setFlushEveryTriangles(int triangles) { impl_->flushEvery = std::max(0, triangles); }

int GlSceneRenderer::flushEveryTriangles() const { return impl_->flushEvery; }

void GlSceneRenderer::draw(const RenderScene& scene, int width, int height, RenderStats& stats) {
    Impl& s = *impl_;
    // These figures describe the latest scene only, so they are reset even when nothing can be
    // drawn.
    stats.itemsSubmitted = static_cast<int>(scene.items.size());
    stats.itemsDrawn = 0;
    stats.drawCalls = 0;
    stats.triangles = 0;
    stats.flushes = 0;
    if (!s.ok || width <= 0 || height <= 0) return;
    // Counts scenes, not shown frames. Two scenes in one frame get different numbers, so each
    // sends its own camera and light to the shaders.
    ++s.frame;
    // Looking for dead meshes is a walk over the whole cache, so it is done only every 300 scenes.
    if (s.frame % 300 == 0) s.purgeMeshes();

    const RenderCamera& cam = scene.camera;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4x4 proj = cam.projectionMatrix(aspect);
    const Matrix4x4 viewProj = proj * cam.viewMatrix();

    glViewport(0, 0, width, height);
    // glClear leaves the depth buffer alone while depth writes are off, so this must come before
    // the clears below.
    glDepthMask(GL_TRUE);
    // Other code, such as the UI, may have changed the GL state since the last scene.
    s.haveState = false;
    if (cam.clear == CameraClear::SolidColor) {
        const Color& b = cam.backgroundColor;
        glClearColor(b.r, b.g, b.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        // No colour clear: the sky, drawn after the solid items with the depth test, fills every
        // pixel they leave.
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Order, then one instance record per drawn item (solid ones first).
    s.list.build(scene, aspect, static_cast<float>(height));
    s.instanceData.clear();
    s.states.clear();
    // Appends a record and a state for each listed item. It runs for the solid list and then the
    // transparent one, so both arrays hold all solid items first, as drawRange expects.
    auto collect = [&](const std::vector<uint32_t>& order) {
        for (uint32_t idx : order) {
            const RenderItem& it = scene.items[idx];
            const Material& m = it.material ? *it.material : defaultMaterial();
            s.appendInstance(it, m);
            BatchState b;
            b.mesh = (*s.list.meshes[idx])->id();
            b.texture = m.mainTexture();
            if (b.texture != ProceduralTexture::None) {
                b.texST[0] = m.mainTextureScale().x;
                b.texST[1] = m.mainTextureScale().y;
                b.texST[2] = m.mainTextureOffset().x;
                b.texST[3] = m.mainTextureOffset().y;
            }
            b.blend = m.blendState();
            // Kept in the state because mirrored items need the opposite winding and cannot share
            // a draw call with the others.
            b.mirrored = determinant3(it.world) < 0.0f;
            b.variant = litVariant(m, scene.fog.enabled);
            s.states.push_back(b);
        }
    };
    collect(s.list.opaque);
    collect(s.list.transparent);
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    // Allocating with no data gives the buffer fresh storage, so the driver need not wait for
    // draws that still read the previous content.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instanceData.size() * sizeof(float)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.instanceData.size() * sizeof(float)),
                    s.instanceData.data());

    auto& f = s.frameLit;
    f.viewProj = viewProj;
    const DirectionalLight& L = scene.light;
    // The shader wants the direction towards the light, the opposite of the way it shines. A zero
    // direction has no opposite, so the light then comes from straight above.
    f.toLight = (-L.direction).normalized();
    if (f.toLight.sqrMagnitude() == 0.0f) f.toLight = Vector3::up();
    auto scaled = [](const Color& c, float k) { return Vector3(c.r * k, c.g * k, c.b * k); };
    // A disabled light becomes black, which leaves ambient light and emission without a shader
    // variant of its own.
    f.lightColor = scaled(L.color, L.enabled ? L.intensity : 0.0f);
    f.ambSky = scaled(scene.ambient.sky, scene.ambient.intensity);
    f.ambEquator = scaled(scene.ambient.equator, scene.ambient.intensity);
    f.ambGround = scaled(scene.ambient.ground, scene.ambient.intensity);
    f.camPos = cam.position;
    f.fogColor = scaled(scene.fog.color, 1.0f);
    // Turns start and end into the scale and bias the shader uses. Fog from 10 to 60 gives 0.02
    // and -0.2: a distance of 35 yields 0.5, 10 yields 0 and 60 yields 1. The lower limit prevents
    // a division by zero when both are equal.
    f.fogScale = 1.0f / std::max(scene.fog.end - scene.fog.start, 0.001f);
    f.fogBias = -scene.fog.start * f.fogScale;
    glActiveTexture(GL_TEXTURE0);

    // Holds through the sky and shadow passes, as neither binds a texture.
    int boundTexture = -1;
    const LitProgram* program = nullptr;
    // Draws the states from `begin` to `end`, joining runs of equal neighbours. It never reorders,
    // so the list's order holds for transparent items: states A, A, B, A make three draw calls,
    // not two. `orderBase` turns a state index into a place in `order`: with 5 solid items, state
    // 7 is entry 2 of the transparent list.
    auto drawRange = [&](size_t begin, size_t end, const std::vector<uint32_t>& order, size_t orderBase) {
        size_t i = begin;
        while (i < end) {
            const BatchState& st = s.states[i];
            size_t j = i + 1;
            while (j < end && s.states[j] == st) ++j;
            // Also calls useLit when `program` is null, which is how the sky and shadow passes ask
            // for the lit shader to be made current again.
            if (!program || program != &s.lit[st.variant]) program = s.useLit(st.variant);
            if (!program) {
                i = j;
                continue;
            }
            // `list.meshes` is indexed by the item's place in the scene, not by its place in the
            // drawing order. One lookup serves the run, as equal states mean the same mesh.
            GpuMesh* g = s.meshFor(*s.list.meshes[order[i - orderBase]]);
            s.applyState(st.blend, st.mirrored);
            int tex = static_cast<int>(st.texture);
            if (tex != 0) {
                if (tex != boundTexture) {
                    glBindTexture(GL_TEXTURE_2D, s.textures[tex]);
                    boundTexture = tex;
                }
                // Sent for each textured batch, because the value may differ between batches even
                // when the texture stays the same.
                glUniform4fv(program->texST, 1, st.texST);
            }
            glBindVertexArray(g->vao);
            s.pointInstances(i);
            GLsizei count = static_cast<GLsizei>(j - i);
            glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, count);
            ++stats.drawCalls;
            const int64_t triangles = static_cast<int64_t>(g->indexCount / 3) * count;
            stats.triangles += triangles;
            s.drew(triangles, stats);
            i = j;
        }
    };
    const size_t nOpaque = s.list.opaque.size();
    const size_t nAll = s.states.size();
    drawRange(0, nOpaque, s.list.opaque, 0);

    // Comes after the solid items so that the depth test skips the pixels they cover, and before
    // the transparent ones so that these blend over it.
    if (cam.clear == CameraClear::Sky) {
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        // The sky lies on the far plane and must not write depth.
        glDepthMask(GL_FALSE);
        s.sky.use();
        // The camera's position is left out, so the sky turns with the view but does not shift
        // when the camera moves.
        Matrix4x4 rotOnly = proj * Matrix4x4::rotation(Quaternion::inverse(cam.rotation.normalized()));
        glUniformMatrix4fv(s.skyInv, 1, GL_FALSE, rotOnly.inverse().m);
        setColor3(s.skyTop, cam.sky.top, 1.0f);
        setColor3(s.skyHorizon, cam.sky.horizon, 1.0f);
        setColor3(s.skyGround, cam.sky.ground, 1.0f);
        glBindVertexArray(s.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // This pass changed blending, culling, depth writes and the shader behind the cache's
        // back; both resets make the next batch set them again.
        s.haveState = false;
        program = nullptr;
    }

    // Blob shadows lie on the solid ground and under the transparent items.
    s.blobData.clear();
    for (const BlobShadow& b : scene.blobShadows)
        s.blobData.insert(s.blobData.end(), {b.position.x, b.position.y, b.position.z, b.radius, b.opacity});
    // Goes through all the scene's items, not the render list, so an item the list leaves out can
    // still cast a shadow.
    for (const RenderItem& it : scene.items) {
        if (!it.castBlobShadow || !it.mesh) continue;
        Vector3 o = it.world.getPosition();
        Bounds wb = RenderList::transformBounds(it.mesh->bounds(), it.world);
        // The wider of the two horizontal half sizes, enlarged by 1.4 since the blob fades out
        // towards its rim.
        float r = std::max(wb.extents.x, wb.extents.z) * 1.4f;
        // Height of the item's lowest point above the ground; an item sunk into the ground counts
        // as standing on it.
        float h = std::max(0.0f, wb.min().y - scene.shadowGroundY);
        // A rising item gets a wider, paler shadow. At a height of 2 the fade is 0.5, so the
        // opacity is 0.225 and the radius grows by 1.3; from a height of 3 on the fade stays at
        // 0.25.
        float fade = std::clamp(1.0f - h / 4.0f, 0.25f, 1.0f);
        s.blobData.insert(s.blobData.end(), {o.x, scene.shadowGroundY, o.z, r * (1.0f + 0.15f * h), 0.45f * fade});
    }
    if (!s.blobData.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Shadows are tested against depth but do not write it, so overlapping ones blend and do
        // not hide what is drawn later.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the blobs towards the viewer in depth, so that they do not flicker against the
        // ground they lie on.
        glPolygonOffset(-2.0f, -2.0f);
        s.blob.use();
        glUniformMatrix4fv(s.blobViewProj, 1, GL_FALSE, viewProj.m);
        glBindVertexArray(s.blobVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.blobInstances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.blobData.size() * sizeof(float)), s.blobData.data(),
                     GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(s.blobData.size() / 5));
        ++stats.drawCalls;
        glDisable(GL_POLYGON_OFFSET_FILL);
        s.haveState = false;
        program = nullptr;
    }

    // Runs after the shadows with the states that follow the solid ones.
    drawRange(nOpaque, nAll, s.list.transparent, nOpaque);
    stats.itemsDrawn = static_cast<int>(nAll);

    if (!scene.debugLines.empty()) {
        s.lineData.clear();
        // Two vertices a line, each repeating the line's colour. They go in one draw call, so the
        // count below is twice the number of lines.
        for (const DebugLine& l : scene.debugLines) {
            const Color& c = l.color;
            s.lineData.insert(s.lineData.end(),
                              {l.from.x, l.from.y, l.from.z, c.r, c.g, c.b, c.a, l.to.x, l.to.y, l.to.z, c.r, c.g, c.b, c.a});
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test is still on, so solid items in front hide the lines, but the lines leave
        // no depth of their own.
        glDepthMask(GL_FALSE);
        s.line.use();
        glUniformMatrix4fv(s.lineViewProj, 1, GL_FALSE, viewProj.m);
        glBindVertexArray(s.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.lineData.size() * sizeof(float)), s.lineData.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(scene.debugLines.size() * 2));
        ++stats.drawCalls;
    }

    glBindVertexArray(0);
    // Leaves a plain state for whoever draws next. Depth writes must be on again in particular, or
    // a following depth clear would do nothing.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    s.haveState = false;
    // The rest of the scene (with the sky and the shadows) is shaded while the UI is laid out.
    if (s.flushEvery > 0) s.flush(stats);
}

}  // namespace bf
