#include "platform/engine/Engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflect.h"
#include "platform/engine/SceneReader.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    g_engine = this;
    fixedDeltaTime_ = config_.fixedDeltaTime;
    Random::initState(config_.seed);
    layerNames_[0] = "Default";
    layerNames_[1] = "TransparentFX";
    layerNames_[2] = "Ignore Raycast";
    layerNames_[4] = "Water";
    layerNames_[5] = "UI";
    layerNames_[8] = "NoNav";
    layerNames_[9] = "Player";
    layerNames_[10] = "Ground";
    Log::setClock([this] { return frame_; }, [this] { return gameTime_; });
    loadBuildTable();
}

Engine::~Engine() {
    // Tear the world down with its moments while the services still exist.
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (go->alive_ && !go->transform_->parent()) roots.push_back(go.get());
    for (GameObject* r : roots)
        if (Object::resolve(r->id())) destroyNow(r);
    removeDeadObjects();
    coroutines_.clear();
    scheduler_.clear();
    objects_.clear();
    templates_.clear();
    systems_.clear();
    typed_.clear();
    Log::setClock(nullptr, nullptr);
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::get() { return *g_engine; }
Engine* Engine::current() { return g_engine; }

void Engine::sortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::loadBuildTable() {
    buildScenes_.clear();
    buildTableError_.clear();
    std::filesystem::path p = std::filesystem::path(config_.assetsDir) / "scenes" / "build.json";
    std::error_code ec;
    if (!std::filesystem::exists(p, ec)) return;
    nlohmann::json j;
    std::string error;
    auto fail = [this](const std::string& message) {
        buildTableError_ = message;
        Log::error(message);
        buildScenes_.clear();
    };
    if (!readJsonFile(p.string(), j, error)) return fail(error);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        return fail(p.string() + ": malformed build table: expected {\"scenes\": [...]}");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        std::string where = p.string() + ": scenes[" + std::to_string(i) + "]: ";
        if (!e.is_object() || !e.contains("index") || !e["index"].is_number_unsigned() ||
            e["index"].get<uint64_t>() > 1000 || !e.contains("file") || !e["file"].is_string() ||
            e["file"].get<std::string>().empty() || (e.contains("name") && !e["name"].is_string()))
            return fail(where + "needs an index from 0 to 1000, a file and an optional name");
        SceneEntry s;
        s.buildIndex = static_cast<int>(e["index"].get<uint64_t>());
        s.file = e["file"].get<std::string>();
        const std::string place = p.string() + ": scenes[" + std::to_string(i) + "]";
        if (e.contains("name") && e["name"].get<std::string>().empty())
            return fail(place + ": name must be a non-empty string");
        // One name for the scene: the table's, which is also the one its file gives itself.
        const std::string own = sceneNameInFile((p.parent_path() / s.file).string());
        s.name = e.contains("name") ? e["name"].get<std::string>()
                                    : (own.empty() ? std::filesystem::path(s.file).stem().string() : own);
        if (!own.empty() && own != s.name)
            Log::error(place + ": the table names the scene \"" + s.name + "\" but " + s.file + " names it \"" + own +
                       "\"; it is loaded and reloaded as \"" + s.name + "\"");
        bool clash = false;
        for (const auto& other : buildScenes_)
            if (other.buildIndex == s.buildIndex || other.name == s.name) {
                // The engine goes on without the entry; the harness refuses such a table.
                const std::string message = place + ": build index " + std::to_string(s.buildIndex) + " or name \"" +
                                            s.name + "\" is already in the table; the entry is left out";
                Log::error(message);
                if (buildTableError_.empty()) buildTableError_ = message;
                clash = true;
                break;
            }
        if (!clash) buildScenes_.push_back(s);
    }
}

