#pragma once
// Settings of component classes: each class lists its settings and by-name operations once,
// and that list serves scene loading, copying, command-line overrides and the state dump.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentMacros.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SettingsContext.h"
#include "platform/engine/TypeInfo.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace bf {

/// Names of an enum's values, in value order from 0; specialise with BF_ENUM_NAMES.
template <typename E>
struct EnumNames;

/// A reference to a shared asset (mesh, material, clip, sprite) known by name.
template <typename T>
struct AssetRef {
    std::string name;
    std::shared_ptr<T> asset;

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
    bool operator==(const AssetRef& o) const { return name == o.name && asset == o.asset; }
};

/// How a module resolves asset names of kind T; set once at start-up by the module that owns T.
template <typename T>
struct AssetResolver {
    static inline std::function<std::shared_ptr<T>(const std::string&)> resolve;
    /// Reverse lookup for writing an asset that was created at run time (may stay empty).
    static inline std::function<std::string(const T*)> nameOf;
};

/// Reading, writing and copying one setting type.
template <typename T, typename Enable = void>
struct Codec;

#define BF_SIMPLE_CODEC(Type)                                                  \
    template <>                                                                \
    struct Codec<Type> {                                                       \
        static void read(const nlohmann::json& j, Type& v, LoadContext& ctx);  \
        static nlohmann::json write(const Type& v, DumpContext&);              \
        static void copy(Type& dst, const Type& src, CloneContext&) { dst = src; } \
    };
BF_SIMPLE_CODEC(bool)
BF_SIMPLE_CODEC(int)
BF_SIMPLE_CODEC(int64_t)
BF_SIMPLE_CODEC(float)
BF_SIMPLE_CODEC(double)
BF_SIMPLE_CODEC(std::string)
BF_SIMPLE_CODEC(Vector2)
BF_SIMPLE_CODEC(Vector3)
BF_SIMPLE_CODEC(Quaternion)
BF_SIMPLE_CODEC(Color)
#undef BF_SIMPLE_CODEC

/// Enums are written by name and read by name or number.
template <typename E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        const auto& names = EnumNames<E>::names();
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
            ctx.error("unknown value \"" + j.get<std::string>() + "\"");
        } else if (j.is_number_unsigned() && j.get<uint64_t>() < names.size()) {
            v = static_cast<E>(j.get<uint64_t>());
        } else if (j.is_number_integer()) {
            ctx.error("value out of range: " + j.dump() + " (0 to " + std::to_string(names.size() - 1) + ")");
        } else {
            ctx.error("expected a name or a number");
        }
    }
    static nlohmann::json write(const E& v, DumpContext&) {
        const auto& names = EnumNames<E>::names();
        auto i = static_cast<size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<int>(v);
    }
    static void copy(E& dst, const E& src, CloneContext&) { dst = src; }
};

// Object references: a path within the file ("Canvas/Panel"), {"template": "Name"}, or null.
GameObject* readObjectReferenceNow(const nlohmann::json& j, LoadContext& ctx, bool& deferred,
                                   std::function<void(GameObject*)> later);
nlohmann::json writeObjectReference(const GameObject* go);
void reportMissingComponent(LoadContext& ctx, const GameObject* go, const char* wanted);

template <typename T>
struct Codec<Handle<T>> {
    static void assign(Handle<T>& v, GameObject* go, LoadContext* ctx) {
        if (!go) {
            v.reset();
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = Handle<T>(go);
        } else {
            T* c = go->getComponent<T>();
            if (!c && ctx) {
                if constexpr (requires { T::staticType(); }) {
                    reportMissingComponent(*ctx, go, T::staticType()->name.c_str());
                } else {
                    reportMissingComponent(*ctx, go, typeid(T).name());
                }
            }
            v = Handle<T>(c);
        }
    }
    static void read(const nlohmann::json& j, Handle<T>& v, LoadContext& ctx) {
        bool deferred = false;
        Handle<T>* target = &v;
        LoadContext* c = &ctx;
        GameObject* go = readObjectReferenceNow(j, ctx, deferred, [target, c](GameObject* g) { assign(*target, g, c); });
        if (!deferred) assign(v, go, &ctx);
    }
    static nlohmann::json write(const Handle<T>& v, DumpContext&) {
        T* t = v.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return writeObjectReference(t);
        } else {
            return writeObjectReference(t->gameObject());
        }
    }
    static void copy(Handle<T>& dst, const Handle<T>& src, CloneContext& ctx) {
        T* t = src.get();
        if (!t) {
            dst.reset();
            return;
        }
        dst = Handle<T>(dynamic_cast<T*>(ctx.map(t)));
    }
};

template <typename T>
struct Codec<AssetRef<T>> {
    static void read(const nlohmann::json& j, AssetRef<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (!j.is_string()) {
            ctx.error("expected an asset name");
            return;
        }
        v.name = j.get<std::string>();
        v.asset = AssetResolver<T>::resolve ? AssetResolver<T>::resolve(v.name) : nullptr;
        if (!v.asset) ctx.error("asset \"" + v.name + "\" does not resolve");
    }
    static nlohmann::json write(const AssetRef<T>& v, DumpContext&) {
        if (!v.asset) return nullptr;
        return v.name;
    }
    static void copy(AssetRef<T>& dst, const AssetRef<T>& src, CloneContext&) { dst = src; }
};

template <typename T>
struct Codec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error("expected an array");
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.push("[" + std::to_string(i) + "]");
            Codec<T>::read(j[i], v[i], ctx);
            ctx.pop();
        }
    }
    static nlohmann::json write(const std::vector<T>& v, DumpContext& ctx) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(Codec<T>::write(e, ctx));
        return out;
    }
    static void copy(std::vector<T>& dst, const std::vector<T>& src, CloneContext& ctx) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) Codec<T>::copy(dst[i], src[i], ctx);
    }
};

