#include <gtest/gtest.h>

#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"
#include "tests/ui/UiTestSupport.h"

namespace bf::test {

namespace {
struct PlaceCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;
};

void expectRect(const UiRect& got, const UiRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}
}  // namespace

TEST(UiLayoutRule, AnchorsPivotPositionAndSizeDeltaPlaceARectangleInItsParent) {
    const UiRect parent{0, 0, 1280, 720};
    const PlaceCase cases[] = {
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"stretched and shifted", {0, 0}, {1, 1}, {0.5f, 0.5f}, {15, -5}, {-40, -20}, {35, 5, 1240, 700}},
        {"top-right corner, pivot at the corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1170, 660, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {8, 12}, {60, 40}, {8, 12, 60, 40}},
        {"centred, pivot at the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {540, 310, 200, 100}},
        {"centred, pivot on the left edge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 30}, {50, 50}, {640, 365, 50, 50}},
        {"left edge, vertically centred", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 30}, {50, 50}, {0, 365, 50, 50}},
        {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
        {"column on the right, pivot off the rectangle", {1, 0}, {1, 1}, {2, 0.5f}, {0, 0}, {100, 0}, {1080, 0, 100, 720}},
    };
    for (const auto& c : cases) {
        Vector2 pivotPoint;
        UiRect r = UiLayout::place(parent, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta, &pivotPoint);
        expectRect(r, c.expected, c.name);
        // The pivot lands where the rule says: at the pivot fraction of the rectangle.
        EXPECT_NEAR(pivotPoint.x, r.x + c.pivot.x * r.width, 1e-3f) << c.name;
        EXPECT_NEAR(pivotPoint.y, r.y + c.pivot.y * r.height, 1e-3f) << c.name;
    }
}

using UiLayoutScene = UiFixture;

TEST_F(UiLayoutScene, NestedRectanglesFollowTheirParentsRectangleAndScale) {
    GameObject* c = canvas("Canvas");
    GameObject* panel = rect(c, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 300});
    GameObject* inner = rect(panel, "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    GameObject* badge = rect(inner, "Badge", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 40});
    // A plain object without a rectangle fills its parent.
    GameObject* group = engine->createObject("Group", inner->transform());
    GameObject* dot = rect(group, "Dot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});

    expectRect(panel->getComponent<RectTransform>()->canvasRect(), {540, 210, 400, 300}, "panel");
    expectRect(inner->getComponent<RectTransform>()->canvasRect(), {550, 220, 380, 280}, "inner");
    expectRect(badge->getComponent<RectTransform>()->canvasRect(), {880, 460, 50, 40}, "badge");
    expectRect(dot->getComponent<RectTransform>()->canvasRect(), {550, 220, 10, 10}, "dot in a plain group");
    expectRect(inner->getComponent<RectTransform>()->rect(), {-190, -140, 380, 280}, "inner, own space");

    // Halving the panel about its pivot (740, 360) shrinks everything below it towards that point.
    panel->transform()->setLocalScale({0.5f, 0.5f, 1});
    expectRect(panel->getComponent<RectTransform>()->canvasRect(), {640, 285, 200, 150}, "scaled panel");
    expectRect(badge->getComponent<RectTransform>()->canvasRect(), {810, 410, 25, 20}, "badge of the scaled panel");

    // Moving the object to its grandparent keeping its place on the canvas, then plainly.
    auto* badgeRt = badge->getComponent<RectTransform>();
    const UiRect placed = badgeRt->canvasRect();
    badgeRt->setParentKeepingRect(panel->transform());
    EXPECT_EQ(badge->transform()->parent(), panel->transform());
    expectRect(badgeRt->canvasRect(), placed, "badge kept in place under the panel");
    badge->transform()->setParent(c->transform(), false);
    badgeRt->anchoredPosition = {0, 0};
    badgeRt->sizeDelta = {50, 40};
    expectRect(badgeRt->canvasRect(), {1230, 680, 50, 40}, "badge on the canvas");

    // setSize keeps the anchors and gives the asked size.
    auto* innerRt = inner->getComponent<RectTransform>();
    innerRt->setSize({100, 60});
    EXPECT_NEAR(innerRt->size().x, 100, 1e-3f);
    EXPECT_NEAR(innerRt->size().y, 60, 1e-3f);
}

TEST_F(UiLayoutScene, ScreenCanvasesScaleWithTheWindowBlendingWidthAndHeight) {
    GameObject* c = canvas("Canvas");
    auto* cv = c->getComponent<Canvas>();
    GameObject* corner = rect(c, "Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
    auto* rt = corner->getComponent<RectTransform>();
    UiRect px;

    // Twice the reference size: everything is twice as large, the corner stays in the corner.
    UiSystem::setScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(cv->screenScale(2560, 1440), 2.0f);
    ASSERT_TRUE(rt->screenRect(px));
    expectRect(px, {2360, 0, 200, 100}, "corner at 2560x1440");

    // A tall window: the width ratio is 1, the height ratio 2; half-way in log space is sqrt(2).
    UiSystem::setScreenSize(1280, 1440);
    const float s = std::sqrt(2.0f);
    EXPECT_NEAR(cv->screenScale(1280, 1440), s, 1e-5f);
    EXPECT_NEAR(cv->canvasSize(1280, 1440).x, 1280 / s, 1e-2f);
    ASSERT_TRUE(rt->screenRect(px));
    expectRect(px, {1280 - 100 * s, 0, 100 * s, 50 * s}, "corner at 1280x1440");

    // Matching the width only, or a constant pixel size.
    cv->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(cv->screenScale(1280, 1440), 1.0f);
    cv->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    cv->scaleFactor = 3.0f;
    EXPECT_FLOAT_EQ(cv->screenScale(1280, 1440), 3.0f);
}

TEST_F(UiLayoutScene, WorldCanvasesProjectThroughTheCamera) {
    GameObject* c = canvas("World");
    c->getComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    auto* crt = c->addComponent<RectTransform>();
    crt->sizeDelta = {2, 1};
    c->transform()->setPosition({0, 0, 5});
    GameObject* label = rect(c, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UiRect px;
    EXPECT_FALSE(label->getComponent<RectTransform>()->screenRect(px)) << "no camera yet";

    // An orthographic-like camera: clip = (x / 4, y / 2.25, ., 1), so the window shows 8 x 4.5 units.
    std::array<float, 16> vp{};
    vp[0] = 0.25f, vp[5] = 1.0f / 2.25f, vp[10] = 0.01f, vp[15] = 1.0f;
    UiSystem::setCamera(vp, {0, 0, 0}, Quaternion::identity(), 1280, 720);
    ASSERT_TRUE(label->getComponent<RectTransform>()->screenRect(px));
    // 2 x 1 units at 160 pixels per unit, centred.
    expectRect(px, {480, 280, 320, 160}, "world label");
}

}  // namespace bf::test
