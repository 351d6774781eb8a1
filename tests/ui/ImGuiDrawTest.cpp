/*
 * Checks that the UI system paints only while a UiDrawContext frame is open, and that it takes its
 * screen size from that context. The order matters: the scene is ticked once with no frame, then
 * again between beginFrame and endFrame.
 */
#include <gtest/gtest.h>

#include "platform/render/UiDrawContext.h"
#include "platform/ui/UiScreen.h"
#include "tests/ui/UiTestSupport.h"

namespace bf::test {

using UiLayerDraw = UiFixture;

TEST_F(UiLayerDraw, DrawsIntoAnOpenUiFrameOnceAndFollowsItsDisplaySize) {
    GameObject* c = canvas("Canvas");
    Image* heart = image(c, "Heart", {100, 100}, {80, 80});
    heart->setSprite("Heart");
    heart->fillAmount = 0.6f;
    heart->fillMethod = FillMethod::Radial360;
    GameObject* label = rect(c, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = label->addComponent<Text>();
    t->text = "<b>Players Joined:</b> 3/8";
    t->outline = true;
    GameObject* vol = rect(c, "Volume", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 30});
    vol->addComponent<Slider>()->setValue(0.5f);

    UiDrawContext layer(nullptr);
    layer.setDisplaySize(1920, 1080);
    frames(1);
    EXPECT_EQ(ui->lastDrawnElements(), 0) << "no UI frame open";

    layer.beginFrame(1.0f / 60.0f);
    frames(1);
    // Heart, Label and Volume count once each; the slider is one element however many shapes it
    // paints.
    EXPECT_EQ(ui->lastDrawnElements(), 3);
    EXPECT_EQ(UiScreen::width(), 1920);
    EXPECT_EQ(UiScreen::height(), 1080);
    ui->draw();  // a second call in the same UI frame paints nothing more
    layer.endFrame();
}

}  // namespace bf::test
