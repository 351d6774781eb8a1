#pragma once
#include <type_traits>

#include "platform/engine/Object.h"

namespace bf {

/// A weak reference to a scene object or component; reads as empty once its target is destroyed.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    /// The live target, or nullptr.
    T* get() const {
        Object* o = Object::resolve(id_);
        if constexpr (std::is_base_of_v<Object, T>) {
            return o ? dynamic_cast<T*>(o) : nullptr;
        } else {
            return nullptr;
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    /// The stored identity (valid even after the target is gone).
    ObjectId id() const { return id_; }
    void setId(ObjectId id) { id_ = id; }
    void reset() { id_ = {}; }

private:
    ObjectId id_;
};

}  // namespace bf
