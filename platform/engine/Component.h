#pragma once
#include <string>
#include <type_traits>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

/// Bit flags of the moments a component class overrides; only those are ticked.
enum MomentBits : uint32_t {
    kMomentAwake = 1u << 0,
    kMomentOnEnable = 1u << 1,
    kMomentStart = 1u << 2,
    kMomentFixedUpdate = 1u << 3,
    kMomentUpdate = 1u << 4,
    kMomentLateUpdate = 1u << 5,
    kMomentOnDisable = 1u << 6,
    kMomentOnDestroy = 1u << 7,
    kMomentContacts = 1u << 8,
    kMomentTriggers = 1u << 9,
    kMomentPause = 1u << 10,
    kMomentQuit = 1u << 11,
};

/// A piece of behaviour or data attached to one scene object.
class Component : public Object {
public:
    Component();
    ~Component() override;

    /// The object this component belongs to (never null while the component lives).
    GameObject* gameObject() const { return gameObject_; }
    /// The engine of its object: the way a component reaches the engine's services
    /// (engine().system<PhysicsSystem>()), its time and its objects.
    Engine& engine() const;
    /// The transform of the owning object.
    Transform* transform() const;
    /// The registered class name.
    const std::string& typeName() const;
    /// The class description (settings, operations, moments).
    const TypeInfo* typeInfo() const { return typeInfo_; }

    /// The component's own enabled flag.
    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- scheduled calls by registered operation name (game time) ---
    /// Runs the named operation once after delay seconds (never in the current frame).
    void invoke(const std::string& op, float delay);
    /// Runs the named operation after delay, then every period seconds.
    void invokeRepeating(const std::string& op, float delay, float period);
    /// Cancels every pending call of that name on this component.
    void cancelInvoke(const std::string& op);
    /// Cancels every pending call on this component.
    void cancelInvoke();
    /// Whether a call of that name is pending on this component.
    bool isInvoking(const std::string& op) const;
    /// Runs a registered operation by name now; false when unknown.
    bool callOperation(const std::string& op);

    // --- timed sequences ---
    /// Starts a sequence owned by this component; it runs at once up to its first wait.
    CoroutineHandle startCoroutine(Routine routine);
    /// Stops one sequence (and those nested in it); harmless when already finished.
    void stopCoroutine(CoroutineHandle handle);
    /// Stops every sequence of this component.
    void stopAllCoroutines();

    // --- moments (override only those you need) ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationQuit() {}

    /// Called by the engine after the settings were copied or loaded, before creation moments.
    virtual void onSettingsLoaded() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class SceneReader;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableDelivered_ = false;  // onEnable ran and onDisable has not yet
    bool destroyed_ = false;
    bool destroyRequested_ = false;  // removal asked for, done at the end of the frame
    bool inTickLists_ = false;
};

/// c as a T, or nullptr. Asking for a base kind itself (Behaviour, Renderer, Collider) reads the
/// class's kind flag instead of casting, so that lookups by kind stay cheap; asking for a class of
/// a kind casts only components of that kind (a scene search for one renderer class skips every
/// behaviour without a cast).
template <typename T>
T* componentAs(Component* c) {
    if constexpr (requires { typename T::KindBase; }) {
        const TypeInfo* t = c->typeInfo();
        if constexpr (std::is_same_v<typename T::KindBase, T>) {
            return t && t->kind == T::kComponentKind ? static_cast<T*>(c) : nullptr;
        } else {
            if (t && t->kind != T::kComponentKind) return nullptr;
            return dynamic_cast<T*>(c);
        }
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace bf
