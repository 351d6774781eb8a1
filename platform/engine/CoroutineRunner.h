#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/ObjectId.h"
#include "platform/engine/Routine.h"

namespace bf {

/// Runs the timed sequences of every component at the frame's two resume points. The engine owns
/// one; each sequence it starts knows it (its promise's runner), so the awaitables record their
/// waits there without a global.
class CoroutineRunner {
public:
    CoroutineRunner();
    ~CoroutineRunner();
    CoroutineRunner(const CoroutineRunner&) = delete;
    CoroutineRunner& operator=(const CoroutineRunner&) = delete;

    /// Takes ownership of a routine and runs it to its first wait.
    CoroutineHandle start(Routine routine, ObjectId owner);
    /// Starts a nested routine on behalf of a running parent; true when it is still running.
    bool startNested(Routine::Handle child, Routine::promise_type& parent);
    /// Stops a sequence and the ones nested in it.
    void stop(CoroutineHandle h);
    /// Stops every sequence owned by a component.
    void stopAllOwnedBy(ObjectId owner);
    /// Whether the sequence is still running.
    bool isRunning(CoroutineHandle h) const;

    /// Resumes sequences waiting for a frame, a time or a condition (frame step 6).
    void resumeTimed(int64_t frame, double gameTime, double realTime);
    /// Resumes sequences waiting for the end of the frame (frame step 9).
    void resumeEndOfFrame(int64_t frame);

    /// Records a wait for the sequence that is suspending now.
    void suspend(Routine::promise_type& p, WaitState wait);
    /// The same for a wait of a kind without a condition or a nested sequence (a frame, a time).
    void suspendSimple(Routine::promise_type& p, WaitState::Kind kind, double until);
    /// Number of sequences alive.
    size_t count() const { return live_; }
    /// Destroys every sequence (engine shutdown).
    void clear();

    /// Clock values the awaitables read when they compute their deadlines.
    int64_t frame = 0;
    double gameTime = 0.0;
    double realTime = 0.0;

private:
    /// A sequence by handle index.
    struct Entry {
        Routine::Handle handle;
        uint32_t generation = 1;
        uint32_t slot = 0;  // its place in order_
        bool used = false;
    };
    /// What scans by owner or parent read of a sequence, beside its place in start order.
    struct Slot {
        CoroutineHandle id;
        ObjectId owner;
        CoroutineHandle parent;
    };
    Entry* entry(CoroutineHandle h);
    const Entry* entry(CoroutineHandle h) const;
    CoroutineHandle allocate(Routine::Handle h, ObjectId owner, CoroutineHandle parent);
    void resume(CoroutineHandle h);
    void resumeNow(CoroutineHandle h, Routine::Handle routine);
    void finish(CoroutineHandle h);
    void release(CoroutineHandle h);
    void compact();

    std::vector<Entry> entries_{Entry{}};
    std::vector<uint32_t> free_;
    // The sequences in start order, compacted as they end: a frame's pass reads only order_
    // (empty once a sequence has ended) and each sequence's own promise.
    std::vector<Routine::Handle> order_;
    std::vector<Slot> slots_;  // beside order_
    size_t live_ = 0;
    bool released_ = false;  // a sequence ended since order_ was last compacted
    bool endOfFrameWaiting_ = false;  // a sequence may be waiting for the end of the frame
};

}  // namespace bf
