#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectId.h"

namespace bf {

/// An event of an SDK stand-in that game code subscribes to. A handler may be bound to an owner
/// (a component or scene object): once the owner is destroyed the handler is dropped and never
/// runs again. Handlers run in subscription order, on the main thread, from the SDK system's
/// frame-start step.
template <typename... Args>
class SdkEvent {
public:
    /// What a subscriber provides.
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; with a valid owner id it lives only as long as that object. Returns a token
    /// for unsubscribe().
    int subscribe(Handler fn, ObjectId owner = {}) {
        auto e = std::make_shared<Entry>();
        e->fn = std::move(fn);
        e->owner = owner;
        e->bound = owner.valid();
        e->token = nextToken_++;
        entries_.push_back(e);
        return e->token;
    }
    /// Adds a handler bound to a live object (nullptr: unbound).
    int subscribe(Handler fn, const Object* owner) {
        return subscribe(std::move(fn), owner ? owner->id() : ObjectId{});
    }
    /// Adds a handler bound to the target of a handle.
    template <typename T>
    int subscribe(Handler fn, const Handle<T>& owner) {
        return subscribe(std::move(fn), owner.id());
    }
    /// Removes one handler; harmless when it is already gone.
    void unsubscribe(int token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if ((*it)->token == token) {
                (*it)->removed = true;
                entries_.erase(it);
                return;
            }
    }
    /// Removes every handler.
    void clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    /// Handlers that would run now (unbound ones and those whose owner lives).
    size_t size() const {
        size_t n = 0;
        for (const auto& e : entries_)
            if (live(*e)) ++n;
        return n;
    }

    /// Calls every live handler with the arguments and drops those whose owner is gone. A handler
    /// added while the event is raised waits for the next raise; one removed is skipped. Returns
    /// how many handlers ran.
    int raise(const Args&... args) {
        prune();
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        int ran = 0;
        for (const auto& e : snapshot) {
            if (e->removed || !live(*e)) continue;
            ++ran;
            // Copied so that a handler replacing itself cannot destroy the function while it runs.
            Handler fn = e->fn;
            if (fn) fn(args...);
        }
        prune();
        return ran;
    }

private:
    struct Entry {
        Handler fn;
        ObjectId owner;
        bool bound = false;
        bool removed = false;
        int token = 0;
    };
    static bool live(const Entry& e) { return !e.bound || Object::resolve(e.owner) != nullptr; }
    void prune() {
        for (size_t i = 0; i < entries_.size();) {
            if (!live(*entries_[i])) {
                entries_[i]->removed = true;
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    int nextToken_ = 1;
};

}  // namespace bf
