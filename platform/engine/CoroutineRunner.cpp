#include "platform/engine/CoroutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"

namespace bf {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Timed sequence failed: ") + e.what());
    } catch (...) {
        Log::error("Timed sequence failed with an unknown error");
    }
}

bool Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    CoroutineRunner* r = parent.promise().runner;
    Handle child = release();
    if (!r) {
        child.destroy();
        return false;
    }
    return r->startNested(child, parent.promise());
}

void suspendRoutine(Routine::promise_type& p, WaitState wait) {
    if (CoroutineRunner* r = p.runner) r->suspend(p, std::move(wait));
}

void WaitForSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (CoroutineRunner* r = h.promise().runner)
        r->suspendSimple(h.promise(), WaitState::Kind::GameTime, r->gameTime + seconds);
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (CoroutineRunner* r = h.promise().runner)
        r->suspendSimple(h.promise(), WaitState::Kind::RealTime, r->realTime + seconds);
}

void WaitForEndOfFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    if (CoroutineRunner* r = h.promise().runner) r->suspendSimple(h.promise(), WaitState::Kind::EndOfFrame, 0.0);
}

void WaitUntil::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    WaitState w{WaitState::Kind::Condition};
    w.condition = condition;
    suspendRoutine(h.promise(), std::move(w));
}

bool WaitForCoroutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    CoroutineRunner* r = h.promise().runner;
    if (!r || !r->isRunning(handle)) return false;
    WaitState w{WaitState::Kind::Child};
    w.child = handle;
    r->suspend(h.promise(), std::move(w));
    return true;
}

CoroutineRunner::CoroutineRunner() = default;

CoroutineRunner::~CoroutineRunner() { clear(); }

CoroutineRunner::Entry* CoroutineRunner::entry(CoroutineHandle h) {
    if (!h.valid() || h.index >= entries_.size()) return nullptr;
    Entry& e = entries_[h.index];
    return e.used && e.generation == h.generation ? &e : nullptr;
}

const CoroutineRunner::Entry* CoroutineRunner::entry(CoroutineHandle h) const {
    return const_cast<CoroutineRunner*>(this)->entry(h);
}

CoroutineHandle CoroutineRunner::allocate(Routine::Handle h, ObjectId owner, CoroutineHandle parent) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.push_back(Entry{});
    }
    Entry& e = entries_[index];
    e.handle = h;
    e.owner = owner;
    e.parent = parent;
    e.used = true;
    e.running = false;
    e.stopped = false;
    h.promise().suspendFrame = frame;
    h.promise().frameClock = &frame;
    h.promise().runner = this;
    CoroutineHandle id{index, e.generation};
    h.promise().self = id;
    order_.push_back(id);
    ++live_;
    return id;
}

CoroutineHandle CoroutineRunner::start(Routine routine, ObjectId owner) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    CoroutineHandle id = allocate(h, owner, {});
    resume(id);
    return id;
}

bool CoroutineRunner::startNested(Routine::Handle child, Routine::promise_type& parent) {
    const Entry* pe = entry(parent.self);
    CoroutineHandle id = allocate(child, pe ? pe->owner : ObjectId{}, parent.self);
    WaitState w{WaitState::Kind::Child};
    w.child = id;
    parent.wait = w;
    resume(id);
    // If the parent was stopped while its child ran, it must still suspend so the runner can free it.
    const Entry* after = entry(parent.self);
    if (after && after->stopped) return true;
    return isRunning(id);
}

void CoroutineRunner::resume(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e || e->stopped || e->running) return;
    Routine::Handle h = e->handle;
    resumeNow(id, e, h);
}

void CoroutineRunner::resumeNow(CoroutineHandle id, Entry* e, Routine::Handle h) {
    WaitState& w = h.promise().wait;
    w.kind = WaitState::Kind::None;
    if (w.condition) w.condition = nullptr;
    e->running = true;
    h.resume();
    e = &entries_[id.index];  // entries_ may have grown while it ran
    if (!e->used || e->generation != id.generation) return;
    e->running = false;
    if (h.done()) {
        finish(id);
    } else if (e->stopped) {
        release(id);
    }
}

