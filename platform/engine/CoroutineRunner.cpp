/*
 * Runs coroutines as game sequences, each parked on a wait until a pass finds that wait over. The
 * co_await hooks record the wait in the sequence's promise; resumeTimed() and resumeEndOfFrame()
 * test it and continue the frame through resumeNow(). entries_ turns a handle into a frame, while
 * order_ and slots_ run in parallel in start order, and a used entry holds its position there.
 * Releasing a sequence leaves an empty place in order_, which compact() closes only after a timed
 * pass, so positions stay put while that pass runs.
 */
#include "platform/engine/CoroutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Log.h"

namespace bf {

// Logging the error instead of letting it out ends only this sequence; resumeNow() then finds it
// done and wakes its waiters.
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
    // The address stays valid because the awaiter lives in the suspended frame; resumeNow() clears
    // it before the frame goes on.
    w.condition = &condition;
    suspendRoutine(h.promise(), w);
}

bool WaitForCoroutine::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    CoroutineRunner* r = h.promise().runner;
    // finish() wakes waiters once, so waiting on a sequence that is already over would never end.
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
    // The generation turns away handles to an entry since reused: after {3, 1} is released, entry
    // 3 carries generation 2.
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
    e.slot = static_cast<uint32_t>(order_.size());
    e.used = true;
    Routine::promise_type& p = h.promise();
    p.suspendFrame = frame;
    p.running = false;
    p.stopped = false;
    p.runner = this;
    CoroutineHandle id{index, e.generation};
    p.self = id;
    order_.push_back(h);
    slots_.push_back(Slot{id, owner, parent});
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
    // The child takes its parent's owner, so stopAllOwnedBy() finds it too.
    CoroutineHandle id = allocate(child, pe ? slots_[pe->slot].owner : ObjectId{}, parent.self);
    WaitState w{WaitState::Kind::Child};
    w.child = id;
    parent.wait = w;
    resume(id);
    // If the parent was stopped while its child ran, it must still suspend so the runner can free it.
    const Entry* after = entry(parent.self);
    if (after && after->handle.promise().stopped) return true;
    // finish() passes over the parent because it is still running. A child that ends before its
    // first wait gives false here, and the parent goes on without suspending.
    return isRunning(id);
}

// The one way a sequence runs (the runner is the only caller of resume on a routine's frame).
[[gnu::always_inline]] inline void CoroutineRunner::resumeNow(CoroutineHandle id, Routine::Handle h) {
    Routine::promise_type& p = h.promise();
    // Cleared before h.resume(), since the sequence records its next wait during that call.
    p.wait.kind = WaitState::Kind::None;
    p.wait.condition = nullptr;
    p.suspendFrame = frame;  // whatever it waits for next is not over in this frame
    p.running = true;
    h.resume();
    // A running sequence is never freed (stopping it waits for it to suspend), so h is still its frame.
    p.running = false;
    if (h.done()) [[unlikely]] {
        finish(id);
    } else if (p.stopped) [[unlikely]] {
        release(id);
    }
}

void CoroutineRunner::resume(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e) return;
    const Routine::promise_type& p = e->handle.promise();
    if (p.stopped || p.running) return;
    resumeNow(id, e->handle);
}

void CoroutineRunner::finish(CoroutineHandle id) {
    release(id);
    // Wake whoever waits on this sequence (its parent, or a WaitForCoroutine).
    for (size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i]) continue;
        const Routine::promise_type& p = order_[i].promise();
        if (p.running || p.stopped) continue;
        // Waiters go on at once, without the suspendFrame test of the timed pass. They may start
        // sequences, so the loop indexes the lists anew each turn.
        if (p.wait.kind == WaitState::Kind::Child && p.wait.child == id) resume(p.self);
    }
}

void CoroutineRunner::release(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e) return;
    released_ = true;
    Routine::Handle h = e->handle;
    order_[e->slot] = {};
    e->used = false;
    e->handle = {};
    // Generation 0 is skipped on overflow: 0xFFFFFFFF is followed by 1.
    if (++e->generation == 0) e->generation = 1;
    free_.push_back(id.index);
    --live_;
    // Destroyed last: destructors of the sequence's locals may call the runner, which by now no
    // longer knows this handle.
    if (h) h.destroy();
}

