/*
 * Keeps a table of named materials, turns the live game objects into a RenderScene and has the
 * device draw it. The constructor loads the materials and installs resolvers that find materials
 * and meshes by name. A frame has two halves: beforeDraw gathers and draws the scene, saves the
 * view and opens the UI frame; draw then runs the overlay, takes a requested screenshot and ends
 * the frame. frameOpen_ ties them together, so draw does nothing unless beforeDraw opened a frame.
 */
#include "platform/render/RenderSystem.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflect.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/CharacterModel.h"
#include "platform/render/CharacterRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Lighting.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/MeshRenderer.h"

namespace bf {

namespace {
// Matching is exact and case-sensitive; an unknown or empty name falls back to Idle.
CharacterPose poseFromName(const std::string& n) {
    if (n == "Run") return CharacterPose::Run;
    if (n == "Jump") return CharacterPose::Jump;
    if (n == "Fall") return CharacterPose::Fall;
    if (n == "One") return CharacterPose::Display1;
    if (n == "Two") return CharacterPose::Display2;
    if (n == "Three") return CharacterPose::Display3;
    if (n == "Four") return CharacterPose::Display4;
    return CharacterPose::Idle;
}

// Reads six or eight hex digits after a leading character, which the caller checks to be '#'. On
// failure out is left untouched. "#FF8000" gives 255, 128, 0 and alpha 255.
bool parseHex(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Six digits never reach the fourth entry, so alpha stays opaque.
    int v[4] = {255, 255, 255, 255};
    for (size_t i = 1; i + 1 < s.size(); i += 2) {
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        v[(i - 1) / 2] = hi * 16 + lo;
    }
    out = Color::rgb8(v[0], v[1], v[2], v[3]);
    return true;
}
}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device, const std::string& assetsDir)
    : device_(std::move(device)) {
    // The other methods use device_ without a null check, so a failed window start is replaced by
    // the headless device here.
    if (!device_) device_ = RenderDevice::create(RenderBackend::Null);
    // Added before the file is read, so a "Default" entry in materials.json replaces it.
    addMaterial(std::make_shared<Material>("Default", Color::white()));
    loadMaterials(assetsDir + "/materials.json");
    // These static resolvers capture this, so they must not outlive the system; the destructor
    // clears them.
    AssetResolver<Material>::resolve = [this](const std::string& n) { return material(n); };
    AssetResolver<MeshData>::resolve = [this](const std::string& n) { return meshes_.get(n); };
}

RenderSystem::~RenderSystem() {
    AssetResolver<Material>::resolve = nullptr;
    AssetResolver<MeshData>::resolve = nullptr;
}

// A material with the same name is replaced in the table, while holders of the old pointer keep
// the old one. std::move is only a cast, so the name is still readable when the slot is looked up.
void RenderSystem::addMaterial(std::shared_ptr<Material> m) { materials_[m->name()] = std::move(m); }

// Named materials win; otherwise a name such as "#FF8000" creates a material on first use and
// stores it, so later requests share it. The key is the exact text, so "#ff8000" gets a separate
// material. Other unknown names give null.
std::shared_ptr<Material> RenderSystem::material(const std::string& name) {
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    Color c;
    if (!name.empty() && name[0] == '#' && parseHex(name, c)) {
        auto m = std::make_shared<Material>(name, c);
        materials_[name] = m;
        return m;
    }
    return nullptr;
}

