// The colour symbols' outlines, which both the UI sprites and the 3D slabs are made from.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/math/SymbolShapes.h"

namespace bf {

namespace {
float cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
}  // namespace

// Every outline lies in the unit square, winds counter-clockwise, and is seen whole from its
// centre (each edge turns the right way around it), which is what the slab's fan and the sprite's
// fill rely on; the names are distinct and an unknown name has no outline.
TEST(SymbolShapes, OutlinesLieInTheUnitSquareWindCounterClockwiseAndAreStarShapedAroundTheCentre) {
    const Vector2 centre{0.5f, 0.5f};
    std::set<std::string> names;
    for (const std::string& name : SymbolShapes::names()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "listed twice";
        const auto pts = SymbolShapes::outline(name);
        ASSERT_GE(pts.size(), 3u);
        float area = 0.0f;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vector2& a = pts[i];
            const Vector2& b = pts[(i + 1) % pts.size()];
            EXPECT_GE(a.x, -1e-4f);
            EXPECT_LE(a.x, 1.0f + 1e-4f);
            EXPECT_GE(a.y, -1e-4f);
            EXPECT_LE(a.y, 1.0f + 1e-4f);
            EXPECT_GT(cross(centre, a, b), 0.0f) << "edge " << i << " is not seen from the centre";
            area += a.x * b.y - b.x * a.y;
        }
        area *= 0.5f;
        EXPECT_GT(area, 0.12f) << "big enough to read";
    }
    EXPECT_EQ(names.size(), 11u) << "one symbol for each colour that can be called";
    EXPECT_TRUE(SymbolShapes::outline("Moon").empty());
}

}  // namespace bf
