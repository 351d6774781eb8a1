#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

struct OperationInfo;

/// Calls of components' registered operations by name, once or repeating, in game time.
/// The name is looked up once, when the call is scheduled; the calls wait in order of due time
/// and then of scheduling, so a frame only visits the calls that are due.
class Scheduler {
public:
    /// Schedules an operation on a component; period <= 0 means once. op is the component's
    /// operation of that name, or nullptr when it has none (the call then fails with an error
    /// when it comes due).
    void schedule(ObjectId component, const OperationInfo* op, const std::string& name, double due, double period,
                  int64_t frame);
    /// Cancels every pending call of op on the component (all ops when op is empty).
    void cancel(ObjectId component, const std::string& op);
    bool isScheduled(ObjectId component, const std::string& op) const;
    /// Runs every call that is due, in order of due time and then of scheduling.
    void runDue(int64_t frame, double gameTime);
    size_t pending() const;
    void clear();

private:
    struct Entry {
        ObjectId component;
        const OperationInfo* op = nullptr;
        double due = 0;
        double period = 0;
        uint64_t seq = 0;
        int64_t frameScheduled = 0;
        bool cancelled = false;
    };
    /// Due time, then scheduling.
    struct Order {
        bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due < b.due : a.seq < b.seq; }
    };
    bool matches(const Entry& e, ObjectId component, const std::string& op) const;
    const std::string& nameOf(const Entry& e) const;
    void mergePending();
    void dropCancelled();

    std::vector<Entry> entries_;      // in order of (due, seq)
    std::vector<Entry> added_;        // scheduled since the last run, in scheduling order
    std::vector<Entry> merged_;       // working list of mergePending, kept for its memory
    std::unordered_map<uint64_t, std::string> unknownNames_;  // names of calls of unknown operations, by seq
    size_t cancelled_ = 0;
    uint64_t nextSeq_ = 1;
};

}  // namespace bf