void RenderSystem::loadMaterials(const std::string& path) {
    std::error_code ec;
    // A missing file is not an error. The error_code overload does not throw, and a failed check
    // counts as missing.
    if (!std::filesystem::exists(path, ec)) return;
    nlohmann::json doc;
    std::string error;
    // Keeps the message in materialErrors_ as well as logging it.
    auto fail = [this](const std::string& message) {
        materialErrors_.push_back(message);
        Log::error(message);
    };
    if (!readJsonFile(path, doc, error)) return fail(error);
    if (!doc.is_object()) return fail(path + ": malformed materials file: expected {\"Name\": {...}, ...}");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& j = it.value();
        std::string where = path + ": " + it.key() + ": ";
        if (!j.is_object()) {
            fail(where + "a material must be an object");
            continue;
        }
        auto m = std::make_shared<Material>(it.key());
        // Each material gets its own context, so errors do not carry over and the name pushed
        // below needs no pop. The inner pushes are popped again so that the next property reports
        // its own path.
        LoadContext ctx;
        ctx.file = path;
        ctx.push(it.key());
        if (j.contains("color")) {
            Color c;
            ctx.push("color");
            Codec<Color>::read(j["color"], c, ctx);
            ctx.pop();
            m->setColor(c);
        }
        if (j.contains("emission")) {
            Color c;
            ctx.push("emission");
            Codec<Color>::read(j["emission"], c, ctx);
            ctx.pop();
            m->setEmission(c);
        }
        if (j.contains("texture") && j["texture"].is_string()) m->setMainTexture(Material::textureFromName(j["texture"]));
        if (j.contains("textureTint")) {
            Color c;
            ctx.push("textureTint");
            Codec<Color>::read(j["textureTint"], c, ctx);
            ctx.pop();
            m->setMainTextureTint(c);
        }
        if (j.contains("textureScale")) {
            Vector2 s;
            ctx.push("textureScale");
            Codec<Vector2>::read(j["textureScale"], s, ctx);
            ctx.pop();
            m->setMainTextureScale(s);
        }
        // A value of another JSON type is skipped without an error: 3000.0 is not an integer here
        // and leaves the queue as it was.
        if (j.contains("renderQueue") && j["renderQueue"].is_number_integer()) m->setRenderQueue(j["renderQueue"]);
        if (j.contains("unlit") && j["unlit"].is_boolean()) m->setUnlit(j["unlit"]);
        if (j.contains("ints") && j["ints"].is_object())
            for (auto p = j["ints"].begin(); p != j["ints"].end(); ++p) {
                int v = 0;
                ctx.push("ints." + p.key());
                // An unchanged error count shows that this read succeeded. A bad value leaves the
                // property unset instead of storing the initial 0.
                const size_t before = ctx.errors.size();
                Codec<int>::read(*p, v, ctx);
                if (ctx.errors.size() == before) m->setInt(p.key(), v);
                ctx.pop();
            }
        if (j.contains("floats") && j["floats"].is_object())
            for (auto p = j["floats"].begin(); p != j["floats"].end(); ++p) {
                float v = 0.0f;
                ctx.push("floats." + p.key());
                const size_t before = ctx.errors.size();
                Codec<float>::read(*p, v, ctx);
                if (ctx.errors.size() == before) m->setFloat(p.key(), v);
                ctx.pop();
            }
        // Errors are reported, but the material is still added, so its name resolves with the
        // properties that were set.
        for (const auto& e : ctx.errors) fail(e);
        addMaterial(m);
    }
}

namespace {
// Bodies move in physics steps; one that asks for interpolation is drawn between its last two
// steps, and everything below it with it.
Matrix4x4 drawOffset(PhysicsSystem* ps, const GameObject* go, float alpha) {
    // Identity means drawing at the transform's own place; it is used without physics, and for
    // bodies that are missing, kinematic, not interpolated or no longer valid.
    if (!ps) return Matrix4x4::identity();
    const Rigidbody* rb = go->getComponentInParent<Rigidbody>();
    if (!rb || rb->isKinematic || rb->interpolation != RigidbodyInterpolation::Interpolate) return Matrix4x4::identity();
    if (!ps->world().isValid(rb->bodyId())) return Matrix4x4::identity();
    PhysicsPose now = ps->world().pose(rb->bodyId());
    PhysicsPose drawn = ps->world().interpolatedPose(rb->bodyId(), alpha);
    Matrix4x4 from = Matrix4x4::trs(now.position, now.rotation, Vector3::one());
    Matrix4x4 to = Matrix4x4::trs(drawn.position, drawn.rotation, Vector3::one());
    // Undoes the body's current pose and applies the drawn one, as a world-space step. With the
    // body at x = 2 but drawn at 1.25, a child at x = 3 appears at 2.25. The transforms themselves
    // are not changed.
    return to * from.inverse();
}
}  // namespace

