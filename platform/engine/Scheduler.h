#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ObjectId.h"

namespace bf {

/// Calls of components' registered operations by name, once or repeating, in game time.
class Scheduler {
public:
    /// Schedules op on a component; period <= 0 means once.
    void schedule(ObjectId component, const std::string& op, double due, double period, int64_t frame);
    /// Cancels every pending call of op on the component (all ops when op is empty).
    void cancel(ObjectId component, const std::string& op);
    bool isScheduled(ObjectId component, const std::string& op) const;
    /// Runs every call that is due, in order of due time and then of scheduling.
    void runDue(int64_t frame, double gameTime);
    size_t pending() const;
    void clear() { entries_.clear(); }

private:
    struct Entry {
        ObjectId component;
        std::string op;
        double due = 0;
        double period = 0;
        uint64_t seq = 0;
        int64_t frameScheduled = 0;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 1;
};

}  // namespace bf