std::string Engine::sceneNameInFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return {};
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const SceneEntry* Engine::buildEntry(int buildIndex) const {
    for (const auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

int Engine::lowestBuildIndex() const {
    int best = -1;
    for (const auto& s : buildScenes_)
        if (best < 0 || s.buildIndex < best) best = s.buildIndex;
    return best;
}

std::string Engine::sceneFile(int buildIndex) const {
    for (const auto& s : buildScenes_)
        if (s.buildIndex == buildIndex) return (std::filesystem::path(config_.assetsDir) / "scenes" / s.file).string();
    return {};
}

// ---------------------------------------------------------------- objects

GameObject* Engine::newObject(const std::string& name) {
    auto go = std::make_unique<GameObject>(name);
    go->order_ = nextOrder_++;
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    return raw;
}

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    GameObject* go = newObject(name);
    go->alive_ = true;
    go->sceneIndex_ = activeSceneIndex_;
    if (parent) go->transform_->setParent(parent, false);
    refreshActive(go);
    return go;
}

void Engine::attachComponent(GameObject* go, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = go;
    go->components_.push_back(std::move(c));
    if (!go->alive_ || !go->activeInHierarchy_) return;
    ObjectId gid = go->id();
    ObjectId cid = raw->id();
    raw->awoken_ = true;
    if (raw->typeInfo_->moments & kMomentAwake) raw->awake();
    if (!Object::resolve(cid) || !Object::resolve(gid) || !go->activeInHierarchy_) return;
    if (raw->enabled_ && !raw->enableDelivered_) {
        raw->enableDelivered_ = true;
        if (raw->typeInfo_->moments & kMomentOnEnable) raw->onEnable();
        if (Object::resolve(cid)) queueStart(raw);
    }
}

void Engine::refreshActive(GameObject* go) {
    Transform* p = go->transform_->parent();
    bool want = go->alive_ && go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (want == go->activeInHierarchy_) return;
    if (want) activateObject(go);
    else deactivateObject(go);
}

void Engine::activateObject(GameObject* go) {
    markActive(go);
    deliverActivation(go);
}

void Engine::markActive(GameObject* go) {
    // Everything that comes to life with go reads as active before the first moment runs.
    go->activeInHierarchy_ = true;
    go->activationPending_ = true;
    for (Transform* k : go->transform_->children()) {
        GameObject* child = k->gameObject();
        if (child->alive_ && child->activeSelf_ && !child->activeInHierarchy_) markActive(child);
    }
}

void Engine::deliverActivation(GameObject* go) {
    go->activationPending_ = false;
    ObjectId gid = go->id();
    auto stillActive = [&] { return Object::resolve(gid) && go->activeInHierarchy_; };
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_ || c->awoken_) continue;
        c->awoken_ = true;
        if (c->typeInfo_ && (c->typeInfo_->moments & kMomentAwake)) c->awake();
        if (!stillActive()) return;
    }
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_ || !c->enabled_ || c->enableDelivered_) continue;
        c->enableDelivered_ = true;
        ObjectId cid = c->id();
        if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnEnable)) c->onEnable();
        if (Object::resolve(cid)) queueStart(c);
        if (!stillActive()) return;
    }
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) {
        if (!stillActive()) return;
        GameObject* child = k->gameObject();
        if (child->activationPending_ && child->activeInHierarchy_) deliverActivation(child);
        else if (child->activeSelf_ && !child->activeInHierarchy_) refreshActive(child);
    }
}

void Engine::deactivateObject(GameObject* go) {
    go->activeInHierarchy_ = false;
    go->activationPending_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDisable)) c->onDisable();
        }
        coroutines_.stopAllOwnedBy(c->id());
    }
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) {
        GameObject* child = k->gameObject();
        if (child->activeInHierarchy_) deactivateObject(child);
    }
}

void Engine::componentEnabledChanged(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go || !go->alive_ || !go->activeInHierarchy_ || c->destroyed_) return;
    if (c->enabled_ && !c->enableDelivered_) {
        c->enableDelivered_ = true;
        ObjectId cid = c->id();
        if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnEnable)) c->onEnable();
        if (Object::resolve(cid)) queueStart(c);
    } else if (!c->enabled_ && c->enableDelivered_) {
        c->enableDelivered_ = false;
        if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDisable)) c->onDisable();
    }
}

