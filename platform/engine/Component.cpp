/*
 * Ties a component to its scene object, its registered type description and the engine services
 * that run its delayed calls and timed sequences. Both services are given its id() rather than a
 * pointer. Operation names are looked up in the type description, so a component without one has
 * no operation to run by name.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

namespace {
// Kept at namespace scope because typeName() returns a reference.
const std::string kUnregistered = "Component";
}

Component::Component() = default;

Component::~Component() { Log::forgetOwner(this); }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::typeName() const { return typeInfo_ ? typeInfo_->name : kUnregistered; }

void Component::setEnabled(bool value) {
    // Only a real change reaches the engine; setting the same value again sends nothing.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) gameObject_->engine().componentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::invoke(const std::string& op, float delay) {
    Engine& e = Engine::get();
    // The due moment is absolute: at time 10, a delay of 2 gives 12. A period of 0 stands for a
    // single call, and invokeRepeating() turns such periods away.
    e.scheduler().schedule(id(), typeInfo_ ? typeInfo_->operation(op) : nullptr, op, e.time() + delay, 0.0f,
                           e.frameCount());
}

void Component::invokeRepeating(const std::string& op, float delay, float period) {
    Engine& e = Engine::get();
    if (period <= 0) {
        Log::error("InvokeRepeating of \"" + op + "\" needs a positive period");
        return;
    }
    e.scheduler().schedule(id(), typeInfo_ ? typeInfo_->operation(op) : nullptr, op, e.time() + delay, period,
                           e.frameCount());
}

void Component::cancelInvoke(const std::string& op) {
    // An empty name is what cancelInvoke() passes to the scheduler to cancel everything, so it
    // must not get through here.
    if (op.empty()) return;
    Engine::get().scheduler().cancel(id(), op);
}

void Component::cancelInvoke() { Engine::get().scheduler().cancel(id(), std::string()); }

bool Component::isInvoking(const std::string& op) const { return Engine::get().scheduler().isScheduled(id(), op); }

bool Component::callOperation(const std::string& op) {
    if (!typeInfo_) return false;
    const OperationInfo* o = typeInfo_->operation(op);
    if (!o) return false;
    o->call(this);
    return true;
}

CoroutineHandle Component::startCoroutine(Routine routine) {
    // A sequence cannot start on an inactive object (it would stop at once anyway).
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::warning("Timed sequence not started: " + (gameObject_ ? gameObject_->name() : std::string("?")) +
                     " is inactive");
        return {};
    }
    return Engine::get().coroutines().start(std::move(routine), id());
}

void Component::stopCoroutine(CoroutineHandle handle) { Engine::get().coroutines().stop(handle); }

void Component::stopAllCoroutines() { Engine::get().coroutines().stopAllOwnedBy(id()); }

}  // namespace bf
