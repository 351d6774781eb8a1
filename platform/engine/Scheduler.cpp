#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeInfo.h"

namespace bf {

void Scheduler::schedule(ObjectId component, const OperationInfo* op, const std::string& name, double due,
                         double period, int64_t frame) {
    const uint64_t seq = nextSeq_++;
    if (!op) unknownNames_[seq] = name;
    added_.push_back(Entry{component, op, due, period, seq, frame, false});
}

const std::string& Scheduler::nameOf(const Entry& e) const {
    if (e.op) return e.op->name;
    static const std::string none;
    auto it = unknownNames_.find(e.seq);
    return it == unknownNames_.end() ? none : it->second;
}

bool Scheduler::matches(const Entry& e, ObjectId component, const std::string& op) const {
    return !e.cancelled && e.component == component && (op.empty() || nameOf(e) == op);
}

void Scheduler::cancel(ObjectId component, const std::string& op) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (matches(e, component, op)) {
                e.cancelled = true;
                ++cancelled_;
            }
}

bool Scheduler::isScheduled(ObjectId component, const std::string& op) const {
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list)
            if (matches(e, component, op)) return true;
    return false;
}

size_t Scheduler::pending() const {
    size_t n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list) n += e.cancelled ? 0 : 1;
    return n;
}

void Scheduler::clear() {
    entries_.clear();
    added_.clear();
    unknownNames_.clear();
    cancelled_ = 0;
}

void Scheduler::mergePending() {
    if (added_.empty()) return;
    std::stable_sort(added_.begin(), added_.end(), Order{});
    merged_.clear();
    merged_.reserve(entries_.size() + added_.size());
    std::merge(entries_.begin(), entries_.end(), added_.begin(), added_.end(), std::back_inserter(merged_), Order{});
    entries_.swap(merged_);
    added_.clear();
}

void Scheduler::dropCancelled() {
    auto gone = [this](const Entry& e) {
        if (!e.cancelled) return false;
        if (!e.op) unknownNames_.erase(e.seq);
        return true;
    };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), gone), entries_.end());
    cancelled_ = 0;
    for (const Entry& e : added_) cancelled_ += e.cancelled ? 1 : 0;
}

void Scheduler::runDue(int64_t frame, double gameTime) {
    mergePending();
    // Cancelled calls are dropped when they come due; many far-off ones are swept out at once.
    if (cancelled_ > 64 && cancelled_ * 2 > entries_.size()) dropCancelled();

    // The due calls are a prefix of the list. Calls scheduled while these run wait in added_ for a
    // later frame, a call never runs in the frame that scheduled it, and a repeating call's next
    // due time lies past this frame's game time, so each runs at most once per frame.
    // Calls that stay (deferred or repeating) are packed at the front of the list as it is read.
    size_t write = 0;
    size_t i = 0;
    bool deferred = false;
    bool sorted = true;  // the repeated calls are still in order (the usual case)
    for (; i < entries_.size() && entries_[i].due <= gameTime; ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) {
            --cancelled_;
            if (!e.op) unknownNames_.erase(e.seq);
            continue;
        }
        if (e.frameScheduled >= frame) {
            if (write != i) entries_[write] = e;
            ++write;
            deferred = true;
            continue;
        }
        auto* c = static_cast<Component*>(Object::resolve(e.component));
        if (!c) continue;
        if (!e.op) {
            const std::string name = nameOf(e);
            unknownNames_.erase(e.seq);
            Log::once(c, "invoke:" + name, LogLevel::Error,
                      "Scheduled call of unknown operation \"" + name + "\" on " + c->typeName());
            continue;
        }
        if (e.period > 0) {
            e.due += e.period;
            // A repeating call that fell far behind catches up without running twice in a frame.
            if (e.due <= gameTime) e.due = gameTime + e.period;
        } else {
            e.cancelled = true;  // a call that ran once is no longer scheduled, even while it runs
        }
        e.op->call(c);
        // entries_ does not change while calls run (new calls wait in added_), so e is still this call.
        if (e.cancelled) continue;
        if (write > 0 && sorted && Order{}(e, entries_[write - 1])) sorted = false;
        if (write != i) entries_[write] = e;
        ++write;
    }
    // Back in order: the deferred due calls first (due by now), then the repeated ones merged
    // with the calls not yet due (all due after this frame).
    const auto first = entries_.begin();
    const auto packed = first + static_cast<std::ptrdiff_t>(write);
    if (!sorted || deferred) std::sort(first, packed, Order{});
    entries_.erase(packed, first + static_cast<std::ptrdiff_t>(i));
    const auto mid = entries_.begin() + static_cast<std::ptrdiff_t>(write);
    if (mid != entries_.begin() && mid != entries_.end() && Order{}(*mid, *(mid - 1)))
        std::inplace_merge(entries_.begin(), mid, entries_.end(), Order{});
}

}  // namespace bf