void Engine::queueStart(Component* c) {
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c->id());
}

void Engine::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<ObjectId> batch;
        batch.swap(startQueue_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::resolve(id));
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            // A behaviour that is to be destroyed at the end of this frame never gets the moment
            // (an object that destroys itself at creation, whether loaded or copied).
            if (c->destroyRequested_ || c->gameObject_->destroyRequested()) continue;
            c->started_ = true;
            uint32_t m = c->typeInfo_ ? c->typeInfo_->moments : 0;
            if (m & kMomentFixedUpdate) fixedList_.push_back(id);
            if (m & kMomentUpdate) updateList_.push_back(id);
            if (m & kMomentLateUpdate) lateList_.push_back(id);
            if (m & kMomentStart) c->start();
        }
    }
}

void Engine::tick(std::vector<ObjectId>& list, void (Component::*moment)()) {
    const size_t n = list.size();
    size_t write = 0;
    for (size_t i = 0; i < n; ++i) {
        ObjectId id = list[i];
        auto* c = static_cast<Component*>(Object::resolve(id));
        if (!c || c->destroyed_) continue;
        list[write++] = id;
        if (c->enabled_ && c->gameObject_->activeInHierarchy_) (c->*moment)();
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.begin() + static_cast<std::ptrdiff_t>(n));
}

GameObject* Engine::cloneTree(const GameObject* src, Transform* parent, CloneContext& ctx,
                              std::vector<std::pair<Component*, const Component*>>& pairs, bool asTemplate) {
    GameObject* go = newObject(src->name_);
    go->tag_ = src->tag_;
    go->layer_ = src->layer_;
    go->activeSelf_ = src->activeSelf_;
    go->isStatic_ = src->isStatic_;
    go->isTemplate_ = asTemplate;
    Transform* t = go->transform_;
    t->setLocalPosition(src->transform_->localPosition());
    t->setLocalRotation(src->transform_->localRotation());
    t->setLocalScale(src->transform_->localScale());
    if (parent) t->setParent(parent, false);
    ctx.remap[src->id()] = go;
    ctx.remap[src->transform_->id()] = t;
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* c = src->components_[i].get();
        if (c->destroyed_ || !c->typeInfo_) continue;
        auto nc = c->typeInfo_->create();
        nc->typeInfo_ = c->typeInfo_;
        nc->gameObject_ = go;
        nc->enabled_ = c->enabled_;
        ctx.remap[c->id()] = nc.get();
        pairs.emplace_back(nc.get(), c);
        go->components_.push_back(std::move(nc));
    }
    for (Transform* k : src->transform_->children()) cloneTree(k->gameObject(), t, ctx, pairs, asTemplate);
    return go;
}

GameObject* Engine::finishInstantiate(const GameObject* original, Transform* parent, bool keepWorld,
                                      const Vector3* position, const Quaternion* rotation) {
    if (!original || !Object::resolve(original->id())) {
        Log::error("Instantiate: the original object is missing");
        return nullptr;
    }
    CloneContext ctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    GameObject* copy = cloneTree(original, nullptr, ctx, pairs, false);
    copy->name_ = original->name_ + "(Clone)";
    for (auto& [dst, src] : pairs) {
        for (const auto& f : src->typeInfo_->fields) f.copy(dst, src, ctx);
        dst->onSettingsLoaded();
    }
    // The copy takes its place first, while it is not yet alive, so that its creation and
    // enabled moments already see where it stands.
    Transform* t = copy->transform_;
    if (parent) t->setParent(parent, false);
    if (position) {
        t->setPosition(*position);
        t->setRotation(*rotation);
    } else if (!parent || keepWorld) {
        if (!original->isTemplate_) {
            t->setPosition(original->transform_->position());
            t->setRotation(original->transform_->rotation());
        }
    }
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->alive_ = true;
        g->sceneIndex_ = activeSceneIndex_;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
    refreshActive(copy);
    return Object::resolve(copy->id()) ? copy : nullptr;
}

