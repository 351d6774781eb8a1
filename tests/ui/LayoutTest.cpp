#include <gtest/gtest.h>

#include "platform/ui/SafeArea.h"
#include "platform/ui/Ui.h"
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

// The layout rule of the game's screens: the canvas never gets smaller than the reference, turned
// to the window's orientation, so a layout that fits 1280x720 and 720x1280 fits every window.
TEST_F(UiLayoutScene, TheExpandRuleKeepsTheCanvasAtLeastTheReferenceTurnedToTheWindow) {
    GameObject* c = canvas("Canvas");
    auto* cv = c->getComponent<Canvas>();
    cv->screenMatchMode = CanvasScreenMatch::Expand;
    cv->referenceResolution = {1280, 720};
    struct Case {
        int w, h;
        Vector2 canvas;  // expected canvas size in units
    } cases[] = {
        {1280, 720, {1280, 720}},    {640, 360, {1280, 720}},     {2560, 1440, {1280, 720}},
        {1280, 1024, {1280, 1024}},  // squarer landscape: taller canvas, width ratio decides
        {1920, 720, {1920, 720}},    // wider: height ratio decides
        {720, 1280, {720, 1280}},    {360, 640, {720, 1280}},     {1440, 2560, {720, 1280}},
        {768, 1024, {960, 1280}},    // squarer portrait: the turned reference's height decides
        {1000, 1000, {1280, 1280}},  // a square window counts as landscape
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        const Vector2 size = cv->canvasSize(static_cast<float>(k.w), static_cast<float>(k.h));
        EXPECT_NEAR(size.x, k.canvas.x, 0.05f);
        EXPECT_NEAR(size.y, k.canvas.y, 0.05f);
        EXPECT_GE(size.x, std::min(1280.0f, 720.0f) - 0.01f);
        // The pixels per unit take the window exactly.
        EXPECT_NEAR(size.x * cv->screenScale(static_cast<float>(k.w), static_cast<float>(k.h)), k.w, 0.05f);
    }
}

TEST_F(UiLayoutScene, ASafeAreaMeasuresItsAnchorsFromThePanelLessItsMargin) {
    GameObject* c = canvas("Canvas");
    GameObject* corner = rect(c, "Corner", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
    GameObject* stretch = rect(c, "Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* inStretch = rect(stretch, "BottomLeft", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {60, 60});
    GameObject* centred = rect(c, "Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {200, 100});
    for (GameObject* go : {corner, stretch, centred}) go->addComponent<SafeArea>()->margin = 24;
    expectRect(corner->getComponent<RectTransform>()->canvasRect(), {1280 - 24 - 100, 720 - 24 - 50, 100, 50}, "corner");
    expectRect(stretch->getComponent<RectTransform>()->canvasRect(), {24, 24, 1232, 672}, "stretched");
    // A child of a safe panel measures from the panel: one margin, not two.
    expectRect(inStretch->getComponent<RectTransform>()->canvasRect(), {24, 24, 60, 60}, "child of the safe panel");
    // A centred panel stays centred.
    expectRect(centred->getComponent<RectTransform>()->canvasRect(), {550, 310, 200, 100}, "centred");
    // Turned off, the anchors measure from the whole parent again.
    corner->getComponent<SafeArea>()->setEnabled(false);
    expectRect(corner->getComponent<RectTransform>()->canvasRect(), {1180, 670, 100, 50}, "margin off");
}

TEST_F(UiLayoutScene, BestFitShrinksALongTextIntoItsRectangleAndLeavesAShortOneAlone) {
    GameObject* c = canvas("Canvas");
    GameObject* go = rect(c, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 50});
    auto* t = go->addComponent<Text>();
    t->fontSize = 40;
    t->wrap = false;
    t->bestFit = true;
    t->minFontSize = 10;
    // A measure of 0.5 size per character: "Coins: 0" (8) at 40 is 160 wide and fits 200.
    auto measure = [](std::string_view s, float size, bool) { return Vector2{s.size() * size * 0.5f, size}; };
    struct Case {
        const char* text;
        float size;
    } cases[] = {
        {"Coins: 0", 40},       // fits as it is
        {"Coins: 12345", 200.0f / 6.0f},  // 12 characters: 6 x size must be 200
        {"Total Coins: 1234567890123456789012345678901234567890", 10},  // 52 characters: below the smallest size
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        t->text = k.text;
        EXPECT_NEAR(t->drawnFontSize({200, 50}, measure), k.size, 0.3f);
        EXPECT_LE(t->drawnFontSize({200, 50}, measure), k.size + 0.01f);
    }
    // Without bestFit the size is the font size whatever the text.
    t->bestFit = false;
    EXPECT_FLOAT_EQ(t->drawnFontSize({200, 50}, measure), 40.0f);
    // A tall text also shrinks to the rectangle's height.
    t->bestFit = true;
    t->text = "Hi";
    EXPECT_NEAR(t->drawnFontSize({200, 20}, measure), 20.0f, 0.3f);
}

TEST_F(UiLayoutScene, TheLayoutCheckFindsOverlapsClippedTextAndPanelsOffTheWindow) {
    GameObject* c = canvas("Canvas");
    c->getComponent<Canvas>()->screenMatchMode = CanvasScreenMatch::Expand;
    // A backdrop over the whole window is never a fault; a card on it with its own children is fine.
    rect(c, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->addComponent<Image>();
    Image* card = rect(c, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300})->addComponent<Image>();
    image(card->gameObject(), "Icon", {60, 240}, {80, 80});
    for (auto [w, h] : {std::pair{640, 360}, {1280, 720}, {720, 1280}, {2560, 1440}})
        EXPECT_TRUE(Ui::LayoutProblems(w, h).empty()) << w << "x" << h;

    // A corner badge right of the card: apart in landscape, over the card in a portrait window,
    // where the canvas is only 720 wide.
    GameObject* badge = rect(c, "Badge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, 0}, {200, 100});
    badge->addComponent<Image>();
    EXPECT_TRUE(Ui::LayoutProblems(1280, 720).empty());
    auto problems = Ui::LayoutProblems(720, 1280);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Canvas/Card overlaps Canvas/Badge");

    // A label too long for its rectangle, and a panel pushed past the window's edge.
    badge->getComponent<RectTransform>()->anchoredPosition = {150, 0};
    GameObject* label = rect(card->gameObject(), "Name", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {100, 30});
    auto* t = label->addComponent<Text>();
    t->text = "A name far too long";
    t->fontSize = 28;
    t->wrap = false;
    problems = Ui::LayoutProblems(1280, 720);
    ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
    EXPECT_EQ(problems[0], "Canvas/Card/Name: \"A name far too long\" does not fit its rectangle");
    EXPECT_EQ(problems[1], "Canvas/Badge leaves the window");
    // Best fit mends the label.
    t->bestFit = true;
    t->minFontSize = 4;
    problems = Ui::LayoutProblems(1280, 720);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "Canvas/Badge leaves the window");
}

}  // namespace bf::test
