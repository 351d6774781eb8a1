#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

class Component;
struct OperationInfo;

/// Calls of components' registered operations by name, once or repeating, in game time.
/// The name is looked up once, when the call is scheduled; the calls wait in order of due time
/// and then of scheduling, so a frame only visits the calls that are due, and a call never runs
/// in the frame that scheduled it.
class Scheduler {
public:
    /// Schedules an operation on a component; period <= 0 means once. op is the component's
    /// operation of that name, or nullptr when it has none (the call then fails with an error
    /// when it comes due).
    void schedule(ObjectId component, const OperationInfo* op, const std::string& name, double due, float period,
                  int64_t frame);
    /// Cancels every pending call of op on the component (all ops when op is empty).
    void cancel(ObjectId component, const std::string& op);
    bool isScheduled(ObjectId component, const std::string& op) const;
    /// Runs every call that is due and was scheduled before this frame, in order of due time and
    /// then of scheduling; a destroyed component's calls are dropped.
    void runDue(int64_t frame, double gameTime);
    size_t pending() const;
    void clear();

private:
    /// 40 bytes, so that a frame's run reads little memory per call.
    struct Entry {
        double due = 0;
        ObjectId component;
        const OperationInfo* op = nullptr;
        uint64_t seq = 0;
        float period = 0;  // the game gives periods in seconds as floats
        bool cancelled = false;
    };
    static_assert(sizeof(Entry) == 40);
    /// A call scheduled since the last run, with the frame that scheduled it.
    struct Added {
        Entry entry;
        int64_t frame = 0;
    };
    /// Due time, then scheduling.
    struct Order {
        bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    };
    bool matches(const Entry& e, ObjectId component, const std::string& op) const;
    const std::string& nameOf(const Entry& e) const;
    void forget(const Entry& e);
    void mergeAdded(int64_t frame);
    void dropCancelled();
    void reportUnknown(const Entry& e, const Component& c);
    void restoreOrder(size_t kept, size_t visited, bool sorted);

    /// Calls waiting for their frame, in order of (due, seq), from head_ on; the slots before
    /// head_ held calls that are over and are reused when the list is compacted.
    std::vector<Entry> entries_;
    size_t head_ = 0;
    std::vector<Added> added_;   // scheduled since the last run, in scheduling order
    std::vector<Entry> ready_;   // working lists, kept for their memory
    std::vector<Entry> merged_;
    std::unordered_map<uint64_t, std::string> unknownNames_;  // names of calls of unknown operations, by seq
    size_t cancelled_ = 0;  // cancelled calls still in entries_
    uint64_t nextSeq_ = 1;
};

}  // namespace bf
