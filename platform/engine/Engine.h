#pragma once
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/CoroutineRunner.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TypeInfo.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace bf {

/// A setting override from the command line: PATH:Component.field=VALUE, or Component.field=VALUE.
struct SettingOverride {
    std::string objectPath;  // empty: every instance
    std::string component;
    std::string field;
    nlohmann::json value;
};

/// How the engine starts.
struct EngineConfig {
    /// Folder holding scenes/ and templates/.
    std::string assetsDir = "assets";
    uint64_t seed = 1;
    float fixedDeltaTime = 0.02f;
    int maxFixedStepsPerFrame = 8;
    /// Applied to every scene the run loads, after loading and before creation moments.
    std::vector<SettingOverride> overrides;
};

/// One entry of the build-index table.
struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    std::string file;
};

/// The engine context: scene objects, moments, frame loop, time, scenes and platform services.
///
/// Searches (by type, by kind, by tag, by name or path, every object, and on an object in its
/// children or its parents) follow these rules:
/// - Active in the hierarchy means the object and all its ancestors are active, and that holds
///   while objects come to life too: during a scene load or a copy, every object that will be
///   active reads as active from the first creation moment on, so that a parent's creation moment
///   finds its children and every later object of the file.
/// - An object destroyed this frame exists until the end of the frame: every search still finds
///   it (and its children), its handles resolve and its moments run, until the destruction at the
///   end of the frame; after that no search finds it. The same holds for a component removed this
///   frame. The one thing it no longer gets is its before-first-frame moment: a behaviour whose
///   object (or an ancestor), or which itself, is to be destroyed never starts.
/// - Results keep the platform's order: components in the order they were added, children depth
///   first in sibling order, objects in creation order.
///
/// Services (physics, navigation, input, UI, drawing, animation, audio, SDKs, storage, device)
/// have one route, through the engine: each is registered here (addSystem, setService) and found
/// as system<T>(), an array index cheap enough for per-frame code. There is no other registry of
/// them and no global of their own.
/// - A component reaches them through its own object's engine: engine().system<PhysicsSystem>().
/// - A service, and platform code that has neither an object nor an engine at hand, through
///   Engine::current(), the one process-wide pointer: to the live engine (get() is the same, as a
///   reference, where an engine is certain).
/// - Game code through the static facades beside each service (Input, Physics, NavMesh, Ui, Sdks,
///   Lighting, PlayerPrefs...), which take that same pointer, or as system<Device>() where the
///   service's own header is public; it never names a platform *System.
/// - At teardown the world goes first, with every service still there; then the services in frame
///   order, each reading as absent (nullptr) from the moment its own teardown begins.
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The live engine (there is one per process at a time): the one context pointer, for code
    /// without an object of its own (facades, services); components use engine().
    static Engine& get();
    /// The same, or nullptr when no engine lives.
    static Engine* current();
    const EngineConfig& config() const { return config_; }

    // ---- objects ----
    /// Creates an empty, active object in the active scene; moments run at once.
    GameObject* createObject(const std::string& name, Transform* parent = nullptr);
    /// Copies a template or live object; the copy's creation and enabled moments run before this returns.
    GameObject* instantiate(const GameObject* original);
    GameObject* instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation);
    /// As a child of parent, keeping the original's local placement.
    GameObject* instantiate(const GameObject* original, Transform* parent);
    /// At a world pose under parent.
    GameObject* instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent);
    /// Destroys an object (with its children) at the end of the frame, or after delay seconds of game time.
    void destroy(GameObject* go, float delay = 0.0f);
    /// Destroys one component at the end of the frame.
    void destroy(Component* c);
    /// Keeps a root object alive across scene loads.
    void dontDestroyOnLoad(GameObject* go);

    /// Live (non-template) objects in creation order.
    std::vector<GameObject*> allObjects(bool includeInactive = true) const;
    /// Components of type T (or derived, or of a base kind: Behaviour, Renderer, Collider) on live
    /// objects, in creation order of the objects and component order within each.
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (!go->alive_) continue;
            if (!includeInactive && !go->activeInHierarchy_) continue;
            for (const auto& c : go->components_)
                if (!c->destroyed_)
                    if (auto* p = componentAs<T>(c.get())) out.push_back(p);
        }
        return out;
    }
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (!go->alive_) continue;
            if (!includeInactive && !go->activeInHierarchy_) continue;
            for (const auto& c : go->components_)
                if (!c->destroyed_)
                    if (auto* p = componentAs<T>(c.get())) return p;
        }
        return nullptr;
    }
    /// Whether a search of live objects finds this component: it is not destroyed, and its object
    /// is live, not being destroyed, and (unless includeInactive) active in the hierarchy.
    bool findable(const Component* c, bool includeInactive = false) const {
        const GameObject* go = c ? c->gameObject_ : nullptr;
        if (!go || c->destroyed_ || !go->alive_ || go->destroyQueued_) return false;
        return includeInactive || go->activeInHierarchy_;
    }
    /// An engine-owned helper of type T (a registry of one kind of component), made on first use
    /// and gone with the engine.
    template <typename T>
    T& registry() {
        const size_t slot = serviceSlot<T>();
        if (slot >= registries_.size()) registries_.resize(slot + 1);
        auto& r = registries_[slot];
        if (!r) r = std::make_shared<T>();
        return *static_cast<T*>(r.get());
    }

    /// The first active object with the tag, or nullptr.
    GameObject* findWithTag(const std::string& tag) const;
    /// Every active object with the tag, in creation order.
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    /// An active object by name or by path ("Canvas/Panel").
    GameObject* find(const std::string& nameOrPath) const;
    /// Any live object (active or not) by path from its root.
    GameObject* findByPath(const std::string& path, bool includeInactive = true) const;

    // ---- templates ----
    /// A template by name, loaded from templates/<name>.json on first use; nullptr with an error logged.
    GameObject* findTemplate(const std::string& name);
    /// Registers a template built in code (tests, generated content).
    GameObject* createTemplate(const std::string& name);

    // ---- scenes ----
    /// Requests loading a scene by build index at the end of the frame (the last request wins).
    bool loadScene(int buildIndex);
    /// Requests loading a scene by name at the end of the frame. A scene of the build table has
    /// one name, the table's (equal to the one its file gives itself; the table reports a
    /// difference when it is read), and activeSceneName() reads that name.
    bool loadScene(const std::string& name);
    /// Requests loading a scene file outside the build table.
    bool loadSceneFile(const std::string& path);
    /// Loads a scene file at once (start-up and tests); false with errors logged when it is bad.
    bool loadSceneFileNow(const std::string& path, int buildIndex = -1);
    /// Replaces the scene by an empty one at once (tests).
    void loadEmptyScene(const std::string& name = "Empty", int buildIndex = -1);
    int activeSceneIndex() const { return activeSceneIndex_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    const std::vector<SceneEntry>& buildScenes() const { return buildScenes_; }
    /// The lowest build index present in the table, or -1.
    int lowestBuildIndex() const;
    /// Why the build table could not be read whole (empty when it was, or when there is none); a
    /// malformed table is dropped, an entry that repeats an index or a name is left out.
    const std::string& buildTableError() const { return buildTableError_; }
    /// The scene file path for a build index, or empty.
    std::string sceneFile(int buildIndex) const;
    /// Number of scene loads completed.
    int sceneLoadCount() const { return sceneLoads_; }

    // ---- frame ----
    /// Runs one frame: realDelta is the elapsed real time; the game time advances by it times the time scale.
    void runFrame(float realDelta);
    /// Tells behaviours the application was paused or resumed.
    void applicationPause(bool paused);
    /// Tells behaviours the application is quitting (a clean exit).
    void applicationQuit();
    /// Set by the quit operation or a closed window.
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // ---- time ----
    int64_t frameCount() const { return frame_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float dt) { fixedDeltaTime_ = dt; }
    double time() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    bool inFixedStep() const { return inFixedStep_; }
    /// How far game time has run into the next physics step, 0 to 1 (for drawing moving bodies smoothly).
    float fixedStepAlpha() const {
        return fixedDeltaTime_ > 0 ? static_cast<float>(std::min(1.0, fixedAccumulator_ / fixedDeltaTime_)) : 0.0f;
    }

    // ---- scheduled calls and sequences ----
    Scheduler& scheduler() { return scheduler_; }
    CoroutineRunner& coroutines() { return coroutines_; }

    // ---- layers ----
    /// The layer number of a name, or -1.
    int nameToLayer(const std::string& name) const;
    std::string layerToName(int layer) const;
    void setLayerName(int layer, const std::string& name);

    // ---- services ----
    /// Adds a platform service that takes part in the frame; the engine owns it. It is found as
    /// system<T>() from now until the engine's teardown reaches it.
    template <typename T>
    T* addSystem(std::unique_ptr<T> s) {
        static_assert(std::is_base_of_v<EngineSystem, T>);
        T* raw = s.get();
        raw->serviceSlot_ = serviceSlot<T>();
        raw->serviceEntry_ = raw;
        systems_.push_back(std::move(s));
        sortSystems();
        setServiceSlot(serviceSlot<T>(), raw);
        return raw;
    }
    /// The service registered as exactly T (by addSystem or setService), or nullptr. Constant
    /// time (an array index), so that per-frame code may ask on every call.
    template <typename T>
    T* system() const {
        const size_t slot = serviceSlot<T>();
        return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
    }
    /// Registers a service object the engine does not tick (storage, device...); not owned;
    /// nullptr takes it away.
    template <typename T>
    void setService(T* s) {
        setServiceSlot(serviceSlot<T>(), s);
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    // ---- state dump ----
    nlohmann::json dumpState();
    /// Applies one override now to the live objects; false with an error message when it does not fit.
    bool applyOverride(const SettingOverride& o, std::string* error = nullptr);
    void addOverride(SettingOverride o) { config_.overrides.push_back(std::move(o)); }
    /// Whether "Transform.<field>" can be set from the command line: position, rotation (world,
    /// rotation in Euler degrees or as a quaternion), scale, and their local forms.
    static bool isTransformSetting(const std::string& field);

    // ---- moments (used by GameObject and Component) ----
    void refreshActive(GameObject* go);
    void componentEnabledChanged(Component* c);
    void attachComponent(GameObject* go, std::unique_ptr<Component> c);
    /// Delivers a moment to every behaviour of an active object (contacts and triggers).
    template <typename F>
    void sendToComponents(GameObject* go, uint32_t momentBit, F&& fn) {
        if (!go || !go->activeInHierarchy_) return;
        ObjectId goId = go->id();
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_ || !c->typeInfo_ || !(c->typeInfo_->moments & momentBit)) continue;
            fn(c);
            if (!Object::resolve(goId) || !go->activeInHierarchy_) return;
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneReader;
    struct DelayedDestroy {
        ObjectId object;
        double due;
    };
    struct LoadRequest {
        int buildIndex = -1;
        std::string file;
    };

    GameObject* newObject(const std::string& name);
    void activateObject(GameObject* go);
    void markActive(GameObject* go);
    void deliverActivation(GameObject* go);
    void deactivateObject(GameObject* go);
    void queueStart(Component* c);
    void runStarts();
    void runFixedSteps();
    void tick(std::vector<ObjectId>& list, void (Component::*moment)());
    void processDestroyQueue();
    void destroyNow(GameObject* go);
    void destroyComponentNow(Component* c);
    void performSceneLoad(const LoadRequest& r);
    void destroySceneObjects();
    /// Applies the run's --set overrides to the live objects (a scene that was just loaded).
    void applyOverrides();
    /// Places one object by a Transform override.
    bool applyTransformOverride(const SettingOverride& o, const std::string& what, std::string* error);
    int buildIndexOfFile(const std::string& path) const;
    GameObject* cloneTree(const GameObject* src, Transform* parent, class CloneContext& ctx,
                          std::vector<std::pair<Component*, const Component*>>& pairs, bool asTemplate);
    GameObject* finishInstantiate(const GameObject* original, Transform* parent, bool keepWorld,
                                  const Vector3* position, const Quaternion* rotation);
    void loadBuildTable();
    /// The "name" a scene file gives itself, or empty (unreadable file, no name).
    static std::string sceneNameInFile(const std::string& path);
    const SceneEntry* buildEntry(int buildIndex) const;
    void sortSystems();
    void removeDeadObjects();
    /// The small number of a service or registry type, given out on first use: the index of its
    /// entry in services_ and registries_.
    template <typename T>
    static size_t serviceSlot() {
        static const size_t slot = nextServiceSlot();
        return slot;
    }
    static size_t nextServiceSlot();
    void setServiceSlot(size_t slot, void* service);

    EngineConfig config_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextOrder_ = 1;
    std::vector<ObjectId> startQueue_;
    std::vector<ObjectId> fixedList_, updateList_, lateList_;
    std::vector<ObjectId> destroyQueue_;
    std::vector<ObjectId> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::optional<LoadRequest> pendingLoad_;
    std::unordered_map<std::string, GameObject*> templates_;
    std::vector<SceneEntry> buildScenes_;
    std::string buildTableError_;
    std::string layerNames_[32];

    int activeSceneIndex_ = -1;
    std::string activeSceneName_ = "Empty";
    int sceneLoads_ = 0;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    bool inFixedStep_ = false;
    bool deadObjects_ = false;

    int64_t frame_ = 0;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    double fixedAccumulator_ = 0.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    float timeScale_ = 1.0f;

    Scheduler scheduler_;
    CoroutineRunner coroutines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<void*> services_;  // by serviceSlot<T>()
    std::vector<std::shared_ptr<void>> registries_;  // by serviceSlot<T>()
};

}  // namespace bf
