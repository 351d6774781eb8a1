#include "platform/sdk/SdkQueue.h"

#include <algorithm>
#include <utility>

namespace bf {

namespace {
// Real time is a sum of frame times; a result due "now" must not miss its frame by rounding.
constexpr double kDueSlack = 1e-9;
}  // namespace

void SdkQueue::post(double due, std::function<void()> fn) { items_.push_back({due, nextSeq_++, std::move(fn)}); }

int SdkQueue::deliver(double now) {
    const uint64_t limit = nextSeq_;
    std::vector<Item> due;
    for (size_t i = 0; i < items_.size();) {
        if (items_[i].seq < limit && items_[i].due <= now + kDueSlack) {
            due.push_back(std::move(items_[i]));
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Item& a, const Item& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& item : due)
        if (item.fn) item.fn();
    return static_cast<int>(due.size());
}

double SdkQueue::nextDue() const {
    double best = -1.0;
    for (const auto& i : items_)
        if (best < 0 || i.due < best) best = i.due;
    return best;
}

}  // namespace bf
