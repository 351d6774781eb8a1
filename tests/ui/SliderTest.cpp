#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"

namespace bf::test {

using UiSlider = UiFixture;

TEST_F(UiSlider, SettingTheValueFromCodeNotifiesOnChangeAndWithoutNotifyDoesNot) {
    GameObject* c = canvas("Canvas");
    GameObject* go = rect(c, "Music", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40});
    auto* s = go->addComponent<Slider>();
    std::vector<float> heard;
    const int id = s->addListener([&](float v) { heard.push_back(v); });

    s->setValue(0.4f);
    s->setValue(0.4f);  // unchanged: nobody is told
    s->setValueWithoutNotify(0.9f);
    s->setValue(7.0f);  // clamped to the range
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 1.0f}));
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);

    s->removeListener(id);
    s->setValue(0.0f);
    EXPECT_EQ(heard.size(), 2u);

    // Whole numbers in a wider range; narrowing the range clamps the value and tells listeners.
    s->addListener([&](float v) { heard.push_back(v); });
    s->wholeNumbers = true;
    s->setRange(0, 10);
    s->setValue(6.4f);
    EXPECT_FLOAT_EQ(s->value(), 6.0f);
    s->setRange(0, 3);
    EXPECT_FLOAT_EQ(s->value(), 3.0f);
    EXPECT_EQ(heard.back(), 3.0f);
}

TEST_F(UiSlider, DraggingMovesTheValueAndItsFillAndHandleChildren) {
    GameObject* c = canvas("Canvas");
    // 400 wide from x = 100 in window pixels, 40 tall, window y 580..620.
    GameObject* go = rect(c, "Music", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 40});
    GameObject* fill = rect(go, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    GameObject* handle = rect(go, "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {30, 0});
    fill->addComponent<Image>();
    handle->addComponent<Image>();
    auto* s = go->addComponent<Slider>();
    s->fillRect = fill->getComponent<RectTransform>();
    s->handleRect = handle->getComponent<RectTransform>();
    std::vector<float> heard;
    s->addListener([&](float v) { heard.push_back(v); });

    ui->pointerDown(200, 600);  // a quarter along
    frames(1);
    EXPECT_NEAR(s->value(), 0.25f, 1e-5f);
    ui->pointerMove(400, 600);
    ui->pointerMove(700, 590);  // beyond the end: clamped
    ui->pointerUp(700, 590);
    frames(1);
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_NEAR(heard[1], 0.75f, 1e-5f);

    s->setValue(0.5f);
    EXPECT_EQ(fill->getComponent<RectTransform>()->anchorMax, Vector2(0.5f, 1.0f));
    EXPECT_NEAR(handle->getComponent<RectTransform>()->canvasRect().center().x, 300.0f, 1e-3f);

    // The script sets sliders by path; a slider that cannot move says why.
    std::string why;
    EXPECT_TRUE(ui->setSlider("Canvas/Music", 0.1f, &why)) << why;
    EXPECT_NEAR(s->value(), 0.1f, 1e-6f);
    s->interactable = false;
    EXPECT_FALSE(ui->setSlider("Canvas/Music", 0.9f, &why));
    EXPECT_NE(why.find("not interactable"), std::string::npos) << why;
    EXPECT_FALSE(ui->setSlider("Canvas/Nope", 0.9f, &why));
}

}  // namespace bf::test