GameObject* Engine::instantiate(const GameObject* original) {
    return finishInstantiate(original, nullptr, true, nullptr, nullptr);
}

GameObject* Engine::instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation) {
    return finishInstantiate(original, nullptr, true, &position, &rotation);
}

GameObject* Engine::instantiate(const GameObject* original, Transform* parent) {
    return finishInstantiate(original, parent, false, nullptr, nullptr);
}

GameObject* Engine::instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return finishInstantiate(original, parent, true, &position, &rotation);
}

void Engine::destroy(GameObject* go, float delay) {
    if (!go || go->isTemplate_) return;
    if (delay > 0.0f) {
        delayedDestroys_.push_back({go->id(), gameTime_ + delay});
        return;
    }
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
    destroyQueue_.push_back(go->id());
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed_ || !c->gameObject_) return;
    if (c == c->gameObject_->transform_) {
        destroy(c->gameObject_);
        return;
    }
    if (c->destroyRequested_) return;
    c->destroyRequested_ = true;
    componentDestroyQueue_.push_back(c->id());
}

void Engine::dontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    if (go->transform_->parent()) go->transform_->setParent(nullptr, true);
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->sceneIndex_ = -2;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
}

void Engine::destroyNow(GameObject* go) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (auto it = g->transform_->children().rbegin(); it != g->transform_->children().rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    if (go->activeInHierarchy_) deactivateObject(go);
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDestroy)) c->onDestroy();
            coroutines_.stopAllOwnedBy(c->id());
        }
        g->alive_ = false;
        g->destroyQueued_ = true;
    }
    if (Transform* p = go->transform_->parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
        go->transform_->parent_ = nullptr;
    }
    for (GameObject* g : subtree) {
        g->transform_->children_.clear();
        g->transform_->parent_ = nullptr;
    }
    // Mark for freeing: removeDeadObjects drops every object that is no longer alive and not a template.
    deadObjects_ = true;
}

void Engine::destroyComponentNow(Component* c) {
    if (!c || c->destroyed_) return;
    GameObject* go = c->gameObject_;
    if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDisable)) c->onDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDestroy)) c->onDestroy();
    coroutines_.stopAllOwnedBy(c->id());
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            break;
        }
}

void Engine::processDestroyQueue() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<ObjectId> comps;
        comps.swap(componentDestroyQueue_);
        for (ObjectId id : comps) destroyComponentNow(static_cast<Component*>(Object::resolve(id)));
        std::vector<ObjectId> objs;
        objs.swap(destroyQueue_);
        for (ObjectId id : objs) {
            auto* go = static_cast<GameObject*>(Object::resolve(id));
            if (go && go->alive_) destroyNow(go);
        }
    }
    removeDeadObjects();
}

void Engine::removeDeadObjects() {
    if (!deadObjects_) return;
    deadObjects_ = false;
    // Objects are freed only here, never while their moments may still be on the stack.
    std::vector<std::unique_ptr<GameObject>> dead;
    auto keep = std::stable_partition(objects_.begin(), objects_.end(), [](const std::unique_ptr<GameObject>& g) {
        return g->alive_ || g->isTemplate_ || !g->destroyQueued_;
    });
    for (auto it = keep; it != objects_.end(); ++it) dead.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    dead.clear();
}

std::vector<GameObject*> Engine::allObjects(bool includeInactive) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->alive_ && (includeInactive || go->activeInHierarchy_)) out.push_back(go.get());
    return out;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    for (const auto& go : objects_)
        if (go->alive_ && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->alive_ && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

GameObject* Engine::find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) return findByPath(nameOrPath, false);
    for (const auto& go : objects_)
        if (go->alive_ && go->activeInHierarchy_ && go->name_ == nameOrPath) return go.get();
    return nullptr;
}

