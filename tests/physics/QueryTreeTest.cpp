// The query tree against a brute-force check over scattered and then moved boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/QueryTree.h"

namespace bf {
namespace {

struct Rng {
    uint64_t s = 12345;
    float next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xFFFFFF) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

QueryTree::Item randomItem(Rng& r, uint32_t id) {
    Vector3 c{r.range(-20, 20), r.range(-5, 5), r.range(-20, 20)};
    Vector3 h{r.range(0.1f, 2), r.range(0.1f, 2), r.range(0.1f, 2)};
    return {id, c - h, c + h};
}

// Entry distance of a ray into a box, or -1 when it misses within limit.
float slab(const Vector3& o, const Vector3& d, const QueryTree::Item& it, float limit) {
    float t0 = 0.0f, t1 = limit;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0f) {
            if (o[k] < it.min[k] || o[k] > it.max[k]) return -1.0f;
            continue;
        }
        float a = (it.min[k] - o[k]) / d[k], b = (it.max[k] - o[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 <= t1 ? t0 : -1.0f;
}

void checkAgainstBruteForce(QueryTree& tree, Rng& r) {
    const std::vector<QueryTree::Item> items = tree.items();
    for (int q = 0; q < 200; ++q) {
        // Every box the ray enters is visited (no early stop here)...
        Vector3 o{r.range(-25, 25), r.range(-6, 6), r.range(-25, 25)};
        Vector3 d = Vector3{r.range(-1, 1), q % 5 == 0 ? 0.0f : r.range(-1, 1), r.range(-1, 1)}.normalized();
        float limit = r.range(5, 40);
        std::vector<uint32_t> got, want;
        tree.raycast(o, d, limit, [&](uint32_t id, float&) { got.push_back(id); });
        for (const auto& it : items)
            if (slab(o, d, it, limit) >= 0.0f) want.push_back(it.id);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);

        // ...and the nearest one is found when the walk is cut short at each hit.
        float nearest = limit, cut = limit;
        for (const auto& it : items) {
            float t = slab(o, d, it, limit);
            if (t >= 0.0f) nearest = std::min(nearest, t);
        }
        float best = limit;
        tree.raycast(o, d, cut, [&](uint32_t id, float& lim) {
            float t = slab(o, d, items[std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id == id; }) - items.begin()], lim);
            if (t >= 0.0f && t < best) best = lim = t;
        });
        EXPECT_FLOAT_EQ(best, nearest);

        Vector3 c{r.range(-20, 20), r.range(-5, 5), r.range(-20, 20)}, h{r.range(0, 4), r.range(0, 4), r.range(0, 4)};
        got.clear();
        want.clear();
        tree.overlap(c - h, c + h, [&](uint32_t id) { got.push_back(id); });
        for (const auto& it : items)
            if (it.min.x <= c.x + h.x && it.max.x >= c.x - h.x && it.min.y <= c.y + h.y && it.max.y >= c.y - h.y &&
                it.min.z <= c.z + h.z && it.max.z >= c.z - h.z)
                want.push_back(it.id);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

TEST(QueryTree, FindsWhatABruteForceFindsBeforeAndAfterARefit) {
    Rng r;
    std::vector<QueryTree::Item> items;
    for (uint32_t i = 0; i < 300; ++i) items.push_back(randomItem(r, i));
    // A pile of identical boxes too, which no split can separate.
    for (uint32_t i = 300; i < 340; ++i) items.push_back({i, {1, 1, 1}, {2, 2, 2}});
    QueryTree tree;
    tree.build(items);
    EXPECT_EQ(tree.size(), items.size());
    checkAgainstBruteForce(tree, r);

    for (auto& it : tree.items()) it = randomItem(r, it.id);
    tree.refit();
    checkAgainstBruteForce(tree, r);

    QueryTree empty;
    empty.build({});
    float limit = 10.0f;
    empty.raycast({0, 0, 0}, {1, 0, 0}, limit, [](uint32_t, float&) { ADD_FAILURE(); });
    empty.overlap({-1, -1, -1}, {1, 1, 1}, [](uint32_t) { ADD_FAILURE(); });
}

}  // namespace
}  // namespace bf

