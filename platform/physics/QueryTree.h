#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bf {

/// A flat bounding-box tree over the colliders, for the physics world's ray casts and overlap
/// tests: built once for a set of boxes, refitted when the boxes move, walked front to back.
///
/// A box with a coordinate that is not finite, or beyond kMaxCoordinate, is left out of the tree (no
/// query finds it) until it is back in range; excluded() lists those. No such value is ever used
/// to pick a bin or a node.
class QueryTree {
public:
    /// Largest coordinate a box may have and still be found by queries (far beyond any scene).
    static constexpr float kMaxCoordinate = 1e15f;

    /// One box of the tree and the id it stands for.
    struct Item {
        uint32_t id = 0;
        Vector3 min;
        Vector3 max;
    };

    /// Builds the tree over the items (any previous tree is dropped).
    void build(std::vector<Item> items);
    /// Number of items, those left out included.
    size_t size() const { return items_.size(); }
    /// The items (in the tree, then those left out); changing their boxes needs refit() afterwards.
    std::vector<Item>& items() { return items_; }
    /// Recomputes every node box from the item boxes; builds the tree again when an item's box
    /// went out of range or came back into it.
    void refit();
    /// Ids of the items left out of the tree because their boxes are out of range.
    std::vector<uint32_t> excluded() const;
    /// Whether any item is left out.
    bool hasExcluded() const { return inTree_ < items_.size(); }
    /// Whether a box can be in the tree (every coordinate finite and within kMaxCoordinate).
    static bool usable(const Item& item);
    /// Sum of the node box surface areas, a measure of how well the tree still fits.
    float cost() const;

    /// Calls leaf(id, limit) for the items whose box the ray (unit direction) enters before limit,
    /// nearest node first; leaf may lower limit to stop the walk early.
    template <class Leaf>
    void raycast(const Vector3& origin, const Vector3& dir, float& limit, Leaf&& leaf) const;
    /// Calls fn(id) for every item whose box overlaps the box [mn, mx].
    template <class Fn>
    void overlap(const Vector3& mn, const Vector3& mx, Fn&& fn) const;

private:
    struct Node {
        float mn[3];
        int32_t first;  // leaf: first item; inner: first child (the second follows it)
        float mx[3];
        int32_t count;  // leaf: item count; inner: 0
    };
    void fill(int32_t index, int32_t begin, int32_t end, int depth);

    std::vector<Node> nodes_;
    std::vector<Item> items_;
    // items_[0, inTree_) are in the tree; the rest are out of range.
    size_t inTree_ = 0;
};

template <class Leaf>
void QueryTree::raycast(const Vector3& origin, const Vector3& dir, float& limit, Leaf&& leaf) const {
    if (nodes_.empty()) return;
    float inv[3];
    for (int k = 0; k < 3; ++k) inv[k] = dir[k] == 0.0f ? 1e18f : 1.0f / dir[k];
#if defined(__SSE2__)
    // Slab test on four lanes; lane 3 is masked to 0, which also clamps the entry at the origin.
    const __m128 keepXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    const __m128 o4 = _mm_set_ps(0.0f, origin.z, origin.y, origin.x);
    const __m128 inv4 = _mm_set_ps(0.0f, inv[2], inv[1], inv[0]);
    auto enter = [&](const float* mn, const float* mx, float& tEnter) {
        __m128 a = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(mn), keepXyz), o4), inv4);
        __m128 b = _mm_mul_ps(_mm_sub_ps(_mm_and_ps(_mm_loadu_ps(mx), keepXyz), o4), inv4);
        __m128 lo = _mm_min_ps(a, b);
        __m128 hi = _mm_max_ps(a, b);
        hi = _mm_or_ps(_mm_and_ps(hi, keepXyz), _mm_andnot_ps(keepXyz, _mm_set1_ps(limit)));
        lo = _mm_max_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
        lo = _mm_max_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1)));
        hi = _mm_min_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
        hi = _mm_min_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1)));
        tEnter = _mm_cvtss_f32(lo);
        return tEnter <= _mm_cvtss_f32(hi);
    };
#else
    float o[3] = {origin.x, origin.y, origin.z};
    int neg[3];
    for (int k = 0; k < 3; ++k) neg[k] = inv[k] < 0.0f;
    auto enter = [&](const float* mn, const float* mx, float& tEnter) {
        float nx = ((neg[0] ? mx : mn)[0] - o[0]) * inv[0], fx = ((neg[0] ? mn : mx)[0] - o[0]) * inv[0];
        float ny = ((neg[1] ? mx : mn)[1] - o[1]) * inv[1], fy = ((neg[1] ? mn : mx)[1] - o[1]) * inv[1];
        float nz = ((neg[2] ? mx : mn)[2] - o[2]) * inv[2], fz = ((neg[2] ? mn : mx)[2] - o[2]) * inv[2];
        float t0 = std::max(std::max(nx, ny), std::max(nz, 0.0f));
        float t1 = std::min(std::min(fx, fy), std::min(fz, limit));
        tEnter = t0;
        return t0 <= t1;
    };
#endif
    struct Entry {
        int32_t node;
        float t;
    };
    Entry stack[64];
    int top = 0;
    float t;
    if (enter(nodes_[0].mn, nodes_[0].mx, t)) stack[top++] = {0, t};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > limit) continue;
        const Node& n = nodes_[e.node];
        if (n.count > 0) {
            for (int32_t i = n.first; i < n.first + n.count; ++i) {
                const Item& it = items_[i];
                float ti;
                const float imn[4] = {it.min.x, it.min.y, it.min.z, 0.0f}, imx[4] = {it.max.x, it.max.y, it.max.z, 0.0f};
                if (enter(imn, imx, ti)) leaf(it.id, limit);
            }
            continue;
        }
        const Node& a = nodes_[n.first];
        const Node& b = nodes_[n.first + 1];
        float ta, tb;
        bool ha = enter(a.mn, a.mx, ta), hb = enter(b.mn, b.mx, tb);
        if (ha && hb) {
            if (ta <= tb) {
                stack[top++] = {n.first + 1, tb};
                stack[top++] = {n.first, ta};
            } else {
                stack[top++] = {n.first, ta};
                stack[top++] = {n.first + 1, tb};
            }
        } else if (ha) {
            stack[top++] = {n.first, ta};
        } else if (hb) {
            stack[top++] = {n.first + 1, tb};
        }
    }
}

template <class Fn>
void QueryTree::overlap(const Vector3& mn, const Vector3& mx, Fn&& fn) const {
    if (nodes_.empty()) return;
    auto touches = [&](const float* a, const float* b) {
        return a[0] <= mx.x && b[0] >= mn.x && a[1] <= mx.y && b[1] >= mn.y && a[2] <= mx.z && b[2] >= mn.z;
    };
    int32_t stack[64];
    int top = 0;
    if (touches(nodes_[0].mn, nodes_[0].mx)) stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.count > 0) {
            for (int32_t i = n.first; i < n.first + n.count; ++i) {
                const Item& it = items_[i];
                if (it.min.x <= mx.x && it.max.x >= mn.x && it.min.y <= mx.y && it.max.y >= mn.y && it.min.z <= mx.z &&
                    it.max.z >= mn.z)
                    fn(it.id);
            }
            continue;
        }
        for (int32_t c = n.first; c < n.first + 2; ++c)
            if (touches(nodes_[c].mn, nodes_[c].mx)) stack[top++] = c;
    }
}

}  // namespace bf