GameObject* Engine::findByPath(const std::string& path, bool includeInactive) const {
    std::string first = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? std::string() : path.substr(path.find('/') + 1);
    for (const auto& go : objects_) {
        if (!go->alive_ || go->transform_->parent() || go->name_ != first) continue;
        GameObject* target = go.get();
        if (!rest.empty()) {
            Transform* t = go->transform_->find(rest);
            if (!t) continue;
            target = t->gameObject();
        }
        if (!includeInactive && !target->activeInHierarchy_) continue;
        return target;
    }
    return nullptr;
}

// ---------------------------------------------------------------- templates

GameObject* Engine::findTemplate(const std::string& name) {
    auto it = templates_.find(name);
    if (it != templates_.end()) return it->second ? (Object::resolve(it->second->id()) ? it->second : nullptr) : nullptr;
    bool safe = !name.empty() && name.find("..") == std::string::npos && name.find('/') == std::string::npos &&
                name.find('\\') == std::string::npos;
    if (!safe) {
        Log::error("Bad template name \"" + name + "\"");
        templates_[name] = nullptr;
        return nullptr;
    }
    std::string path = (std::filesystem::path(config_.assetsDir) / "templates" / (name + ".json")).string();
    templates_[name] = nullptr;  // guards against a template that refers to itself
    SceneReader reader(*this);
    GameObject* root = reader.readTemplate(path);
    if (!root) {
        for (const auto& e : reader.errors()) Log::error(e);
        return nullptr;
    }
    templates_[name] = root;
    return root;
}

GameObject* Engine::createTemplate(const std::string& name) {
    GameObject* go = newObject(name);
    go->isTemplate_ = true;
    templates_[name] = go;
    return go;
}

// ---------------------------------------------------------------- scenes

bool Engine::loadScene(int buildIndex) {
    std::string file = sceneFile(buildIndex);
    if (file.empty()) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build table");
        return false;
    }
    pendingLoad_ = LoadRequest{buildIndex, file};
    return true;
}

bool Engine::loadScene(const std::string& name) {
    for (const auto& s : buildScenes_)
        if (s.name == name) return loadScene(s.buildIndex);
    Log::error("Scene \"" + name + "\" is not in the build table");
    return false;
}

int Engine::buildIndexOfFile(const std::string& path) const {
    for (const auto& s : buildScenes_)
        if (std::filesystem::path(sceneFile(s.buildIndex)) == std::filesystem::path(path)) return s.buildIndex;
    return -1;
}

bool Engine::loadSceneFile(const std::string& path) {
    pendingLoad_ = LoadRequest{buildIndexOfFile(path), path};
    return true;
}

bool Engine::loadSceneFileNow(const std::string& path, int buildIndex) {
    if (buildIndex < 0) buildIndex = buildIndexOfFile(path);
    int loadsBefore = sceneLoads_;
    performSceneLoad(LoadRequest{buildIndex, path});
    return sceneLoads_ != loadsBefore;
}

void Engine::loadEmptyScene(const std::string& name, int buildIndex) {
    for (auto& s : systems_) s->sceneUnloading();
    destroySceneObjects();
    activeSceneIndex_ = buildIndex;
    activeSceneName_ = name;
    ++sceneLoads_;
    for (auto& s : systems_) s->sceneLoaded();
}

void Engine::destroySceneObjects() {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_)
        if (go->alive_ && go->sceneIndex_ != -2 && !go->transform_->parent()) roots.push_back(go.get());
    for (GameObject* r : roots)
        if (Object::resolve(r->id()) && r->alive_) destroyNow(r);
    removeDeadObjects();
}