void CoroutineRunner::stop(CoroutineHandle id) {
    Entry* e = entry(id);
    if (!e) return;
    Routine::promise_type& p = e->handle.promise();
    if (p.stopped) return;
    // Marked before the children are stopped, so a call that comes back to this sequence returns
    // at once.
    p.stopped = true;
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] && slots_[i].parent == id) stop(slots_[i].id);
    // Looked up again because stopping children runs destructors that may release entries or grow
    // the list. A running sequence is only marked; resumeNow() releases it once it suspends.
    e = entry(id);
    if (e && !e->handle.promise().running) release(id);
}

void CoroutineRunner::stopAllOwnedBy(ObjectId owner) {
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] && slots_[i].owner == owner) stop(slots_[i].id);
}

bool CoroutineRunner::isRunning(CoroutineHandle h) const {
    const Entry* e = entry(h);
    return e && !e->handle.promise().stopped;
}

void CoroutineRunner::suspend(Routine::promise_type& p, WaitState wait) {
    if (wait.kind == WaitState::Kind::EndOfFrame) endOfFrameWaiting_ = true;
    p.wait = wait;
}

void CoroutineRunner::suspendSimple(Routine::promise_type& p, WaitState::Kind kind, double until) {
    if (kind == WaitState::Kind::EndOfFrame) endOfFrameWaiting_ = true;
    p.wait.kind = kind;
    p.wait.until = until;
}

void CoroutineRunner::compact() {
    released_ = false;
    size_t write = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (!order_[i]) continue;
        if (write != i) {
            order_[write] = order_[i];
            slots_[write] = slots_[i];
            // With A, an empty place and C, C moves from position 2 to 1, and its entry must
            // follow.
            entries_[slots_[write].id.index].slot = static_cast<uint32_t>(write);
        }
        ++write;
    }
    order_.resize(write);
    slots_.resize(write);
}

void CoroutineRunner::resumeTimed(int64_t f, double gt, double rt) {
    // Stored before anything runs, because waits begun in this pass count from these values: 0.5 s
    // asked for at 10.0 ends on the first pass at 10.5 or later.
    frame = f;
    gameTime = gt;
    realTime = rt;
    // Sequences started during the pass wait for the next one.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        const Routine::Handle h = order_[i];
        if (!h) continue;
        const Routine::promise_type& p = h.promise();
        // A wait begun in frame 7 is first looked at in frame 8, even one of zero seconds.
        if (p.running || p.stopped || f <= p.suspendFrame) continue;
        switch (p.wait.kind) {
            case WaitState::Kind::NextFrame: break;
            case WaitState::Kind::GameTime:
                if (gt < p.wait.until) continue;
                break;
            case WaitState::Kind::RealTime:
                if (rt < p.wait.until) continue;
                break;
            case WaitState::Kind::Condition:
                if (p.wait.condition) {
                    if (!(*p.wait.condition)()) continue;
                    // The condition may have stopped its own sequence.
                    if (!order_[i] || p.stopped) continue;
                }
                break;
            // Child waits end in finish() and end-of-frame waits in resumeEndOfFrame().
            default: continue;
        }
        resumeNow(p.self, h);
    }
    if (released_) compact();
}

void CoroutineRunner::resumeEndOfFrame(int64_t f) {
    frame = f;
    // Most frames no sequence waits for the end of the frame.
    if (!endOfFrameWaiting_) return;
    // Lowered before the pass so that a sequence waiting for the end of the frame again can raise
    // it for the next one.
    endOfFrameWaiting_ = false;
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        const Routine::Handle h = order_[i];
        if (!h) continue;
        const Routine::promise_type& p = h.promise();
        // suspendFrame is not tested, so a wait begun earlier in this frame ends in it.
        if (p.stopped || p.wait.kind != WaitState::Kind::EndOfFrame) continue;
        if (p.running) {
            endOfFrameWaiting_ = true;  // still waiting when this pass is over
            continue;
        }
        resumeNow(p.self, h);
    }
}

void CoroutineRunner::clear() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.used && e.handle) e.handle.destroy();
        e = Entry{};
    }
    // One unused entry stays at index 0, so the next sequence gets index 1.
    entries_.assign(1, Entry{});
    free_.clear();
    order_.clear();
    slots_.clear();
    live_ = 0;
    released_ = false;
    endOfFrameWaiting_ = false;
}

}  // namespace bf
