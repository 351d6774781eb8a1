#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace bf {

/// The pending results of one SDK stand-in, each due at a moment of real (unscaled) run time.
/// Results are only ever delivered from deliver(), never from the call that posted them, and a
/// result posted while results are being delivered waits for the next deliver().
class SdkQueue {
public:
    /// Queues a result due at that real time.
    void post(double due, std::function<void()> fn);
    /// Runs every result due by now that was posted before this call began, in order of due time,
    /// then of posting. Returns how many ran.
    int deliver(double now);
    /// Results not yet delivered.
    size_t pending() const { return items_.size(); }
    /// The earliest due time of a pending result, or a negative number when none is pending.
    double nextDue() const;
    /// Drops every pending result.
    void clear() { items_.clear(); }

private:
    struct Item {
        double due = 0.0;
        uint64_t seq = 0;
        std::function<void()> fn;
    };
    std::vector<Item> items_;
    uint64_t nextSeq_ = 1;
};

}  // namespace bf