void Engine::performSceneLoad(const LoadRequest& r) {
    SceneReader reader(*this);
    std::vector<GameObject*> roots;
    std::string name;
    if (!reader.readScene(r.file, roots, name)) {
        for (const auto& e : reader.errors()) Log::error(e);
        Log::error("Scene \"" + r.file + "\" was not loaded; the current scene stays");
        return;
    }
    for (auto& s : systems_) s->sceneUnloading();
    destroySceneObjects();
    activeSceneIndex_ = r.buildIndex;
    // A scene of the build table is known by the table's name, so that reloading it by the
    // active scene's name always finds it.
    const SceneEntry* entry = buildEntry(r.buildIndex);
    activeSceneName_ = entry ? entry->name : name;
    ++sceneLoads_;
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->alive_ = true;
        g->sceneIndex_ = activeSceneIndex_;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
    applyOverrides();
    // Every object of the scene that is active reads so from the first creation moment on, then
    // the moments run object by object in file order.
    for (GameObject* root : roots)
        if (root->activeSelf_ && !root->activeInHierarchy_) markActive(root);
    for (GameObject* root : roots)
        if (Object::resolve(root->id()) && root->activationPending_ && root->activeInHierarchy_) deliverActivation(root);
    for (auto& s : systems_) s->sceneLoaded();
    processDestroyQueue();
    Log::info("Loaded scene \"" + activeSceneName_ + "\" (build index " + std::to_string(activeSceneIndex_) + ")");
}

void Engine::applyOverrides() {
    for (const auto& o : config_.overrides) {
        std::string err;
        if (!applyOverride(o, &err) && !err.empty()) Log::warning(err);
    }
}

bool Engine::applyOverride(const SettingOverride& o, std::string* error) {
    const TypeInfo* type = TypeRegistry::instance().find(o.component);
    std::string what = (o.objectPath.empty() ? "" : o.objectPath + ":") + o.component + "." + o.field;
    if (!type) {
        if (error) *error = "--set " + what + ": unknown component";
        return false;
    }
    const FieldInfo* field = type->field(o.field);
    if (!field) {
        if (error) *error = "--set " + what + ": " + o.component + " has no setting \"" + o.field + "\"";
        return false;
    }
    std::vector<Component*> targets;
    if (!o.objectPath.empty()) {
        GameObject* go = findByPath(o.objectPath, true);
        if (!go) {
            if (error) *error = "--set " + what + ": no object \"" + o.objectPath + "\" in this scene";
            return false;
        }
        for (const auto& c : go->components_)
            if (c->typeInfo_ == type) targets.push_back(c.get());
        if (targets.empty()) {
            if (error) *error = "--set " + what + ": \"" + o.objectPath + "\" has no " + o.component;
            return false;
        }
    } else {
        for (const auto& go : objects_)
            if (go->alive_)
                for (const auto& c : go->components_)
                    if (c->typeInfo_ == type && !c->destroyed_) targets.push_back(c.get());
    }
    for (Component* c : targets) {
        LoadContext ctx;
        ctx.file = "--set";
        ctx.deferReferences = false;
        ctx.findObject = [this](const std::string& p) { return findByPath(p, true); };
        ctx.findTemplate = [this](const std::string& n) { return findTemplate(n); };
        ctx.push(what);
        field->read(c, o.value, ctx);
        if (!ctx.errors.empty()) {
            if (error) *error = ctx.errors.front();
            return false;
        }
        c->onSettingsLoaded();
    }
    return true;
}

// ---------------------------------------------------------------- frame

