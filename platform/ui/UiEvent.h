#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace bf {

/// A UI event (a button press, a slider change, the coin flight's first arrival) with run-time
/// listeners. A listener may be bound to a component: once that component is destroyed the
/// listener is dropped and never runs again. Listeners added while the event runs wait for the
/// next time; listeners removed while it runs are skipped.
template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener (bound to owner when given) and returns its id for removeListener.
    int addListener(Listener fn, Handle<Component> owner = {}) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        e->owner = owner.id();
        e->hasOwner = owner.id().valid();
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    /// Removes one listener; false when there is none with that id.
    bool removeListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        return false;
    }
    /// Removes every run-time listener.
    void removeAllListeners() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Listeners that would run now (those of destroyed owners are dropped first).
    int listenerCount() {
        dropDead();
        return static_cast<int>(entries_.size());
    }
    /// Runs the listeners in the order they were added.
    void invoke(Args... args) {
        dropDead();
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->removed || (e->hasOwner && !Object::resolve(e->owner))) continue;
            if (e->fn) e->fn(args...);
        }
        dropDead();
    }

private:
    struct Entry {
        int id = 0;
        Listener fn;
        ObjectId owner;
        bool hasOwner = false;
        bool removed = false;
    };
    void dropDead() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
            if (e->hasOwner && !Object::resolve(e->owner)) e->removed = true;
            return e->removed;
        });
    }
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
};

}  // namespace bf
