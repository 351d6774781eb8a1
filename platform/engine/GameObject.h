#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace bf {

class Engine;
struct TypeInfo;

/// A scene object: a name, an active flag, a tag, a layer, a transform and ordered components.
/// The engine makes every object (createObject, instantiate, scene and template loading), and an
/// object knows it: engine() is how its components reach the engine's services.
class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    /// The engine this object lives in.
    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// Bumped whenever any object's layer changes.
    static uint64_t layerEpoch();

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; moments run at once for the whole subtree.
    void setActive(bool value);

    /// Whether this object or one of its ancestors was asked to be destroyed at the end of this frame.
    bool destroyRequested() const;

    /// Marked static for physics and navigation.
    bool isStatic() const { return isStatic_; }
    void setStatic(bool value) { isStatic_ = value; }

    Transform* transform() const { return transform_; }
    /// Path of names from the root, separated by '/'.
    std::string path() const;
    /// The build index of the scene this object belongs to (-1 for templates, -2 for survivors).
    int sceneIndex() const { return sceneIndex_; }
    /// A template (asset) object: never alive, only copied.
    bool isTemplate() const { return isTemplate_; }
    /// Creation order among the engine's objects: searches list objects in this order.
    uint64_t creationOrder() const { return order_; }

    /// Adds a component; its creation and enabled moments run at once when the object is active.
    template <typename T>
    T* addComponent() {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(addComponent(T::staticType()));
    }
    Component* addComponent(const TypeInfo* type);
    Component* addComponent(const std::string& typeName);
    /// Removes (destroys at the end of the frame) one component.
    void removeComponent(Component* c);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Lookups by class take T or any class derived from it; by base kind, T is Behaviour,
    // Renderer or Collider (a flag test, no cast). Results keep the component order, and children
    // depth first in sibling order.

    /// First component of type T (or derived) on this object.
    template <typename T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = componentAs<T>(c.get())) return p;
        return nullptr;
    }
    /// Component by registered class name (exact class).
    Component* getComponent(const std::string& typeName) const;
    template <typename T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = componentAs<T>(c.get())) out.push_back(p);
        return out;
    }
    /// First T on this object or its descendants (depth first); inactive ones only when asked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* p = getComponent<T>()) return p;
        for (Transform* c : transform_->children())
            if (T* p = c->gameObject()->getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// First T on this object or its ancestors.
    template <typename T>
    T* getComponentInParent(bool includeInactive = false) const {
        for (Transform* t = transform_; t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy_ && !go->isTemplate_) continue;
            if (T* p = go->getComponent<T>()) return p;
        }
        return nullptr;
    }

    /// Every T on this object and its ancestors, nearest first.
    template <typename T>
    std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Transform* t = transform_; t; t = t->parent()) {
            GameObject* go = t->gameObject();
            if (!includeInactive && !go->activeInHierarchy_ && !go->isTemplate_) continue;
            for (const auto& c : go->components_)
                if (!c->destroyed_)
                    if (auto* p = componentAs<T>(c.get())) out.push_back(p);
        }
        return out;
    }

    /// Internal: called by Transform after re-parenting.
    void onParentChanged();

private:
    friend class Engine;
    friend class Component;
    friend class SceneReader;
    template <typename T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* p = componentAs<T>(c.get())) out.push_back(p);
        for (Transform* c : transform_->children()) c->gameObject()->collectInChildren(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isStatic_ = false;
    bool isTemplate_ = false;
    bool destroyQueued_ = false;
    bool activationPending_ = false;  // active in the hierarchy, its moments not yet delivered
    bool alive_ = false;  // registered with the engine's live object list
    int sceneIndex_ = -1;
    uint64_t order_ = 0;  // creation order, used for searches
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

inline Engine& Component::engine() const { return gameObject_->engine(); }

}  // namespace bf