/// Collects the settings and operations of component class T.
template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Registers a setting (a member of T or of one of its bases).
    template <typename C, typename M>
    TypeBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Component* c, const nlohmann::json& j, LoadContext& ctx) {
            Codec<M>::read(j, static_cast<T*>(c)->*member, ctx);
        };
        f.write = [member](const Component* c, DumpContext& ctx) {
            return Codec<M>::write(static_cast<const T*>(c)->*member, ctx);
        };
        f.copy = [member](Component* dst, const Component* src, CloneContext& ctx) {
            Codec<M>::copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
        };
        for (auto& existing : info_.fields)
            if (existing.name == name) {
                existing = std::move(f);
                return *this;
            }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// Registers an operation callable by name: t.op<&Class::member>("Name"). The member takes
    /// no argument or one (an int, a string... bound in the scene, read as a setting of its type
    /// is; called without one, it gets the type's default value). The call is made by a thunk
    /// generated for that member, so running it is a single indirect call.
    template <auto Fn>
    TypeBuilder& op(const std::string& name) {
        using Member = OperationMember<decltype(Fn)>;
        static_assert(std::is_base_of_v<typename Member::Class, T>);
        OperationInfo o;
        o.name = name;
        if constexpr (std::is_void_v<typename Member::Arg>) {
            o.thunk = [](Component& c) { (static_cast<T&>(c).*Fn)(); };
        } else {
            using Arg = typename Member::Arg;
            o.thunk = [](Component& c) { (static_cast<T&>(c).*Fn)(Arg{}); };
            o.argumentThunk = [](Component& c, const nlohmann::json& j) { readArgumentAndCall(c, j, Fn); };
        }
        info_.operations.push_back(std::move(o));
        return *this;
    }

    /// Marks the class as one that data files may not add (engine-owned components).
    TypeBuilder& notAddable() {
        info_.addable = false;
        return *this;
    }

private:
    /// The class and argument type (void for none) of an operation's member function.
    template <typename F>
    struct OperationMember;
    template <typename C>
    struct OperationMember<void (C::*)()> {
        using Class = C;
        using Arg = void;
    };
    template <typename C, typename A>
    struct OperationMember<void (C::*)(A)> {
        using Class = C;
        using Arg = std::remove_cvref_t<A>;
    };

    /// Reads the argument as a setting of the parameter's type, then calls the operation.
    template <typename C, typename A>
    static void readArgumentAndCall(Component& c, const nlohmann::json& j, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        Arg a{};
        LoadContext ctx;
        ctx.deferReferences = false;
        Codec<Arg>::read(j, a, ctx);
        (static_cast<T&>(c).*fn)(a);
    }

    TypeInfo& info_;
};

/// Works out which moments a class overrides, so that only those are ticked.
template <typename T>
constexpr uint32_t overriddenMoments() {
    uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::awake), void (Component::*)()>) m |= kMomentAwake;
    if (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>) m |= kMomentOnEnable;
    if (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kMomentStart;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kMomentFixedUpdate;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kMomentUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kMomentLateUpdate;
    if (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>) m |= kMomentOnDisable;
    if (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>) m |= kMomentOnDestroy;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>) m |= kMomentContacts;
    if (!std::is_same_v<decltype(&T::onCollisionStay), void (Component::*)(const Collision&)>) m |= kMomentContacts;
    if (!std::is_same_v<decltype(&T::onCollisionExit), void (Component::*)(const Collision&)>) m |= kMomentContacts;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>) m |= kMomentTriggers;
    if (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>) m |= kMomentTriggers;
    if (!std::is_same_v<decltype(&T::onApplicationPause), void (Component::*)(bool)>) m |= kMomentPause;
    if (!std::is_same_v<decltype(&T::onApplicationQuit), void (Component::*)()>) m |= kMomentQuit;
    return m;
}

/// Registers component class T under a name; returns its description.
template <typename T>
const TypeInfo* registerComponentType(const char* name) {
    static_assert(requires { T::kComponentKind; },
                  "a component class derives from Behaviour, Renderer or Collider, or is plain data that says so "
                  "with static constexpr ComponentKind kComponentKind = ComponentKind::Plain");
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->kind = T::kComponentKind;
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->moments = overriddenMoments<T>();
    TypeBuilder<T> builder(*info);
    if constexpr (requires(TypeBuilder<T>& b) { T::reflect(b); }) T::reflect(builder);
    const TypeInfo* raw = info.get();
    TypeRegistry::instance().add(std::move(info));
    return TypeRegistry::instance().find(name) == raw ? raw : TypeRegistry::instance().find(name);
}

}  // namespace bf

/// In the class's .cpp file: defines Class::staticType(), which registers the class under its
/// name on the first call (settings from its static reflect function). Nothing registers itself
/// when the program starts: the module's registration function (platform/<module>/RegisterTypes.h,
/// the game's RegisterGameTypes.h) calls staticType() for each of its classes, so that scene data
/// can name them, and a program calls those functions before it loads a scene.
#define BF_REGISTER_COMPONENT(Class)                                                 \
    const ::bf::TypeInfo* Class::staticType() {                                      \
        static const ::bf::TypeInfo* t = ::bf::registerComponentType<Class>(#Class); \
        return t;                                                                    \
    }

/// Names an enum's values for settings, in value order from 0.
#define BF_ENUM_NAMES(Enum, ...)                                        \
    template <>                                                         \
    struct bf::EnumNames<Enum> {                                        \
        static const std::vector<std::string>& names() {                \
            static const std::vector<std::string> n = {__VA_ARGS__};    \
            return n;                                                   \
        }                                                               \
    };