void CoroutineRunner::finish(CoroutineHandle id) {
    release(id);
    // Wake whoever waits on this sequence (its parent, or a WaitForCoroutine).
    for (size_t i = 0; i < order_.size(); ++i) {
        CoroutineHandle other = order_[i];
        Entry* e = entry(other);
        if (!e || e->running || e->stopped) continue;
        const WaitState& w = e->handle.promise().wait;
        if (w.kind == WaitState::Kind::Child && w.child == id) resume(other);
    }
}

void CoroutineRunner::release(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e) return;
    released_ = true;
    Routine::Handle h = e->handle;
    e->used = false;
    e->handle = {};
    if (++e->generation == 0) e->generation = 1;
    free_.push_back(id.index);
    --live_;
    if (h) h.destroy();
}

void CoroutineRunner::stop(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e || e->stopped) return;
    e->stopped = true;
    for (size_t i = 0; i < order_.size(); ++i) {
        Entry* c = entry(order_[i]);
        if (c && c->parent == id) stop(order_[i]);
    }
    e = entry(id);
    if (e && !e->running) release(id);
}

void CoroutineRunner::stopAllOwnedBy(ObjectId owner) {
    for (size_t i = 0; i < order_.size(); ++i) {
        Entry* e = entry(order_[i]);
        if (e && e->owner == owner) stop(order_[i]);
    }
}

bool CoroutineRunner::isRunning(CoroutineHandle h) const {
    const Entry* e = entry(h);
    return e && !e->stopped;
}

void CoroutineRunner::suspend(Routine::promise_type& p, WaitState wait) {
    p.suspendFrame = frame;
    if (wait.kind == WaitState::Kind::EndOfFrame) endOfFrameWaiting_ = true;
    p.wait = std::move(wait);
}

void CoroutineRunner::suspendSimple(Routine::promise_type& p, WaitState::Kind kind, double until) {
    p.suspendFrame = frame;
    if (kind == WaitState::Kind::EndOfFrame) endOfFrameWaiting_ = true;
    p.wait.kind = kind;
    p.wait.until = until;
}

bool CoroutineRunner::due(const Entry& e, int64_t f, double gt, double rt) const {
    const Routine::promise_type& p = e.handle.promise();
    const WaitState& w = p.wait;
    if (f <= p.suspendFrame) return false;
    switch (w.kind) {
        case WaitState::Kind::NextFrame: return true;
        case WaitState::Kind::GameTime: return gt >= w.until;
        case WaitState::Kind::RealTime: return rt >= w.until;
        case WaitState::Kind::Condition: return !w.condition || w.condition();
        default: return false;
    }
}

void CoroutineRunner::resumeTimed(int64_t f, double gt, double rt) {
    frame = f;
    gameTime = gt;
    realTime = rt;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        const CoroutineHandle id = order_[i];
        Entry* e = &entries_[id.index];
        if (!e->used || e->generation != id.generation || e->stopped || e->running) continue;
        if (due(*e, f, gt, rt)) resumeNow(id, e, e->handle);
    }
    if (!released_) return;
    released_ = false;
    order_.erase(std::remove_if(order_.begin(), order_.end(), [this](CoroutineHandle h) { return !entry(h); }),
                 order_.end());
}

void CoroutineRunner::resumeEndOfFrame(int64_t f) {
    frame = f;
    // Most frames no sequence waits for the end of the frame.
    if (!endOfFrameWaiting_) return;
    endOfFrameWaiting_ = false;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        CoroutineHandle id = order_[i];
        Entry* e = entry(id);
        if (!e || e->stopped) continue;
        if (e->handle.promise().wait.kind != WaitState::Kind::EndOfFrame) continue;
        if (e->running) {
            endOfFrameWaiting_ = true;  // still waiting when this pass is over
            continue;
        }
        resume(id);
    }
}

void CoroutineRunner::clear() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.used && e.handle) e.handle.destroy();
        e = Entry{};
    }
    entries_.assign(1, Entry{});
    free_.clear();
    order_.clear();
    live_ = 0;
    released_ = false;
    endOfFrameWaiting_ = false;
}

}  // namespace bf
