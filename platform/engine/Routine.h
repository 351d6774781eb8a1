#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace bf {

/// Identifies a running timed sequence; stopping a finished one is harmless.
struct CoroutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

class CoroutineRunner;

/// What a suspended sequence waits for.
struct WaitState {
    enum class Kind : uint8_t { None, NextFrame, GameTime, RealTime, EndOfFrame, Condition, Child };
    Kind kind = Kind::None;
    double until = 0.0;
    /// The condition of a WaitUntil; it lives in the awaiting sequence's frame as long as the wait.
    const std::function<bool()>* condition = nullptr;
    CoroutineHandle child;
};

/// A timed sequence: a C++20 coroutine owned by a component and run by the engine.
class Routine {
public:
    struct promise_type {
        // What the runner reads for every sequence every frame comes first, near the frame's start.
        /// The frame in which the sequence last ran, set by the runner as it starts or resumes it
        /// (a wait is never over in the frame it began).
        int64_t suspendFrame = 0;
        /// Resumed and not suspended again yet.
        bool running = false;
        /// Stopped; it ends as soon as it is not running.
        bool stopped = false;
        WaitState wait;
        CoroutineHandle self;
        /// The runner that owns the sequence (set when it starts): where its waits are recorded.
        CoroutineRunner* runner = nullptr;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    /// Gives up ownership of the coroutine frame (the engine takes it).
    Handle release() { return std::exchange(h_, {}); }
    bool empty() const { return !h_; }

    // Awaiting a routine runs it as a nested sequence and waits for it to finish.
    bool await_ready() const noexcept { return !h_; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Suspends the current sequence with the given wait; the runner decides when it resumes.
void suspendRoutine(Routine::promise_type& p, WaitState wait);

/// Wait until the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        // The most common wait, recorded here without a call into the runner.
        h.promise().wait.kind = WaitState::Kind::NextFrame;
    }
    void await_resume() const noexcept {}
};

/// Wait a number of seconds of game (scaled) time.
struct WaitForSeconds {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait a number of seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait until the end of the current frame, after drawing.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait until a condition holds (checked once per frame, from the next frame on).
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/// Wait until an already started sequence has finished.
struct WaitForCoroutine {
    CoroutineHandle handle;
    explicit WaitForCoroutine(CoroutineHandle h) : handle(h) {}
    bool await_ready() const noexcept { return false; }
    /// Goes on at once (false) when the awaited sequence has already finished.
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

}  // namespace bf
