#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"

namespace bf::test {

using UiHitTest = UiFixture;

// Canvas units equal window pixels at 1280 x 720; window y is 720 minus canvas y.
TEST_F(UiHitTest, TheTopMostElementWinsByCanvasOrderThenHierarchy) {
    // The overlay canvas is created first but sorts above the main one.
    GameObject* overlay = canvas("Overlay", 5);
    GameObject* main = canvas("Main", 0);
    Image* back = image(main, "Back", {640, 360}, {1280, 720});
    Button* play = button(main, "Play", {640, 360}, {200, 100});
    Image* label = image(play->gameObject(), "Icon", {100, 50}, {40, 40});  // a child of the button
    Image* first = image(main, "First", {200, 200}, {100, 100});
    Image* second = image(main, "Second", {230, 200}, {100, 100});  // a later sibling overlapping First
    Image* badge = image(overlay, "Badge", {700, 360}, {60, 60});

    struct Case {
        float x, y;
        GameObject* object;
        Component* handler;
    };
    const Case cases[] = {
        {10, 10, back->gameObject(), nullptr},
        {560, 360, play->gameObject(), play},
        {640, 360, label->gameObject(), play},  // a child hit goes to the button above it
        {700, 360, badge->gameObject(), nullptr},  // the higher canvas is on top of the button
        {160, 520, first->gameObject(), nullptr},
        {240, 520, second->gameObject(), nullptr},
    };
    for (const auto& c : cases) {
        UiHit hit = ui->hitTest(c.x, c.y);
        EXPECT_EQ(hit.object, c.object) << c.x << "," << c.y;
        EXPECT_EQ(hit.handler, c.handler) << c.x << "," << c.y;
    }

    // Hidden, switched off or non-catching elements let the pointer through to what lies below.
    badge->raycastTarget = false;
    EXPECT_EQ(ui->hitTest(700, 360).handler, play);
    second->gameObject()->setActive(false);
    EXPECT_EQ(ui->hitTest(240, 520).object, first->gameObject());
    first->setEnabled(false);
    EXPECT_EQ(ui->hitTest(240, 520).object, back->gameObject());
    main->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(ui->hitTest(560, 360).object, nullptr);
    // Labels do not catch pointers unless asked to.
    main->getComponent<Canvas>()->setEnabled(true);
    back->gameObject()->setActive(false);
    GameObject* caption = rect(main, "Caption", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {300, 100});
    caption->addComponent<Text>()->text = "Tap to start";
    EXPECT_EQ(ui->hitTest(50, 700).object, nullptr);
    caption->getComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(ui->hitTest(50, 700).object, caption);
}

TEST_F(UiHitTest, APressOnTheUiIsConsumedSoGameInputIgnoresIt) {
    GameObject* main = canvas("Main");
    Button* jumpless = button(main, "Shop", {100, 620}, {100, 100});
    int presses = 0;
    jumpless->addListener([&] { ++presses; });

    EXPECT_FALSE(ui->pointerDown(900, 300, 7)) << "a finger on the game view is game input";
    EXPECT_FALSE(ui->consumedPointer(7));
    EXPECT_TRUE(ui->pointerDown(100, 100)) << "the mouse on the button belongs to the UI";
    EXPECT_TRUE(ui->consumedPointer());
    EXPECT_TRUE(ui->pointerOverUi());
    frames(1);
    EXPECT_TRUE(ui->consumedPointer(UiSystem::kMousePointer)) << "still held";
    EXPECT_TRUE(ui->pointerUp(100, 100));
    ui->pointerUp(900, 300, 7);
    frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(ui->consumedPointer(UiSystem::kMousePointer)) << "released in this frame";
    EXPECT_FALSE(ui->consumedPointer(7));
    frames(1);
    EXPECT_FALSE(ui->consumedPointer());
    ui->pointerMove(900, 300);
    EXPECT_FALSE(ui->pointerOverUi());
}

}  // namespace bf::test