namespace bf {
namespace {

// Boxes with a coordinate that is not finite, or far beyond any scene, are left out of every query
// (and never pick a bin: with one of them the build used to index its bins with INT_MIN).
TEST(QueryTree, BoxesOutOfRangeAreLeftOutAndComeBackWhenInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        Vector3 min, max;
    } bad[] = {
        {"+inf", {inf, 0, 0}, {inf, 1, 1}},
        {"-inf min", {-inf, 0, 0}, {1, 1, 1}},
        {"nan", {nan, nan, nan}, {nan, nan, nan}},
        {"nan max", {0, 0, 0}, {1, nan, 1}},
        {"float max", {3.4e38f, 3.4e38f, 3.4e38f}, {3.4e38f, 3.4e38f, 3.4e38f}},
        {"both ends of float", {-3.4e38f, 0, 0}, {3.4e38f, 1, 1}},
        {"beyond the limit", {2e15f, 0, 0}, {2e15f, 1, 1}},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        Rng r;
        std::vector<QueryTree::Item> items;
        for (uint32_t i = 0; i < 300; ++i) items.push_back(randomItem(r, i));
        items.push_back({1000, b.min, b.max});
        items.push_back({1001, b.min, b.max});
        QueryTree tree;
        tree.build(items);
        EXPECT_EQ(tree.size(), 302u);
        EXPECT_EQ(tree.excluded(), (std::vector<uint32_t>{1000, 1001}));

        auto foundOverlap = [&](const Vector3& mn, const Vector3& mx) {
            std::vector<uint32_t> got;
            tree.overlap(mn, mx, [&](uint32_t id) { got.push_back(id); });
            return got;
        };
        auto foundRay = [&](const Vector3& o, const Vector3& d) {
            std::vector<uint32_t> got;
            float limit = inf;
            tree.raycast(o, d, limit, [&](uint32_t id, float&) { got.push_back(id); });
            return got;
        };
        const Vector3 huge{inf, inf, inf};
        for (uint32_t id : foundOverlap(-huge, huge)) EXPECT_LT(id, 1000u);
        EXPECT_EQ(foundOverlap(-huge, huge).size(), 300u);
        for (uint32_t id : foundRay({-1e30f, 0.5f, 0.5f}, {1, 0, 0})) EXPECT_LT(id, 1000u);
        for (uint32_t id : foundRay({0, 0, 0}, {0.57735f, 0.57735f, 0.57735f})) EXPECT_LT(id, 1000u);

        // Back in range after a move: found again. Out of range after a move: left out.
        for (auto& it : tree.items()) {
            if (it.id == 1000) it = {1000, {100, 100, 100}, {101, 101, 101}};
            if (it.id == 5) it = {5, b.min, b.max};
        }
        tree.refit();
        std::vector<uint32_t> left = tree.excluded();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<uint32_t>{5, 1001}));
        EXPECT_EQ(foundOverlap({99, 99, 99}, {102, 102, 102}), (std::vector<uint32_t>{1000}));
        for (uint32_t id : foundOverlap(-huge, huge)) EXPECT_TRUE(id != 5 && id != 1001);
    }
    // A tree of nothing but such boxes answers nothing.
    QueryTree empty;
    empty.build({{1, {nan, 0, 0}, {nan, 1, 1}}, {2, {inf, 0, 0}, {inf, 1, 1}}});
    int n = 0;
    empty.overlap({-inf, -inf, -inf}, {inf, inf, inf}, [&](uint32_t) { ++n; });
    float limit = inf;
    empty.raycast({0, 0, 0}, {1, 0, 0}, limit, [&](uint32_t, float&) { ++n; });
    EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace bf
