/*
 * Checks how UI elements become painted polygons, text runs and a JSON state dump. The image cases
 * draw into a RecordingPainter and compare area and bounding box with hand-computed values. The
 * text cases parse markup into runs, then place them with a fake measure so that no real font
 * matters. The scene tests build objects through UiFixture and switch them on and off between
 * steps, so later checks depend on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include "platform/math/Mathf.h"
#include "platform/ui/RichText.h"
#include "platform/ui/SpriteLibrary.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/WorldLabel.h"
#include "tests/ui/UiTestSupport.h"

namespace bf::test {

namespace {
struct Bounds {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
// With no fills the starting values come back, a box whose minimum 1e9 lies above its maximum
// -1e9, so the edges mean something only when at least one fill was recorded.
Bounds boundsOf(const RecordingPainter& p) {
    Bounds b;
    for (const auto& f : p.fills)
        for (const Vector2& v : f.points) {
            b.minX = std::min(b.minX, v.x), b.maxX = std::max(b.maxX, v.x);
            b.minY = std::min(b.minY, v.y), b.maxY = std::max(b.maxY, v.y);
        }
    return b;
}
}  // namespace

TEST(UiImageFill, TheFillAmountCutsThePictureFromItsOrigin) {
    // A plain 200 x 100 image at window (100, 50); pixel y grows downwards.
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;  // fraction of the rectangle
        Bounds bounds;
    };
    // For the straight fills origin 0 is the left or bottom edge and 1 the opposite one. Vertical
    // from 0 at 0.3 keeps 0.3 * 100 = 30 pixels at the bottom, y 120 to 150.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, true, 0.25f, 0.25f, {100, 50, 150, 150}},
        {FillMethod::Horizontal, 1, true, 0.25f, 0.25f, {250, 50, 300, 150}},
        {FillMethod::Vertical, 0, true, 0.3f, 0.3f, {100, 120, 300, 150}},
        {FillMethod::Vertical, 1, true, 0.3f, 0.3f, {100, 50, 300, 80}},
        // Clock hand from the top, clockwise: a quarter is the top-right quarter.
        {FillMethod::Radial360, 2, true, 0.25f, 0.25f, {200, 50, 300, 100}},
        {FillMethod::Radial360, 2, false, 0.25f, 0.25f, {100, 50, 200, 100}},
        {FillMethod::Radial360, 0, true, 0.75f, 0.75f, {100, 50, 300, 150}},
        {FillMethod::Radial180, 0, true, 0.5f, 0.5f, {100, 50, 200, 150}},
        {FillMethod::Radial90, 0, true, 1.0f, 1.0f, {100, 50, 300, 150}},
        {FillMethod::Horizontal, 0, true, 0.0f, 0.0f, {}},
    };
    for (const auto& c : cases) {
        RecordingPainter p;
        Image::drawSprite(p, nullptr, {100, 50, 200, 100}, Color::white(), 1.0f, false, c.method, c.origin, c.clockwise,
                          c.amount);
        const std::string what = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) + "/" +
                                 std::to_string(c.amount);
        // The box alone is not enough: the 0.75 radial fill spans the same box as the full
        // picture, and only the area, 15000 against 20000 square pixels, tells them apart.
        EXPECT_NEAR(p.area(), c.area * 200 * 100, 1.0f) << what;
        // A zero amount must emit no polygon at all; a degenerate one would still pass the area
        // check above.
        if (c.area == 0) {
            EXPECT_TRUE(p.fills.empty()) << what;
            continue;
        }
        Bounds b = boundsOf(p);
        EXPECT_NEAR(b.minX, c.bounds.minX, 0.01f) << what;
        EXPECT_NEAR(b.minY, c.bounds.minY, 0.01f) << what;
        EXPECT_NEAR(b.maxX, c.bounds.maxX, 0.01f) << what;
        EXPECT_NEAR(b.maxY, c.bounds.maxY, 0.01f) << what;
    }
    // Every library sprite draws something inside its area, and a radial fill keeps a part of it.
    for (const std::string& name : SpriteLibrary::names()) {
        RecordingPainter whole, half;
        auto s = SpriteLibrary::find(name);
        Image::drawSprite(whole, s.get(), {0, 0, 64, 64}, Color::white(), 1.0f);
        Image::drawSprite(half, s.get(), {0, 0, 64, 64}, Color::white(), 1.0f, false, FillMethod::Radial360, 2, true, 0.5f);
        Bounds b = boundsOf(whole);
        EXPECT_GT(whole.area(), 64.0f) << name;
        EXPECT_GE(b.minX, -0.5f) << name;
        EXPECT_LE(b.maxY, 64.5f) << name;
        // A sprite need not be symmetric about its middle, so the half fill is held only between
        // 20% and 100% of the whole area, not to exactly 50%.
        EXPECT_LT(half.area(), whole.area()) << name;
        EXPECT_GT(half.area(), 0.2f * whole.area()) << name;
    }
}

TEST(UiText, MarkupBecomesStyledRunsAndLinesAlignInTheirRectangle) {
    auto runs = RichText::parse("Coins: <b>12</b> <color=#FF0000>hot</color> <size=40>big</size> <blink>", Color::white(),
                                false, 20);
    // The single spaces between the closing and opening tags are runs of their own in the base
    // style, so indices 2 and 4 show that bold and colour have ended.
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs[0].text, "Coins: ");
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_FALSE(runs[2].bold) << "closed again";
    EXPECT_EQ(runs[3].text, "hot");
    EXPECT_EQ(runs[3].color, Color::red());
    EXPECT_EQ(runs[4].color, Color::white());
    EXPECT_EQ(runs[5].text, "big");
    EXPECT_FLOAT_EQ(runs[5].size, 40.0f);
    EXPECT_EQ(runs[6].text, " <blink>") << "an unknown tag is text";
    EXPECT_FLOAT_EQ(runs[6].size, 20.0f);
    EXPECT_EQ(RichText::strip("<b>Total</b> <color=yellow>Coins</color>: 5 <x>"), "Total Coins: 5 <x>");

    // Each character 10 wide, lines 20 tall; 100 x 100 box.
    auto measure = [](std::string_view s, float size, bool) { return Vector2{static_cast<float>(s.size()) * size * 0.5f, size}; };
    // The two lines are 40 tall together, so against the bottom they start at y 60 and 80. Each
    // line is right-aligned by its own width: 100 - 90 = 10 for the first, 100 - 40 = 60 for the
    // second.
    auto placed = TextLayout::layout(RichText::parse("aaaa bbbb cccc", Color::white(), false, 20), 100, 100,
                                     TextAnchor::LowerRight, true, measure);
    ASSERT_EQ(placed.size(), 2u);  // "aaaa bbbb" fits 90 of 100, "cccc" wraps
    EXPECT_EQ(placed[0].text, "aaaa bbbb");
    EXPECT_FLOAT_EQ(placed[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(placed[0].position.y, 60.0f);
    EXPECT_FLOAT_EQ(placed[1].position.x, 60.0f);
    EXPECT_FLOAT_EQ(placed[1].position.y, 80.0f);
    // Wrapping is off, so the newline alone makes the second line. The 40-tall block starts at
    // (100 - 40) / 2 = 30, and "two", 30 wide, at x 35.
    placed = TextLayout::layout(RichText::parse("one\ntwo", Color::white(), false, 20), 100, 100,
                                TextAnchor::MiddleCenter, false, measure);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_FLOAT_EQ(placed[0].position.y, 30.0f);
    EXPECT_FLOAT_EQ(placed[1].position.x, 35.0f);
}

using UiDraw = UiFixture;

TEST_F(UiDraw, OnlyShownElementsAreDrawnInOrderAndTheDumpListsThemByPath) {
    GameObject* c = canvas("Canvas");
    GameObject* hud = rect(c, "Hud", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* coins = rect(hud, "CoinText", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 60});
    auto* t = coins->addComponent<Text>();
    t->text = "Coins: <b>7</b>";
    t->color = Color::yellow();
    t->alignment = TextAnchor::UpperLeft;
    GameObject* panel = rect(c, "WinPanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Image* back = panel->addComponent<Image>();
    back->setSprite("Panel");
    GameObject* total = rect(panel, "TotalText", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 60});
    total->addComponent<Text>()->text = "Total Coins: 7";
    Image* bar = image(panel, "Bar", {640, 100}, {400, 30});
    bar->fillAmount = 0.5f;
    panel->setActive(false);

    RecordingPainter p;
    ui->paint(p);
    // Hud has a rectangle but nothing to draw, and everything under the inactive panel is skipped,
    // which leaves CoinText. Activating the panel adds its own Image, TotalText and Bar, hence 4
    // below.
    EXPECT_EQ(ui->lastDrawnElements(), 1);
    ASSERT_FALSE(p.texts.empty());
    EXPECT_EQ(p.texts.back().text, "7");  // the bold run after "Coins: "
    EXPECT_EQ(p.texts.back().color, Color::yellow());
    EXPECT_FLOAT_EQ(p.texts.front().at.y, 20.0f) << "top-left label, 20 units from the top";

    panel->setActive(true);
    RecordingPainter shown;
    ui->paint(shown);
    EXPECT_EQ(ui->lastDrawnElements(), 4);

    // Hidden again because the dump, unlike painting, must still list inactive elements. TotalText
    // itself was never switched off, so its "active" value of false comes from its parent.
    panel->setActive(false);
    nlohmann::json dump;
    ui->dumpState(dump);
    const auto& texts = dump["ui"]["texts"];
    // This has to be a fatal assert: texts is const, and the const operator[] of nlohmann::json
    // requires the key to exist.
    ASSERT_TRUE(texts.contains("Canvas/Hud/CoinText"));
    EXPECT_EQ(texts["Canvas/Hud/CoinText"]["text"], "Coins: <b>7</b>");
    EXPECT_EQ(texts["Canvas/Hud/CoinText"]["visible"], true);
    EXPECT_EQ(texts["Canvas/WinPanel/TotalText"]["text"], "Total Coins: 7");
    EXPECT_EQ(texts["Canvas/WinPanel/TotalText"]["active"], false);
    EXPECT_EQ(dump["ui"]["images"]["Canvas/WinPanel"]["sprite"], "Panel");
    EXPECT_FLOAT_EQ(dump["ui"]["images"]["Canvas/WinPanel/Bar"]["fillAmount"].get<float>(), 0.5f);
    EXPECT_EQ(dump["ui"]["canvases"]["Canvas"]["enabled"], true);
    // The engine's dump carries the UI part.
    EXPECT_TRUE(engine->dumpState()["ui"]["texts"].contains("Canvas/Hud/CoinText"));
}

TEST_F(UiDraw, WorldLabelsTurnAboutTheVerticalToPointAwayFromTheCamera) {
    GameObject* go = engine->createObject("NPC_Label");
    go->transform()->setPosition({2, 1.5f, 4});
    auto* label = go->addComponent<WorldLabel>();
    label->text = "12345";
    struct Case {
        Vector3 camera;
        float heading;
    };
    // Heading 0 looks along +z. The camera at x 12 is 10 units to the +x side of the label at x 2,
    // so the label must look along -x, heading 270.
    const Case cases[] = {{{2, 10, -6}, 0.0f}, {{12, 0, 4}, 270.0f}, {{2, 3, 14}, 180.0f}, {{-8, 5, 4}, 90.0f}};
    for (const auto& c : cases) {
        label->faceAwayFrom(c.camera);
        Vector3 f = go->transform()->forward();
        Vector3 away = go->transform()->position() - c.camera;
        away.y = 0;
        EXPECT_NEAR(f.y, 0.0f, 1e-5f);
        EXPECT_NEAR(Vector3::angle(f, away), 0.0f, 0.05f);
        EXPECT_NEAR(go->transform()->eulerAngles().x, 0.0f, 1e-3f);
        // The difference is taken round the circle, so a yaw just below 360 still matches heading
        // 0.
        EXPECT_NEAR(Mathf::deltaAngle(go->transform()->eulerAngles().y, c.heading), 0.0f, 1e-3f);
    }
    // Straight above it: the label keeps its turn.
    Quaternion before = go->transform()->rotation();
    // The camera shares the label's x and z, so the horizontal direction has zero length and gives
    // no heading; the turn from the last case must survive.
    label->faceAwayFrom({2, 30, 4});
    EXPECT_EQ(go->transform()->rotation(), before);
}

}  // namespace bf::test
