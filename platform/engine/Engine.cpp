/*
 * Keeps the world of game objects and components and runs the fixed order of work in a frame. A
 * new object enters objects_ not yet alive; refreshActive combines alive_, activeSelf_ and the
 * parent's state, and a change to active delivers the awake and enable moments and queues the
 * start. runFrame drains that queue, ticks the three update lists, lets systems, scheduler and
 * sequences run between them, and tears down and loads scenes last. Destruction has two stages:
 * destroy only queues an id, and processDestroyQueue later delivers the closing moments and frees
 * the memory. Moments can destroy or deactivate almost anything, so queues hold ObjectIds and the
 * code resolves them again after such calls.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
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
    // Both clock callbacks capture this, so the destructor has to unset them before the engine is
    // gone.
    Log::setClock([this] { return frame_; }, [this] { return gameTime_; });
    loadBuildTable();
}

Engine::~Engine() {
    // Tear the world down with its moments while the services still exist.
    std::vector<GameObject*> roots;
    // Roots are enough, because destroyNow takes the whole subtree with it.
    for (const auto& go : objects_)
        if (go->alive_ && !go->transform_->parent()) roots.push_back(go.get());
    // The raw pointers survive the loop: destroyNow only marks objects as dead, and the freeing
    // waits for removeDeadObjects below.
    for (GameObject* r : roots)
        if (Object::resolve(r->id())) destroyNow(r);
    removeDeadObjects();
    coroutines_.clear();
    scheduler_.clear();
    objects_.clear();
    templates_.clear();
    // In their order; each reads as gone from the moment its own teardown begins.
    for (auto& s : systems_) {
        // The slot is cleared only while it still holds this system's own entry; if setServiceSlot
        // has since put another service there, that one stays.
        if (s->serviceSlot_ < services_.size() && services_[s->serviceSlot_] == s->serviceEntry_)
            services_[s->serviceSlot_] = nullptr;
        // Resetting one at a time lets a system's destructor still reach the systems that come
        // after it in order.
        s.reset();
    }
    systems_.clear();
    services_.clear();
    Log::setClock(nullptr, nullptr);
    // An engine constructed later has overwritten g_engine, and it stays the current one when this
    // engine ends.
    if (g_engine == this) g_engine = nullptr;
}

// Needs a living engine, since the pointer is dereferenced without a check; current() returns null
// when there is none.
Engine& Engine::get() { return *g_engine; }
Engine* Engine::current() { return g_engine; }

// The counter is shared by the whole process, not held per engine, so a slot number means the same
// service in every engine. Being atomic, it gives concurrent callers different numbers.
size_t Engine::nextServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::setServiceSlot(size_t slot, void* service) {
    // Slots skipped by growing read as null: setting slot 5 in a table of 2 makes it 6 long, with
    // 2 to 4 empty.
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = service;
}

void Engine::sortSystems() {
    // A stable sort keeps systems of equal order() in their present sequence, and the frame's
    // loops and the destructor both walk that sequence.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// ---------------------------------------------------------------- objects

GameObject* Engine::newObject(const std::string& name) {
    auto go = std::make_unique<GameObject>(*this, name);
    go->order_ = nextOrder_++;
    GameObject* raw = go.get();
    // The vector holds owning pointers, so raw stays valid when objects_ grows. The caller decides
    // when to set alive_; until then the object gets no moments and the find methods pass over it.
    objects_.push_back(std::move(go));
    return raw;
}

GameObject* Engine::createObject(const std::string& name, Transform* parent) {
    GameObject* go = newObject(name);
    go->alive_ = true;
    go->sceneIndex_ = activeSceneIndex_;
    if (parent) go->transform_->setParent(parent, false);
    // Comes last because it reads alive_ and the parent: an object created under an inactive
    // parent stays inactive and gets its moments when the parent activates.
    refreshActive(go);
    return go;
}

void Engine::attachComponent(GameObject* go, std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = go;
    go->components_.push_back(std::move(c));
    // On an inactive object nothing is delivered now. awoken_ and enableDelivered_ stay false, and
    // deliverActivation catches up from them later.
    if (!go->alive_ || !go->activeInHierarchy_) return;
    ObjectId gid = go->id();
    // The ids are taken before awake runs, because afterwards raw and go may no longer be
    // readable.
    ObjectId cid = raw->id();
    raw->awoken_ = true;
    if (raw->typeInfo_->moments & kMomentAwake) raw->awake();
    // If awake switched the object off, the enable moment is left to its next activation.
    if (!Object::resolve(cid) || !Object::resolve(gid) || !go->activeInHierarchy_) return;
    if (raw->enabled_ && !raw->enableDelivered_) {
        // Set before the call, so that a componentEnabledChanged from inside onEnable does not
        // deliver the moment a second time.
        raw->enableDelivered_ = true;
        if (raw->typeInfo_->moments & kMomentOnEnable) raw->onEnable();
        if (Object::resolve(cid)) queueStart(raw);
    }
}

void Engine::refreshActive(GameObject* go) {
    Transform* p = go->transform_->parent();
    bool want = go->alive_ && go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    // Without a change nothing is delivered, so calling this repeatedly is harmless. An object
    // with activeSelf_ set under an inactive parent gives want = false.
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
    // Notes that deliverActivation still owes this object its moments. It is cleared when they are
    // delivered or when the object is deactivated first.
    go->activationPending_ = true;
    for (Transform* k : go->transform_->children()) {
        GameObject* child = k->gameObject();
        // A child that is switched off itself is passed over with everything below it.
        if (child->alive_ && child->activeSelf_ && !child->activeInHierarchy_) markActive(child);
    }
}

// Delivers in two passes, so every component of the object has awoken before the first onEnable
// runs, and the children follow after both. A moment that destroys or deactivates the object ends
// the delivery.
void Engine::deliverActivation(GameObject* go) {
    go->activationPending_ = false;
    ObjectId gid = go->id();
    auto stillActive = [&] { return Object::resolve(gid) && go->activeInHierarchy_; };
    // Indexing with a fresh size each turn allows awake to attach components, which may reallocate
    // the vector. Those were already awoken by attachComponent and are skipped by awoken_.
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
    // Works on a copy, because the moments of a child may reparent objects and change the list.
    std::vector<Transform*> kids = go->transform_->children();
    for (Transform* k : kids) {
        if (!stillActive()) return;
        GameObject* child = k->gameObject();
        // A child marked together with this object gets its pending moments. One that was added or
        // switched on meanwhile goes through refreshActive, and one that is already active with
        // nothing pending is left alone.
        if (child->activationPending_ && child->activeInHierarchy_) deliverActivation(child);
        else if (child->activeSelf_ && !child->activeInHierarchy_) refreshActive(child);
    }
}

void Engine::deactivateObject(GameObject* go) {
    // Cleared before any onDisable runs, so handlers already see the object as inactive.
    go->activeInHierarchy_ = false;
    go->activationPending_ = false;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        // onDisable goes only to components that had their enable delivered, which keeps the two
        // moments in pairs.
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            if (c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDisable)) c->onDisable();
        }
        // Deactivating the object stops the sequences of every component on it, even disabled
        // ones. Disabling a single component through componentEnabledChanged does not stop its
        // sequences.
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
    // On an inactive object the changed enabled_ flag is enough, since activation reads it later.
    if (!go || !go->alive_ || !go->activeInHierarchy_ || c->destroyed_) return;
    // enableDelivered_ records what the component was last told. A moment runs only where it
    // differs from enabled_, so switching off and on again between calls has no effect.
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
    // started_ makes the start happen once in a component's life, and startQueued_ keeps it from
    // standing in the queue twice.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue_.push_back(c->id());
}

void Engine::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<ObjectId> batch;
        // Swapping empties the queue before any start runs. Components queued by those starts form
        // the next batch and still start in this call.
        batch.swap(startQueue_);
        for (ObjectId id : batch) {
            auto* c = static_cast<Component*>(Object::resolve(id));
            if (!c) continue;
            // Cleared before the checks below, so a component skipped for being inactive can be
            // queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            // A behaviour that is to be destroyed at the end of this frame never gets the moment
            // (an object that destroys itself at creation, whether loaded or copied).
            if (c->destroyRequested_ || c->gameObject_->destroyRequested()) continue;
            c->started_ = true;
            uint32_t m = c->typeInfo_ ? c->typeInfo_->moments : 0;
            // Joining the lists here, behind started_, enters a component once and only for the
            // moments its type has. With starts in step 2, its first fixed update and update can
            // come in the same frame.
            if (m & kMomentFixedUpdate) fixedList_.push_back(id);
            if (m & kMomentUpdate) updateList_.push_back(id);
            if (m & kMomentLateUpdate) lateList_.push_back(id);
            if (m & kMomentStart) c->start();
        }
    }
}

void Engine::tick(std::vector<ObjectId>& list, void (Component::*moment)()) {
    // The length is fixed up front, so entries appended during the pass wait for the next one.
    const size_t n = list.size();
    size_t write = 0;
    for (size_t i = 0; i < n; ++i) {
        ObjectId id = list[i];
        auto* c = static_cast<Component*>(Object::resolve(id));
        if (!c || c->destroyed_) continue;
        // Surviving ids move down over the gone ones. A disabled or inactive component keeps its
        // place and merely misses the call.
        list[write++] = id;
        if (c->enabled_ && c->gameObject_->activeInHierarchy_) (c->*moment)();
    }
    // Removes just the gap between the survivors and anything appended meanwhile. With [A, gone,
    // C], A and C end at 0 and 1, and index 2 is erased.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.begin() + static_cast<std::ptrdiff_t>(n));
}

// Copies the structure only, parents before children, and runs no moments. Each source id goes
// into ctx.remap and each component into pairs; field values wait until the tree is complete,
// because a field may refer to an object that is cloned later.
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
    // Starts at 1 because the first place belongs to the transform, which the new object already
    // has and whose values were set above.
    for (size_t i = 1; i < src->components_.size(); ++i) {
        const Component* c = src->components_[i].get();
        // A component without type information cannot be created here, so it is left out of the
        // copy.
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
        // By now the remap table covers the whole tree, so a copy can look up the counterpart of
        // any object or component inside it. onSettingsLoaded runs right after a component's own
        // fields, when those later in pairs are not yet filled.
        for (const auto& f : src->typeInfo_->fields) f.copy(dst, src, ctx);
        dst->onSettingsLoaded();
    }
    // The copy takes its place first, while it is not yet alive, so that its creation and
    // enabled moments already see where it stands.
    Transform* t = copy->transform_;
    if (parent) t->setParent(parent, false);
    // A given position requires a rotation too, as both pointers are dereferenced. They are set
    // after the parent, so they count as world values.
    if (position) {
        t->setPosition(*position);
        t->setRotation(*rotation);
    } else if (!parent || keepWorld) {
        // A copy of a template keeps the local values taken over by cloneTree, while a copy of a
        // scene object takes the original's world pose. With a parent and keepWorld false neither
        // applies, and the local values hold relative to that parent.
        if (!original->isTemplate_) {
            t->setPosition(original->transform_->position());
            t->setRotation(original->transform_->rotation());
        }
    }
    // The whole tree has to be alive before refreshActive, because markActive passes over children
    // that are not.
    std::vector<GameObject*> stack{copy};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->alive_ = true;
        g->sceneIndex_ = activeSceneIndex_;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
    refreshActive(copy);
    // The awake and enable moments may have destroyed the copy, in which case the caller gets
    // null.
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
        // The due time is in game time, so timeScale_ stretches the delay: 2 seconds asked for at
        // 10 fall due when gameTime_ reaches 12. destroyQueued_ stays unset, so an immediate
        // destroy can still come first.
        delayedDestroys_.push_back({go->id(), gameTime_ + delay});
        return;
    }
    if (go->destroyQueued_) return;
    go->destroyQueued_ = true;
    destroyQueue_.push_back(go->id());
}

void Engine::destroy(Component* c) {
    if (!c || c->destroyed_ || !c->gameObject_) return;
    // An object cannot be without its transform, so destroying that destroys the whole object.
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
    // Detached first, keeping its world placement, so that it no longer belongs to a parent that
    // may be destroyed.
    if (go->transform_->parent()) go->transform_->setParent(nullptr, true);
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // The index is stored on each object, so the children need it as well as the root.
        g->sceneIndex_ = -2;
        for (Transform* k : g->transform_->children()) stack.push_back(k->gameObject());
    }
}

// Gathers the subtree, disables it, delivers onDestroy parents first, and then cuts the links.
// Memory is not freed here, so callers further up the stack can still hold these pointers.
void Engine::destroyNow(GameObject* go) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        // Children are pushed in reverse so that they are popped in their own order: for A and B
        // the stack gets B, then A, and A comes out first.
        for (auto it = g->transform_->children().rbegin(); it != g->transform_->children().rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    // The entire subtree gets onDisable before the first onDestroy runs.
    if (go->activeInHierarchy_) deactivateObject(go);
    for (GameObject* g : subtree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->destroyed_) continue;
            // Set before onDestroy, so that a destroy of the same component from inside the
            // handler returns at once.
            c->destroyed_ = true;
            if (c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDestroy)) c->onDestroy();
            coroutines_.stopAllOwnedBy(c->id());
        }
        g->alive_ = false;
        // removeDeadObjects frees only objects with this flag. Children, and roots passed in
        // directly by the destructor, never went through destroy and need it set here.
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
    // Set after onDisable and before onDestroy, the order that destroyNow also follows.
    c->destroyed_ = true;
    if (c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentOnDestroy)) c->onDestroy();
    coroutines_.stopAllOwnedBy(c->id());
    auto& comps = go->components_;
    // The place is looked up only after the moments have run, because they may have changed the
    // vector. Erasing frees the component at once, so c must not be used afterwards.
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            comps.erase(it);
            break;
        }
}

void Engine::processDestroyQueue() {
    // Closing moments may queue further destroys, so rounds repeat until both queues are empty. In
    // each round single components go before whole objects.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<ObjectId> comps;
        comps.swap(componentDestroyQueue_);
        for (ObjectId id : comps) destroyComponentNow(static_cast<Component*>(Object::resolve(id)));
        std::vector<ObjectId> objs;
        objs.swap(destroyQueue_);
        for (ObjectId id : objs) {
            auto* go = static_cast<GameObject*>(Object::resolve(id));
            // An object queued along with its parent may already have been torn down in the
            // parent's subtree.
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
        // The last condition spares objects that are not alive yet, such as a copy still being
        // built by finishInstantiate.
        return g->alive_ || g->isTemplate_ || !g->destroyQueued_;
    });
    // Dead objects are moved out first, so objects_ is already consistent when their destructors
    // run. The stable partition keeps creation order, which decides the first match in the find
    // methods.
    for (auto it = keep; it != objects_.end(); ++it) dead.push_back(std::move(*it));
    objects_.erase(keep, objects_.end());
    dead.clear();
}

std::vector<GameObject*> Engine::allObjects(bool includeInactive) const {
    // The result is a snapshot, so callers can run moments that create objects without disturbing
    // their loop. Its pointers hold until the next removeDeadObjects.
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
    // Any slash makes it a path, so an object with a slash in its own name is not found by that
    // name.
    if (nameOrPath.find('/') != std::string::npos) return findByPath(nameOrPath, false);
    for (const auto& go : objects_)
        if (go->alive_ && go->activeInHierarchy_ && go->name_ == nameOrPath) return go.get();
    return nullptr;
}

GameObject* Engine::findByPath(const std::string& path, bool includeInactive) const {
    // "A/B/C" splits into the root name "A" and the rest "B/C"; a plain "A" leaves the rest empty
    // and means the root itself.
    std::string first = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? std::string() : path.substr(path.find('/') + 1);
    for (const auto& go : objects_) {
        if (!go->alive_ || go->transform_->parent() || go->name_ != first) continue;
        GameObject* target = go.get();
        if (!rest.empty()) {
            Transform* t = go->transform_->find(rest);
            // Several roots may share a name, so a failed lookup moves on to the next one.
            if (!t) continue;
            target = t->gameObject();
        }
        if (!includeInactive && !target->activeInHierarchy_) continue;
        return target;
    }
    return nullptr;
}

// ---------------------------------------------------------------- frame

void Engine::runFrame(float realDelta) {
    ++frame_;
    if (realDelta < 0) realDelta = 0;
    unscaledDeltaTime_ = realDelta;
    // Only game time is scaled: a real delta of 0.02 at a timeScale_ of 0.5 advances gameTime_ by
    // 0.01 and realTime_ by 0.02.
    deltaTime_ = realDelta * timeScale_;
    gameTime_ += deltaTime_;
    realTime_ += realDelta;
    // Awaitables compute their deadlines from these values, so they are set before anything in the
    // frame can start a sequence.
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
                // An object that is already gone resolves to null and its entry is simply dropped.
                // One that is due joins the queue processed in step 10.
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
        // The request is copied and cleared before loading, so that a load requested during this
        // one is kept for the next frame.
        LoadRequest r = *pendingLoad_;
        pendingLoad_.reset();
        performSceneLoad(r);
    }
}

void Engine::runFixedSteps() {
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    const double eps = 1e-9;
    // The small eps lets a step run when rounding leaves the sum just short. With a step of 0.02
    // and a delta of 0.05, two steps run and 0.01 carries over.
    while (fixedAccumulator_ + eps >= fixedDeltaTime_ && steps < config_.maxFixedStepsPerFrame) {
        inFixedStep_ = true;
        tick(fixedList_, &Component::fixedUpdate);
        for (auto& s : systems_) s->physicsStep(fixedDeltaTime_);
        inFixedStep_ = false;
        fixedAccumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    // When the limit is reached with more than one step still owed, the backlog is dropped so that
    // slow frames do not pile up work. With a limit of 5, a step of 0.02 and 0.25 gathered, 0.15
    // is left and discarded.
    if (steps == config_.maxFixedStepsPerFrame && fixedAccumulator_ > fixedDeltaTime_) fixedAccumulator_ = 0.0;
}

void Engine::applicationPause(bool paused) {
    // Only active objects hear of a pause, and the systems are told after them.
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
            // Inactive objects are included here, but a component that never awoke has nothing to
            // close and is skipped.
            if (!c->destroyed_ && c->awoken_ && c->typeInfo_ && (c->typeInfo_->moments & kMomentQuit))
                c->onApplicationQuit();
        }
}

}  // namespace bf