void RenderSystem::buildScene(RenderScene& s) {
    Engine& e = Engine::get();
    const float alpha = e.fixedStepAlpha();
    PhysicsSystem* physics = e.system<PhysicsSystem>();
    s.clearItems();
    s.time = static_cast<float>(e.time());
    // Without a main camera the scene keeps the camera values it already holds, since clearItems
    // leaves them alone.
    if (Camera* cam = Camera::main()) {
        Transform* t = cam->transform();
        s.camera.position = t->position();
        s.camera.rotation = t->rotation();
        s.camera.fieldOfView = cam->fieldOfView;
        s.camera.nearClip = cam->nearClipPlane;
        s.camera.farClip = cam->farClipPlane;
        s.camera.orthographic = cam->orthographic;
        s.camera.orthographicSize = cam->orthographicSize;
        s.camera.clear = cam->clearFlags == CameraClearFlags::SolidColor ? CameraClear::SolidColor : CameraClear::Sky;
        s.camera.backgroundColor = cam->backgroundColor;
    }
    if (RenderSettings* rs = Lighting::Settings()) {
        s.ambient.sky = rs->ambientSkyColor;
        // Flat mode puts the sky colour in all three slots, so ambient light no longer depends on
        // which way a surface faces.
        s.ambient.equator = rs->ambientMode == AmbientMode::Flat ? rs->ambientSkyColor : rs->ambientEquatorColor;
        s.ambient.ground = rs->ambientMode == AmbientMode::Flat ? rs->ambientSkyColor : rs->ambientGroundColor;
        s.ambient.intensity = rs->ambientIntensity;
        s.camera.sky.top = rs->skyTop;
        s.camera.sky.horizon = rs->skyHorizon;
        s.camera.sky.ground = rs->skyGround;
        s.fog.enabled = rs->fog;
        s.fog.color = rs->fogColor;
        s.fog.start = rs->fogStart;
        s.fog.end = rs->fogEnd;
        s.shadowGroundY = rs->shadowGroundY;
    }
    // The scene is reused between frames, so the light is switched off first; otherwise a light
    // that was disabled or removed would go on shining. The first enabled light found wins.
    s.light.enabled = false;
    for (Light* l : e.findObjectsOfType<Light>(false)) {
        if (!l->enabled()) continue;
        s.light.enabled = true;
        s.light.direction = l->transform()->forward();
        s.light.color = l->color;
        s.light.intensity = l->intensity;
        break;
    }
    for (MeshRenderer* r : e.findObjectsOfType<MeshRenderer>(false)) {
        if (!r->enabled() || !r->mesh.asset) continue;
        Transform* t = r->transform();
        RenderItem item;
        item.mesh = r->mesh.asset;
        // The offset is in world space and therefore multiplies from the left, after the item's
        // own placement.
        item.world = drawOffset(physics, r->gameObject(), alpha) * Matrix4x4::trs(t->position(), t->rotation(), t->lossyScale());
        item.material = r->sharedMaterial();
        s.items.push_back(item);
        if (r->castShadows) s.blobShadows.push_back({t->position(), r->shadowRadius, 0.4f});
    }
    for (CharacterRenderer* c : e.findObjectsOfType<CharacterRenderer>(false)) {
        if (!c->enabled()) continue;
        Transform* t = c->transform();
        CharacterPose pose = CharacterPose::Idle;
        float phase = 0.0f;
        // A pose source takes precedence; the clip player is asked only when there is none.
        if (Animator* a = c->poseSource()) {
            pose = poseFromName(a->currentPose());
            float nt = a->normalizedTime();
            // Keeps the fraction of the current cycle: 2.25 becomes 0.25, and -0.25 becomes 0.75.
            phase = nt - std::floor(nt);
        } else if (Animation* clips = c->gameObject()->getComponent<Animation>()) {
            // A clip player (a course runner) poses the character by its strongest clip.
            pose = poseFromName(clips->currentPose(&phase));
        }
        // footOffset is taken off along world y, so neither the rotation nor size affects it.
        Matrix4x4 root = drawOffset(physics, c->gameObject(), alpha) *
                         Matrix4x4::trs(t->position() - Vector3(0, c->footOffset, 0), t->rotation(), Vector3::one() * c->size);
        c->model().appendItems(root, pose, phase, s.items, c->castShadows);
    }
    if (debugLines) debugLines(s.debugLines);
}

