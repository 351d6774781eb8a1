/*
 * Tests how a button turns pointer input, code listeners and calls named in a scene file into
 * presses. Each test builds its canvas through the shared UI fixture or loads a scene, drives `ui`
 * by pointer positions or by object path, and runs a frame where the result needs one. Outcomes
 * are read from counters raised inside the listeners, or from the fields of a `UiProbe` component.
 * Within a test the steps build on one another: counters are never reset, so each expected number
 * includes the earlier presses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "tests/ui/UiTestSupport.h"

namespace bf::test {

using UiButton = UiFixture;

TEST_F(UiButton, ATapPressesWhenItGoesDownAndComesUpOnTheSameButton) {
    GameObject* c = canvas("Canvas");
    Button* b = button(c, "Play", {640, 360}, {200, 100});
    Button* other = button(c, "Other", {200, 360}, {100, 100});
    int presses = 0, otherPresses = 0;
    b->addListener([&] { ++presses; });
    other->addListener([&] { ++otherPresses; });

    tap(640, 360);
    EXPECT_EQ(presses, 1);

    // Down on the button, dragged off and released elsewhere: no press; it showed pressed meanwhile.
    ui->pointerDown(640, 360);
    // The frame runs while the pointer is still held, so the pressed state and its tint are read
    // before the release ends them.
    frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(b->currentTint(), b->pressedColor);
    ui->pointerMove(1000, 100);
    ui->pointerUp(1000, 100);
    frames(1);
    EXPECT_FALSE(b->isPressed());
    // Down on one button and up on another presses neither.
    ui->pointerDown(640, 360);
    // No move is sent before this release, so the position of the release itself has to rule the
    // press out.
    ui->pointerUp(200, 360);
    frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(otherPresses, 0);

    // Not interactable: the tap is taken by the UI but presses nothing.
    b->interactable = false;
    EXPECT_TRUE(ui->pointerDown(640, 360));
    ui->pointerUp(640, 360);
    frames(1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(b->currentTint(), b->disabledColor);
}

TEST_F(UiButton, ListenersFireOncePerPressUntilRemovedAndDieWithTheirComponent) {
    GameObject* c = canvas("Canvas");
    Button* b = button(c, "Play", {640, 360}, {200, 100});
    GameObject* ownerObject = engine->createObject("Owner");
    auto* owner = ownerObject->addComponent<UiProbe>();
    int plain = 0, bound = 0, removed = 0;
    b->addListener([&] { ++plain; });
    b->addListener([&] { ++bound; }, owner);
    // The returned id is the handle for removal: the first removal with it succeeds, the second
    // finds nothing and returns false.
    const int id = b->addListener([&] { ++removed; });
    EXPECT_TRUE(b->removeListener(id));
    EXPECT_FALSE(b->removeListener(id));

    tap(640, 360);
    tap(640, 360);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(removed, 0);

    engine->destroy(owner);
    frames(1);
    tap(640, 360);
    EXPECT_EQ(plain, 3);
    EXPECT_EQ(bound, 2) << "the listener went with its component";
    // Three listeners were added; one was removed by id and one went with its owner, which leaves
    // the plain one.
    EXPECT_EQ(b->onClick.listenerCount(), 1);

    // A listener that removes every listener while the press runs: the others of this press are skipped.
    b->addListener([&] { b->removeAllListeners(); });
    // Added after the clearing listener, so it is still waiting when the list is emptied. The
    // plain listener comes earlier and still runs, taking its count from 3 to 4; the next tap
    // finds no listeners and leaves it there.
    b->addListener([&] { ++removed; });
    tap(640, 360);
    EXPECT_EQ(plain, 4);
    EXPECT_EQ(removed, 0);
    tap(640, 360);
    EXPECT_EQ(plain, 4);
}

TEST_F(UiButton, SceneBoundCallsRunTheNamedOperationsWithTheirArguments) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "ui_button_calls.json";
    std::ofstream(path) << R"({
      "name": "Calls",
      "objects": [
        {"name": "Manager", "components": [{"type": "UiProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Play", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "sprite": "Rounded", "color": "#FFB020"},
            {"type": "Button", "onClick": [
              {"target": "Manager", "component": "UiProbe", "operation": "Bump", "argument": 3},
              {"target": "Manager", "operation": "Ping"},
              {"target": "Manager", "component": "UiProbe", "operation": "NoSuchThing"}
            ]}
          ]},
          {"name": "Volume", "components": [
            {"type": "Slider", "value": 0.25, "onValueChanged": [{"target": "Manager", "operation": "Volume"}]}
          ]}
        ]}
      ]
    })";
    ASSERT_TRUE(engine->loadSceneFileNow(path.string()));
    auto* probe = engine->find("Manager")->getComponent<UiProbe>();
    // Drops whatever loading the scene logged, so the count below covers the presses alone.
    Log::clearEntries();

    std::string why;
    ASSERT_TRUE(ui->pressButton("Canvas/Play", &why)) << why;
    ASSERT_TRUE(ui->pressButton("Canvas/Play", &why)) << why;
    // Two presses with argument 3 give 3 + 3 = 6. The Ping entry names no component and still
    // reaches the probe through its target.
    EXPECT_EQ(probe->bumped, 6);
    EXPECT_EQ(probe->pings, 2);
    // The broken call is reported once, and does not stop the others.
    int reports = 0;
    for (const auto& e : Log::entries()) reports += e.text.find("NoSuchThing") != std::string::npos;
    EXPECT_EQ(reports, 1);

    // A slider call without an argument of its own gets the new value.
    ASSERT_TRUE(ui->setSlider("Canvas/Volume", 0.75f, &why)) << why;
    // Exactly one entry means that the starting value of 0.25 caused no call.
    EXPECT_EQ(probe->volumes, std::vector<float>{0.75f});
    std::filesystem::remove(path);
}

TEST_F(UiButton, ScriptedPressesByPathSayWhyTheyCannotPress) {
    GameObject* c = canvas("Canvas");
    GameObject* panel = rect(c, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Button* b = button(panel, "Retry", {640, 360}, {200, 100});
    engine->createObject("Loose");
    int presses = 0;
    b->addListener([&] { ++presses; });
    // Found by type including inactive ones.
    panel->setActive(false);
    EXPECT_EQ(engine->findObjectsOfType<Button>(true).size(), 1u);
    EXPECT_EQ(engine->findObjectsOfType<Button>(false).size(), 0u);

    struct Case {
        std::function<void()> setUp;
        const char* path;
        const char* reason;
    };
    // The rows share one scene and must stay in this order: each set-up undoes the previous
    // obstacle before adding its own. The last row turns the canvas back on first, because its
    // expected "disabled" would also match the text about a disabled canvas.
    const Case cases[] = {
        {[] {}, "Canvas/Nothing", "no object"},
        {[] {}, "Loose", "has no Button"},
        {[] {}, "Canvas/Panel/Retry", "inactive"},
        {[&] { panel->setActive(true), b->interactable = false; }, "Canvas/Panel/Retry", "not interactable"},
        {[&] { b->interactable = true, c->getComponent<Canvas>()->setEnabled(false); }, "Canvas/Panel/Retry", "canvas is disabled"},
        {[&] { c->getComponent<Canvas>()->setEnabled(true), b->setEnabled(false); }, "Canvas/Panel/Retry", "disabled"},
    };
    for (const auto& k : cases) {
        k.setUp();
        std::string why;
        EXPECT_FALSE(ui->pressButton(k.path, &why)) << k.path;
        EXPECT_NE(why.find(k.reason), std::string::npos) << k.path << ": " << why;
    }
    EXPECT_EQ(presses, 0);
    b->setEnabled(true);
    // Turning the button on removed the last obstacle, so the path refused above now presses,
    // bringing the count from 0 to 1.
    EXPECT_TRUE(ui->pressButton("Canvas/Panel/Retry"));
    EXPECT_EQ(presses, 1);
}

}  // namespace bf::test
