#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace bf {

void Scheduler::schedule(ObjectId component, const std::string& op, double due, double period, int64_t frame) {
    entries_.push_back(Entry{component, op, due, period, nextSeq_++, frame, false});
}

void Scheduler::cancel(ObjectId component, const std::string& op) {
    for (auto& e : entries_)
        if (e.component == component && (op.empty() || e.op == op)) e.cancelled = true;
}

bool Scheduler::isScheduled(ObjectId component, const std::string& op) const {
    for (const auto& e : entries_)
        if (!e.cancelled && e.component == component && (op.empty() || e.op == op)) return true;
    return false;
}

size_t Scheduler::pending() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e.cancelled ? 0 : 1;
    return n;
}

void Scheduler::runDue(int64_t frame, double gameTime) {
    // Drop calls whose component is gone, and cancelled ones.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.cancelled || !Object::resolve(e.component); }),
                   entries_.end());
    // Every call that may run now, in order of due time and then of scheduling. A call never runs
    // in the frame that scheduled it, so calls added while these run wait for a later frame, and a
    // repeating call runs at most once per frame.
    std::vector<size_t> due;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.cancelled && e.due <= gameTime && e.frameScheduled < frame) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t index : due) {
        Entry& chosen = entries_[index];
        if (chosen.cancelled) continue;
        ObjectId compId = chosen.component;
        std::string op = chosen.op;
        if (chosen.period > 0) {
            chosen.due += chosen.period;
            // A repeating call that fell far behind catches up without running twice in a frame.
            if (chosen.due <= gameTime) chosen.due = gameTime + chosen.period;
        } else {
            chosen.cancelled = true;
        }
        auto* c = static_cast<Component*>(Object::resolve(compId));
        if (!c) continue;
        if (!c->callOperation(op)) {
            Log::once(c, "invoke:" + op, LogLevel::Error,
                      "Scheduled call of unknown operation \"" + op + "\" on " + c->typeName());
            entries_[index].cancelled = true;
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                   entries_.end());
}

}  // namespace bf
