#include <gtest/gtest.h>

#include "tests/ui/UiTestSupport.h"

namespace bf::test {

using UiParticles = UiFixture;

namespace {
// What a coin pickup does: replace every listener by one crediting a coin, then play.
void pickUp(UIParticleEffect* fx, int& coins) {
    fx->onFirstParticleFinished.removeAllListeners();
    fx->onFirstParticleFinished.addListener([&coins] { ++coins; });
    fx->play();
}
}  // namespace

TEST_F(UiParticles, EachPlayFiresFirstParticleFinishedExactlyOnceWithReplacedListeners) {
    GameObject* c = canvas("Canvas");
    GameObject* counter = rect(c, "CoinCounter", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {160, 60});
    GameObject* fxObject = rect(c, "CoinsParticle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* fx = fxObject->addComponent<UIParticleEffect>();
    fx->target = counter->getComponent<RectTransform>();
    fx->particleCount = 6;
    fx->duration = 0.5f;
    frames(1);
    int coins = 0;

    pickUp(fx, coins);
    EXPECT_TRUE(fx->isPlaying());
    frames(20);  // a third of a second: no particle arrives before 0.425 s
    EXPECT_EQ(coins, 0);
    frames(40);
    EXPECT_EQ(coins, 1);

    // Three pickups in quick succession (listener replaced each time) credit three coins.
    pickUp(fx, coins);
    frames(2);
    pickUp(fx, coins);
    pickUp(fx, coins);
    frames(120);
    EXPECT_EQ(coins, 4);
    EXPECT_EQ(fx->plays(), 4);
    EXPECT_EQ(fx->firstParticleEvents(), 4);
    EXPECT_FALSE(fx->isPlaying());

    // Hidden mid-flight: the particles are dropped without an event; an inactive effect does not play.
    pickUp(fx, coins);
    fxObject->setActive(false);
    fx->play();
    fxObject->setActive(true);
    frames(120);
    EXPECT_EQ(coins, 4);

    // Drawing shows the flying coins between their start and the counter.
    pickUp(fx, coins);
    frames(10);
    RecordingPainter painter;
    ui->paint(painter);
    ASSERT_FALSE(painter.fills.empty());
    float minX = 1e9f;
    for (const auto& f : painter.fills)
        for (const Vector2& p : f.points) minX = std::min(minX, p.x);
    EXPECT_GT(minX, 400.0f);
}

}  // namespace bf::test

namespace bf::test {

// The win burst: shown with its panel it throws its pieces up, they fall and fade, and after their
// lifetime nothing is left; hidden, it drops them; it never takes a tap.
TEST_F(UiFixture, ABurstEffectThrowsItsPiecesUpWhenShownAndTheyAreGoneAfterTheirLifetime) {
    GameObject* c = canvas("Canvas");
    GameObject* panel = rect(c, "WinPanel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel->setActive(false);
    auto* fx = rect(panel, "Confetti", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->addComponent<UIBurstEffect>();
    fx->count = 30;
    fx->lifetime = 1.0f;
    fx->colors = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
    frames(1);
    EXPECT_EQ(fx->piecesAlive(), 0);
    panel->setActive(true);
    EXPECT_EQ(fx->bursts(), 1);
    EXPECT_EQ(fx->piecesAlive(), 30);
    frames(12);
    RecordingPainter painter;
    ui->paint(painter);
    int red = 0, blue = 0;
    float highest = 1e9f;
    for (const auto& f : painter.fills) {
        if (f.color.r > 0.9f && f.color.b < 0.1f) ++red;
        if (f.color.b > 0.9f && f.color.r < 0.1f) ++blue;
        for (const Vector2& p : f.points) highest = std::min(highest, p.y);
    }
    EXPECT_GT(red, 5);
    EXPECT_GT(blue, 5);
    EXPECT_LT(highest, 360.0f - 50.0f) << "pieces fly up from the middle";
    EXPECT_FALSE(ui->pointerOverUi(640, 360)) << "the pieces take no taps";
    frames(60);
    EXPECT_EQ(fx->piecesAlive(), 0) << "all gone after their lifetime";
    // Shown again, it bursts again; hidden, its pieces go at once.
    panel->setActive(false);
    panel->setActive(true);
    EXPECT_EQ(fx->bursts(), 2);
    panel->setActive(false);
    EXPECT_EQ(fx->piecesAlive(), 0);
}

}  // namespace bf::test
