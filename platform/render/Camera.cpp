/*
 * Keeps a sorted list of the cameras that have woken in an engine, and answers which are live and
 * which is the main one. A camera enters the list in awake and leaves it in onDestroy. main() and
 * allCameras() filter the list on each call, so enabling or disabling a camera needs no update
 * here. Both ask the current engine and give nullptr or an empty list when there is none.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"


BF_ENUM_NAMES(bf::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

namespace bf {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}
BF_REGISTER_COMPONENT(Camera)

namespace {
// The engine's cameras that have come to life, in the order a search of the scene meets them
// (object creation order, then component order), so that the main camera is found without
// looking at any other component.
struct CameraRegistry {
    struct Entry {
        Handle<Camera> camera;
        uint64_t objectOrder = 0;
        size_t componentIndex = 0;
    };
    std::vector<Entry> entries;

    // Second sort key, for cameras on the same object. A camera that is not found gets the
    // component count, which sorts it last.
    static size_t indexOn(const Camera* c) {
        const auto& comps = c->gameObject()->components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i].get() == c) return i;
        return comps.size();
    }
    void add(Camera* c) {
        Entry e{Handle<Camera>(c), c->gameObject()->creationOrder(), indexOn(c)};
        // Inserting at the upper bound keeps the list sorted whatever the order of waking: a
        // camera woken late on an early object still lands before those of later objects.
        auto at = std::upper_bound(entries.begin(), entries.end(), e, [](const Entry& a, const Entry& b) {
            return a.objectOrder != b.objectOrder ? a.objectOrder < b.objectOrder : a.componentIndex < b.componentIndex;
        });
        entries.insert(at, e);
    }
    void remove(const Camera* c) {
        // Entries whose handle no longer resolves are swept out along with c.
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [c](const Entry& e) { return !e.camera.get() || e.camera.get() == c; }),
                      entries.end());
    }
    // The enabled cameras on active objects, in search order.
    template <typename F>
    void forEachLive(const Engine& engine, F&& fn) const {
        for (const Entry& e : entries) {
            Camera* c = e.camera.get();
            if (c && c->enabled() && engine.findable(c)) fn(c);
        }
    }
};
}  // namespace

void Camera::awake() { engine().registry<CameraRegistry>().add(this); }

void Camera::onDestroy() { engine().registry<CameraRegistry>().remove(this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Engine* e = Engine::current();
    if (!e) return out;
    e->registry<CameraRegistry>().forEachLive(*e, [&](Camera* c) { out.push_back(c); });
    return out;
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    Camera* tagged = nullptr;
    Camera* best = nullptr;
    e->registry<CameraRegistry>().forEachLive(*e, [&](Camera* c) {
        if (!tagged && c->gameObject()->compareTag("MainCamera")) tagged = c;
        // The strict comparison lets the first of equals win: untagged depths 0, 2, 2 give the
        // second camera.
        if (!best || c->depth > best->depth) best = c;
    });
    return tagged ? tagged : best;
}

}  // namespace bf
