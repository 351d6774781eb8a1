#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

void Scheduler::schedule(ObjectId component, const OperationInfo* op, const std::string& name, double due,
                         float period, int64_t frame) {
    const uint64_t seq = nextSeq_++;
    if (!op) unknownNames_[seq] = name;
    added_.push_back(Added{Entry{due, component, op, seq, period, false}, frame});
}

const std::string& Scheduler::nameOf(const Entry& e) const {
    if (e.op) return e.op->name;
    static const std::string none;
    auto it = unknownNames_.find(e.seq);
    return it == unknownNames_.end() ? none : it->second;
}

void Scheduler::forget(const Entry& e) {
    if (!e.op) unknownNames_.erase(e.seq);
}

bool Scheduler::matches(const Entry& e, ObjectId component, const std::string& op) const {
    return !e.cancelled && e.component == component && (op.empty() || nameOf(e) == op);
}

void Scheduler::cancel(ObjectId component, const std::string& op) {
    for (size_t i = head_; i < entries_.size(); ++i)
        if (Entry& e = entries_[i]; matches(e, component, op)) {
            e.cancelled = true;
            ++cancelled_;
        }
    for (Added& a : added_)
        if (matches(a.entry, component, op)) a.entry.cancelled = true;
}

bool Scheduler::isScheduled(ObjectId component, const std::string& op) const {
    for (size_t i = head_; i < entries_.size(); ++i)
        if (matches(entries_[i], component, op)) return true;
    for (const Added& a : added_)
        if (matches(a.entry, component, op)) return true;
    return false;
}

size_t Scheduler::pending() const {
    size_t n = 0;
    for (size_t i = head_; i < entries_.size(); ++i) n += entries_[i].cancelled ? 0 : 1;
    for (const Added& a : added_) n += a.entry.cancelled ? 0 : 1;
    return n;
}

void Scheduler::clear() {
    entries_.clear();
    head_ = 0;
    added_.clear();
    unknownNames_.clear();
    cancelled_ = 0;
}

void Scheduler::mergeAdded(int64_t frame) {
    if (added_.empty()) return;
    // Calls scheduled in this frame (before its run) stay in added_ for the next one.
    ready_.clear();
    size_t stay = 0;
    for (Added& a : added_) {
        if (a.entry.cancelled) {
            forget(a.entry);
        } else if (a.frame < frame) {
            ready_.push_back(a.entry);
        } else {
            added_[stay++] = a;
        }
    }
    added_.resize(stay);
    if (ready_.empty()) return;
    // Sequence numbers are unique, so the order is total and a plain sort keeps scheduling order.
    std::sort(ready_.begin(), ready_.end(), Order{});
    // Only the waiting calls due after the first new one move.
    const auto from = std::upper_bound(entries_.begin() + static_cast<std::ptrdiff_t>(head_), entries_.end(),
                                       ready_.front(), Order{});
    if (from == entries_.end()) {
        entries_.insert(entries_.end(), ready_.begin(), ready_.end());
        return;
    }
    merged_.clear();
    std::merge(from, entries_.end(), ready_.begin(), ready_.end(), std::back_inserter(merged_), Order{});
    entries_.erase(from, entries_.end());
    entries_.insert(entries_.end(), merged_.begin(), merged_.end());
}

void Scheduler::dropCancelled() {
    auto gone = [this](const Entry& e) {
        if (!e.cancelled) return false;
        forget(e);
        return true;
    };
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
    cancelled_ = 0;
}

void Scheduler::reportUnknown(const Entry& e, const Component& c) {
    const std::string name = nameOf(e);
    forget(e);
    Log::once(&c, "invoke:" + name, LogLevel::Error,
              "Scheduled call of unknown operation \"" + name + "\" on " + c.typeName());
}

void Scheduler::runDue(int64_t frame, double gameTime) {
    mergeAdded(frame);
    // Cancelled calls are dropped when they come due; many far-off ones are swept out at once.
    if (cancelled_ > 64 && cancelled_ * 2 > entries_.size() - head_) dropCancelled();

    // The due calls are a run of the list from head_. entries_ does not change while calls run
    // (calls they schedule wait in added_ for a later frame; cancelling only marks), so the entry
    // visited stays in place. A repeating call's next due time lies past this frame's game time,
    // so each runs at most once per frame. The calls that repeat are packed at the front of the
    // run as it is read.
    Entry* const list = entries_.data();
    const size_t n = entries_.size();
    const size_t head = head_;
    size_t write = head;
    size_t i = head;
    bool sorted = true;  // the repeating calls are still in order (the usual case)
    for (; i < n; ++i) {
        Entry& e = list[i];
        if (e.due > gameTime) break;
        if (e.cancelled) {
            --cancelled_;
            forget(e);
            continue;
        }
        auto* c = static_cast<Component*>(Object::resolve(e.component));
        if (!c) {
            forget(e);
            continue;
        }
        if (!e.op) [[unlikely]] {
            reportUnknown(e, *c);
            continue;
        }
        const bool repeats = e.period > 0;
        if (repeats) {
            const double period = e.period;
            e.due += period;
            // A repeating call that fell far behind catches up without running twice in a frame.
            if (e.due <= gameTime) e.due = gameTime + period;
        } else {
            e.cancelled = true;  // a call that ran once is no longer scheduled, even while it runs
        }
        e.op->call(c);
        if (e.cancelled) {
            if (repeats) --cancelled_;  // cancelled while it ran
            continue;
        }
        if (write > head && sorted && Order{}(e, list[write - 1])) sorted = false;
        if (write != i) list[write] = e;
        ++write;
    }
    restoreOrder(write - head, i, sorted);
}

void Scheduler::restoreOrder(size_t kept, size_t visited, bool sorted) {
    // [head_, head_ + kept) holds the calls that ran and repeat, all due after this frame, and
    // [visited, end) the calls not due yet. The repeating ones move to the end of the visited run
    // and head_ to their start, so the calls that are over cost nothing to remove.
    const auto at = [this](size_t k) { return entries_.begin() + static_cast<std::ptrdiff_t>(k); };
    if (!sorted) std::sort(at(head_), at(head_ + kept), Order{});
    if (visited != head_ + kept) {
        std::move_backward(at(head_), at(head_ + kept), at(visited));
        head_ = visited - kept;
    }
    if (head_ > 64 && head_ * 2 > entries_.size()) {
        entries_.erase(entries_.begin(), at(head_));
        visited -= head_;
        head_ = 0;
    }
    // Mix in only the waiting calls due before the last repeating one, and only from the first
    // repeating one due after the first waiting call.
    if (kept == 0 || visited == entries_.size()) return;
    const auto first = at(head_);
    const auto mid = at(visited);
    if (!Order{}(*mid, *(mid - 1))) return;
    const auto from = std::upper_bound(first, mid, *mid, Order{});
    const auto to = std::upper_bound(mid, entries_.end(), *(mid - 1), Order{});
    merged_.clear();
    std::merge(from, mid, mid, to, std::back_inserter(merged_), Order{});
    std::copy(merged_.begin(), merged_.end(), from);
}

}  // namespace bf
