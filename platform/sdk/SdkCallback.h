#pragma once
#include <functional>
#include <utility>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectId.h"

namespace bf {

/// A one-off result handler handed to an SDK stand-in (a completion, a load result, a form
/// dismissal), optionally bound to an owner: it is dropped once that object is destroyed.
template <typename... Args>
class SdkCallback {
public:
    /// An empty callback: calling it does nothing.
    SdkCallback() = default;
    /// A handler that lives as long as the owner with that id (an invalid id: unbound).
    SdkCallback(std::function<void(Args...)> fn, ObjectId owner = {})
        : fn_(std::move(fn)), owner_(owner), bound_(owner.valid()) {}
    /// A handler bound to a live object (nullptr: unbound).
    SdkCallback(std::function<void(Args...)> fn, const Object* owner)
        : SdkCallback(std::move(fn), owner ? owner->id() : ObjectId{}) {}

    /// Whether calling it would run a handler (it has one and its owner, if any, lives).
    bool live() const { return fn_ && (!bound_ || Object::resolve(owner_) != nullptr); }
    /// Runs the handler when live; returns whether it ran.
    bool operator()(const Args&... args) const {
        if (!live()) return false;
        auto fn = fn_;
        fn(args...);
        return true;
    }

private:
    std::function<void(Args...)> fn_;
    ObjectId owner_;
    bool bound_ = false;
};

}  // namespace bf