void RenderSystem::beforeDraw() {
    // No frame is opened when headless, so draw returns at once and drawnView reports false.
    if (headless()) return;
    RenderDevice& d = *device_;
    d.beginFrame();
    // A height of zero would divide by zero, so 16:9 stands in.
    float aspect = d.height() > 0 ? float(d.width()) / float(d.height()) : 16.0f / 9.0f;
    buildScene(scene_);
    d.drawScene(scene_);
    Matrix4x4 vp = scene_.camera.viewProjection(aspect);
    // Saved from the scene just drawn, so drawnView matches the picture even if the camera object
    // moves afterwards.
    for (int i = 0; i < 16; ++i) view_.viewProjection[static_cast<size_t>(i)] = vp.m[i];
    view_.position = scene_.camera.position;
    view_.rotation = scene_.camera.rotation;
    view_.width = d.width();
    view_.height = d.height();
    d.ui().beginFrame(Engine::get().unscaledDeltaTime());
    frameOpen_ = true;
}

// Succeeds only between beforeDraw and draw; otherwise out is left as it was.
bool RenderSystem::drawnView(DrawnView& out) const {
    if (!frameOpen_) return false;
    out = view_;
    return true;
}

void RenderSystem::draw() {
    if (!frameOpen_) return;
    // Cleared before the overlay runs, so drawnView already returns false inside that callback.
    frameOpen_ = false;
    RenderDevice& d = *device_;
    if (overlay) overlay(d.width(), d.height());
    d.ui().endFrame();
    // Taken after the UI is finished, so the picture includes it, and before the device's
    // endFrame, which ends the frame being read.
    if (!screenshotPath_.empty()) {
        if (d.screenshot(screenshotPath_)) {
            ++screenshotsWritten_;
            Log::info("Screenshot written to " + screenshotPath_);
        }
        else Log::error("Screenshot could not be written to " + screenshotPath_);
        // Cleared after a failure too, so each request is tried once and not repeated every frame.
        screenshotPath_.clear();
    }
    d.endFrame();
}

void RenderSystem::dumpState(nlohmann::json& out) {
    // Each renderer's materials: colour with alpha, integer properties, render queue, texture offset.
    nlohmann::json rs = nlohmann::json::object();
    Engine& e = Engine::get();
    std::map<std::string, int> seen;
    for (MeshRenderer* r : e.findObjectsOfType<MeshRenderer>(true)) {
        nlohmann::json mats = nlohmann::json::array();
        for (const auto& m : r->materials) {
            if (!m.asset) {
                // An empty slot is written as null so that later materials keep their positions in
                // the list.
                mats.push_back(nullptr);
                continue;
            }
            const Material& mt = *m.asset;
            Color c = mt.color();
            Vector2 off = mt.mainTextureOffset();
            mats.push_back({{"name", mt.name()},
                            {"color", {c.r, c.g, c.b, c.a}},
                            {"ints", mt.ints()},
                            {"renderQueue", mt.renderQueue()},
                            {"textureOffset", {off.x, off.y}}});
        }
        std::string path = r->gameObject()->path();
        // Objects can share a path, and a repeated JSON key would overwrite the earlier entry. The
        // second "A" becomes "A#2" and the third "A#3", in the order found.
        int n = ++seen[path];
        if (n > 1) path += "#" + std::to_string(n);
        rs[path] = {{"enabled", r->enabled()}, {"mesh", r->mesh.name}, {"materials", mats}};
    }
    out["renderers"] = rs;
    const RenderStats& st = device_->stats();
    out["render"] = {{"backend", headless() ? "null" : "opengl"}, {"frames", st.frames}, {"drawCalls", st.drawCalls},
                     {"triangles", st.triangles}, {"flushes", st.flushes}};
}

}  // namespace bf
