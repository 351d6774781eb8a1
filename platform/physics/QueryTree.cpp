/*
 * Sorts item boxes into a binary tree kept in one flat node array, so that the ray and box walks
 * can skip whole groups. build() moves out-of-range boxes behind the usable ones, then fill()
 * recursively reorders the usable range until every leaf owns a contiguous run of items_. Leaves
 * store positions, so reordering items_ without a new build breaks them. refit() updates the
 * bounds from the bottom up but keeps the splits, and cost() measures how loose the bounds have
 * become.
 */
#include "platform/physics/QueryTree.h"

#include <limits>

namespace bf {

namespace {
float centre(const QueryTree::Item& it, int axis) { return it.min[axis] * 0.5f + it.max[axis] * 0.5f; }
// From this depth on, ranges are halved by count. An int32_t range reaches two items within 30
// halvings, so leaves lie no deeper than 24 + 30 = 54. A walk pops one node and pushes at most
// two, so its 64-entry stack holds at most 55.
constexpr int kSahDepth = 24;

bool inRange(float v) { return v >= -QueryTree::kMaxCoordinate && v <= QueryTree::kMaxCoordinate; }  // NaN: false
}  // namespace

bool QueryTree::usable(const Item& it) {
    return inRange(it.min.x) && inRange(it.min.y) && inRange(it.min.z) && inRange(it.max.x) && inRange(it.max.y) &&
           inRange(it.max.z);
}

std::vector<uint32_t> QueryTree::excluded() const {
    std::vector<uint32_t> out;
    for (size_t i = inTree_; i < items_.size(); ++i) out.push_back(items_[i].id);
    return out;
}

void QueryTree::build(std::vector<Item> items) {
    items_ = std::move(items);
    // Boxes out of range go to the back, outside the tree, in their order.
    auto firstOut = std::stable_partition(items_.begin(), items_.end(), [](const Item& it) { return usable(it); });
    inTree_ = static_cast<size_t>(firstOut - items_.begin());
    nodes_.clear();
    if (inTree_ == 0) return;
    // Both sides of a split are non-empty, so n items give at most 2n - 1 nodes: 5 items need no
    // more than 9.
    nodes_.reserve(inTree_ * 2);
    nodes_.push_back({});
    fill(0, 0, static_cast<int32_t>(inTree_), 0);
}

void QueryTree::fill(int32_t index, int32_t begin, int32_t end, int depth) {
    Vector3 mn = items_[begin].min, mx = items_[begin].max;
    Vector3 cmn{centre(items_[begin], 0), centre(items_[begin], 1), centre(items_[begin], 2)}, cmx = cmn;
    for (int32_t i = begin + 1; i < end; ++i) {
        mn = Vector3::min(mn, items_[i].min);
        mx = Vector3::max(mx, items_[i].max);
        Vector3 c{centre(items_[i], 0), centre(items_[i], 1), centre(items_[i], 2)};
        cmn = Vector3::min(cmn, c);
        cmx = Vector3::max(cmx, c);
    }
    Node& node = nodes_[index];
    for (int k = 0; k < 3; ++k) {
        node.mn[k] = mn[k];
        node.mx[k] = mx[k];
    }
    if (end - begin <= 2) {
        node.first = begin;
        node.count = end - begin;
        return;
    }
    // Split where the surface-area cost over a few bins along each axis is lowest; the median
    // of the widest axis when the centres do not spread.
    Vector3 ext = cmx - cmn;
    constexpr int kBins = 12;
    auto area = [](const Vector3& a, const Vector3& b) {
        // This is half the surface area; the constant factor does not change which cut is
        // cheapest.
        Vector3 d = b - a;
        return d.x * d.y + d.y * d.z + d.z * d.x;
    };
    float bestCost = std::numeric_limits<float>::infinity();
    int bestAxis = -1, bestBin = 0;
    // Deep down only median splits, so that the depth stays within the walks' fixed stacks.
    // Centres lie in [cmn, cmx], all within kMaxCoordinate, so a bin is always in [0, kBins).
    auto binOf = [&](const Item& item, int axis, float lo, float scale) {
        // With centres spread over 6 units the scale is 2: an offset of 5 lands in bin 10, while
        // the topmost centre gives 12 and is clamped to bin 11.
        const float f = (centre(item, axis) - lo) * scale;
        return f > 0.0f ? std::min(kBins - 1, static_cast<int>(f)) : 0;
    };
    for (int axis = 0; axis < 3 && depth < kSahDepth; ++axis) {
        if (!(ext[axis] > 0.0f)) continue;
        int count[kBins] = {};
        Vector3 bmn[kBins], bmx[kBins];
        float scale = kBins / ext[axis];
        for (int32_t i = begin; i < end; ++i) {
            int bin = binOf(items_[i], axis, cmn[axis], scale);
            if (count[bin]++ == 0) {
                bmn[bin] = items_[i].min;
                bmx[bin] = items_[i].max;
            } else {
                bmn[bin] = Vector3::min(bmn[bin], items_[i].min);
                bmx[bin] = Vector3::max(bmx[bin], items_[i].max);
            }
        }
        // Sweep from the right, then from the left.
        float rightArea[kBins];
        int rightCount[kBins];
        Vector3 rmn, rmx;
        int rc = 0;
        // rightArea[b] covers bins b to 11. Entry 0 stays unset because a cut after bin b reads
        // entry b + 1.
        for (int b = kBins - 1; b > 0; --b) {
            if (count[b]) {
                rmn = rc ? Vector3::min(rmn, bmn[b]) : bmn[b];
                rmx = rc ? Vector3::max(rmx, bmx[b]) : bmx[b];
                rc += count[b];
            }
            rightArea[b] = rc ? area(rmn, rmx) : 0.0f;
            rightCount[b] = rc;
        }
        Vector3 lmn, lmx;
        int lc = 0;
        for (int b = 0; b < kBins - 1; ++b) {
            if (count[b]) {
                lmn = lc ? Vector3::min(lmn, bmn[b]) : bmn[b];
                lmx = lc ? Vector3::max(lmx, bmx[b]) : bmx[b];
                lc += count[b];
            }
            // A cut with nothing on one side would not divide the range.
            if (lc == 0 || rightCount[b + 1] == 0) continue;
            // Three items in a box of area 4 and one in a box of area 10 cost 12 + 10 = 22.
            float cost = area(lmn, lmx) * lc + rightArea[b + 1] * rightCount[b + 1];
            if (cost < bestCost) {
                bestCost = cost;
                bestAxis = axis;
                bestBin = b;
            }
        }
    }
    int32_t mid;
    if (bestAxis >= 0) {
        // Scale and origin must equal those used for counting, or items would fall on the other
        // side of the chosen cut.
        float scale = kBins / ext[bestAxis];
        float cutMin = cmn[bestAxis];
        auto it = std::stable_partition(items_.begin() + begin, items_.begin() + end, [&](const Item& item) {
            return binOf(item, bestAxis, cutMin, scale) <= bestBin;
        });
        mid = static_cast<int32_t>(it - items_.begin());
    } else {
        mid = begin;
    }
    if (mid <= begin || mid >= end) {
        int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
        // Items 10 to 14 split at 12, into two and three. Equal centres are ordered by id, so the
        // halves do not depend on the incoming order while ids differ.
        mid = begin + (end - begin) / 2;
        std::nth_element(items_.begin() + begin, items_.begin() + mid, items_.begin() + end,
                         [axis](const Item& a, const Item& b) {
                             float ca = centre(a, axis), cb = centre(b, axis);
                             return ca < cb || (ca == cb && a.id < b.id);
                         });
    }
    // The two children are adjacent, so one index finds both. They are appended after their
    // parent, which the backward pass in refit() depends on.
    int32_t child = static_cast<int32_t>(nodes_.size());
    nodes_.push_back({});
    nodes_.push_back({});
    nodes_[index].first = child;
    nodes_[index].count = 0;
    fill(child, begin, mid, depth + 1);
    fill(child + 1, mid, end, depth + 1);
}

void QueryTree::refit() {
    // An item that went out of range, or came back, changes which items the tree holds.
    for (size_t i = 0; i < items_.size(); ++i) {
        // Position tells whether the item was usable at the last build; a mismatch in either
        // direction forces a rebuild.
        if (usable(items_[i]) != (i < inTree_)) {
            build(std::move(items_));
            return;
        }
    }
    // Children always come after their parent, so a backward pass sees them first.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        Vector3 mn, mx;
        if (n.count > 0) {
            mn = items_[n.first].min;
            mx = items_[n.first].max;
            for (int32_t j = n.first + 1; j < n.first + n.count; ++j) {
                mn = Vector3::min(mn, items_[j].min);
                mx = Vector3::max(mx, items_[j].max);
            }
        } else {
            const Node& a = nodes_[n.first];
            const Node& b = nodes_[n.first + 1];
            for (int k = 0; k < 3; ++k) {
                mn[k] = std::min(a.mn[k], b.mn[k]);
                mx[k] = std::max(a.mx[k], b.mx[k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            n.mn[k] = mn[k];
            n.mx[k] = mx[k];
        }
    }
}

float QueryTree::cost() const {
    // A box of 1 by 2 by 3 adds 2 + 6 + 3 = 11, half its surface. An empty tree costs 0.
    float sum = 0.0f;
    for (const Node& n : nodes_) {
        float x = n.mx[0] - n.mn[0], y = n.mx[1] - n.mn[1], z = n.mx[2] - n.mn[2];
        sum += x * y + y * z + z * x;
    }
    return sum;
}

}  // namespace bf