void Engine::runFrame(float realDelta) {
    ++frame_;
    if (realDelta < 0) realDelta = 0;
    unscaledDeltaTime_ = realDelta;
    deltaTime_ = realDelta * timeScale_;
    gameTime_ += deltaTime_;
    realTime_ += realDelta;
    coroutines_.frame = frame_;
    coroutines_.gameTime = gameTime_;
    coroutines_.realTime = realTime_;

    for (auto& s : systems_) s->frameStart();                       // 1
    runStarts();                                                     // 2
    runFixedSteps();                                                 // 3
    tick(updateList_, &Component::update);                           // 4
    for (auto& s : systems_) s->afterUpdate(deltaTime_);
    scheduler_.runDue(frame_, gameTime_);                            // 5
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> keep;
        for (const auto& d : delayedDestroys_) {
            if (d.due <= gameTime_) {
                if (auto* go = static_cast<GameObject*>(Object::resolve(d.object))) destroy(go);
            } else {
                keep.push_back(d);
            }
        }
        delayedDestroys_.swap(keep);
    }
    coroutines_.resumeTimed(frame_, gameTime_, realTime_);          // 6
    tick(lateList_, &Component::lateUpdate);                         // 7
    for (auto& s : systems_) s->beforeDraw();
    for (auto& s : systems_) s->draw();                              // 8
    coroutines_.resumeEndOfFrame(frame_);                            // 9
    processDestroyQueue();                                           // 10
    if (pendingLoad_) {                                              // 11
        LoadRequest r = *pendingLoad_;
        pendingLoad_.reset();
        performSceneLoad(r);
    }
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    const double eps = 1e-9;
    while (fixedAccumulator_ + eps >= fixedDeltaTime_ && steps < config_.maxFixedStepsPerFrame) {
        inFixedStep_ = true;
        tick(fixedList_, &Component::fixedUpdate);
        for (auto& s : systems_) s->physicsStep(fixedDeltaTime_);
        inFixedStep_ = false;
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    if (steps == config_.maxFixedStepsPerFrame && fixedAccumulator_ > fixedDeltaTime_) fixedAccumulator_ = 0.0;
}

void Engine::applicationPause(bool paused) {
    for (GameObject* go : allObjects(false))
        sendToComponents(go, kMomentPause, [paused](Component* c) { c->onApplicationPause(paused); });
    for (auto& s : systems_) s->applicationPause(paused);
}

void Engine::applicationQuit() {
    if (quitDelivered_) return;
    quitDelivered_ = true;
    for (GameObject* go : allObjects(true))
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->destroyed_ && c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentQuit))
                c->onApplicationQuit();
        }
}

// ---------------------------------------------------------------- layers

int Engine::nameToLayer(const std::string& name) const {
    for (int i = 0; i < 32; ++i)
        if (!layerNames_[i].empty() && layerNames_[i] == name) return i;
    return -1;
}

std::string Engine::layerToName(int layer) const { return layer >= 0 && layer < 32 ? layerNames_[layer] : ""; }

void Engine::setLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) layerNames_[layer] = name;
}

// ---------------------------------------------------------------- dump

nlohmann::json Engine::dumpState() {
    using nlohmann::json;
    json out;
    out["scene"] = {{"index", activeSceneIndex_}, {"name", activeSceneName_}};
    out["frame"] = frame_;
    out["time"] = gameTime_;
    out["realTime"] = realTime_;
    out["timeScale"] = timeScale_;
    json objs = json::array();
    DumpContext dctx;
    for (const auto& go : objects_) {
        if (!go->alive_) continue;
        json o;
        o["path"] = go->path();
        o["activeSelf"] = go->activeSelf_;
        o["active"] = go->activeInHierarchy_;
        o["tag"] = go->tag_;
        o["layer"] = layerToName(go->layer_).empty() ? json(go->layer_) : json(layerToName(go->layer_));
        Vector3 p = go->transform_->position();
        o["position"] = {p.x, p.y, p.z};
        Vector3 e = go->transform_->eulerAngles();
        o["rotation"] = {e.x, e.y, e.z};
        json comps = json::array();
        for (size_t i = 1; i < go->components_.size(); ++i) {
            const Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            json cj;
            cj["type"] = c->typeName();
            cj["enabled"] = c->enabled_;
            json settings = json::object();
            if (c->typeInfo_)
                for (const auto& f : c->typeInfo_->fields) settings[f.name] = f.write(c, dctx);
            cj["settings"] = settings;
            comps.push_back(cj);
        }
        o["components"] = comps;
        objs.push_back(o);
    }
    out["objects"] = objs;
    for (auto& s : systems_) s->dumpState(out);
    return out;
}

}  // namespace bf
