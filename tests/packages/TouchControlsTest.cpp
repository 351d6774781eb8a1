// The on-screen joystick and jump button: the values they give, only while their objects are
// active, released when switched off; and presses on ordinary buttons never reaching the jump.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/packages/ThirdPersonController.h"
#include "platform/packages/ThirdPersonInput.h"
#include "platform/packages/TouchButton.h"
#include "platform/packages/TouchJoystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/core_movement/MovementWorld.h"

namespace bf::test {
namespace {

// The 1280 x 720 window shows the 1280 x 720 canvas one to one; canvas y runs up, window y down.
constexpr float kStickX = 200.0f, kStickY = 720.0f - 200.0f;

class TouchWorld : public MovementWorld {
protected:
    void SetUp() override {
        MovementWorld::SetUp();
        canvas = engine->createObject("Canvas");
        canvas->addComponent<Canvas>();
    }
    /// A UI object pinned at a canvas point (y up) with a size.
    GameObject* place(const std::string& name, Vector2 centre, Vector2 size) {
        GameObject* go = engine->createObject(name, canvas->transform());
        auto* rt = go->addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {0, 0});
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return go;
    }
    /// The joystick, 200 units across, centred at canvas (200, 200).
    TouchJoystick* stick() {
        GameObject* go = place("Joystick", {200, 200}, {200, 200});
        return go->addComponent<TouchJoystick>();
    }
    Vector2 axes() const { return {input->axisRaw("Horizontal"), input->axisRaw("Vertical")}; }
    Vector2 knobAt(TouchJoystick* j) const { return j->knob->getComponent<RectTransform>()->anchoredPosition; }

    GameObject* canvas = nullptr;
};

TEST_F(TouchWorld, TheJoystickGivesTheKnobOffsetWithADeadZoneClampedToTheUnitCircle) {
    TouchJoystick* j = stick();
    ASSERT_TRUE(j->base);
    ASSERT_TRUE(j->knob);
    EXPECT_EQ(j->base->transform()->parent(), j->transform());

    struct Case {
        Vector2 pointer;  // where the pointer is dragged, from the centre in window pixels (y down)
        Vector2 value;
    };
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}},                       // half way right
        {{0, -100}, {0, 1}},                        // the rim, up
        {{0, 300}, {0, -1}},                        // beyond the rim, down: clamped
        {{300, -300}, {0.70710677f, 0.70710677f}},  // beyond, up and right
        {{6, 6}, {0, 0}},                           // inside the dead zone
        {{-11, 0}, {-0.11f, 0}},                    // just outside it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer.toString());
        EXPECT_TRUE(ui->pointerDown(kStickX, kStickY));  // the UI takes it
        ui->pointerMove(kStickX + c.pointer.x, kStickY + c.pointer.y);
        frames(2);
        EXPECT_TRUE(j->held());
        EXPECT_NEAR(j->value().x, c.value.x, 1e-5f);
        EXPECT_NEAR(j->value().y, c.value.y, 1e-5f);
        EXPECT_NEAR(axes().x, c.value.x, 1e-5f);
        EXPECT_NEAR(axes().y, c.value.y, 1e-5f);
        ui->pointerUp(kStickX + c.pointer.x, kStickY + c.pointer.y);
        frames(2);
        EXPECT_EQ(j->value(), Vector2::zero());
        EXPECT_EQ(knobAt(j), Vector2::zero());
        EXPECT_EQ(axes(), Vector2::zero());
    }
    // A press beside it is not the joystick's.
    EXPECT_FALSE(ui->pointerDown(kStickX + 150, kStickY));
    frames(2);
    EXPECT_FALSE(j->held());
    ui->pointerUp(kStickX + 150, kStickY);

    // Dragging moves the knob with the pointer, within its travel.
    ui->pointerDown(kStickX, kStickY);
    ui->pointerMove(kStickX + 40, kStickY + 30);
    frames(2);
    EXPECT_NEAR(knobAt(j).x, 40.0f, 1e-4f);
    EXPECT_NEAR(knobAt(j).y, -30.0f, 1e-4f);
    EXPECT_NEAR(axes().y, -0.3f, 1e-5f);
    ui->pointerMove(kStickX + 400, kStickY);
    frames(1);
    EXPECT_NEAR(knobAt(j).x, 100.0f, 1e-4f);
    ui->pointerUp(kStickX + 400, kStickY);
    frames(1);
}

TEST_F(TouchWorld, TheJoystickGivesInputOnlyWhileItsObjectIsActive) {
    TouchJoystick* j = stick();
    ui->pointerDown(kStickX + 100, kStickY);
    frames(2);
    ASSERT_NEAR(axes().x, 1.0f, 1e-5f);

    // Hidden while held: the input stops at the next frame and the knob goes back.
    j->gameObject()->setActive(false);
    frames(1);
    EXPECT_EQ(axes(), Vector2::zero());
    EXPECT_FALSE(j->held());
    EXPECT_EQ(knobAt(j), Vector2::zero());
    // A pointer over where it was is not the UI's any more, and gives nothing.
    EXPECT_FALSE(ui->pointerDown(kStickX + 100, kStickY));
    frames(3);
    EXPECT_EQ(axes(), Vector2::zero());
    ui->pointerUp(kStickX + 100, kStickY);
    frames(1);

    // Shown again it needs a new press; the component switched off gives nothing either.
    j->gameObject()->setActive(true);
    frames(2);
    EXPECT_EQ(axes(), Vector2::zero());
    ui->pointerDown(kStickX - 100, kStickY);
    frames(2);
    EXPECT_NEAR(axes().x, -1.0f, 1e-5f);
    j->setEnabled(false);
    frames(1);
    EXPECT_EQ(axes(), Vector2::zero());
    ui->pointerUp(kStickX - 100, kStickY);
    frames(1);
}

class JumpPresses : public TouchWorld {
protected:
    void SetUp() override {
        TouchWorld::SetUp();
        floor();
        camera({0, 5, -10}, {20, 0, 0});
        player = character("Hero", {0, 0, 0});
        body = player->getComponent<Rigidbody>();
        controller = player->addComponent<ThirdPersonController>();
        player->addComponent<ThirdPersonInput>();
        GameObject* b = place("Pause", {640, 360}, {200, 100});
        b->addComponent<Image>();
        pause = b->addComponent<Button>();
        pause->addListener([this] { ++pausePresses; });
        GameObject* t = place("JumpButton", {1100, 150}, {120, 120});
        t->addComponent<Image>();
        jumpButton = t->addComponent<TouchButton>();
        frames(5);
    }
    /// Frames until the character has clearly left the ground, up to n; whether it did.
    bool jumpsWithin(int n) {
        for (int i = 0; i < n; ++i) {
            frames(1);
            if (body->velocity().y > 4.0f) {
                frames(60);  // land again
                return true;
            }
        }
        return false;
    }

    GameObject* player = nullptr;
    Rigidbody* body = nullptr;
    ThirdPersonController* controller = nullptr;
    Button* pause = nullptr;
    TouchButton* jumpButton = nullptr;
    int pausePresses = 0;
};

TEST_F(JumpPresses, APressOnAnOrdinaryButtonDoesNotJumpWhileTheJumpButtonAndSpaceDo) {
    // A tap on the pause button: the UI takes it and presses the button; no jump.
    EXPECT_TRUE(ui->pointerDown(640, 360));
    ui->pointerUp(640, 360);
    EXPECT_FALSE(jumpsWithin(10));
    EXPECT_EQ(pausePresses, 1);
    // A held press on it neither.
    ui->pointerDown(640, 360);
    EXPECT_FALSE(jumpsWithin(10));
    ui->pointerUp(640, 360);
    EXPECT_FALSE(jumpsWithin(5));
    EXPECT_EQ(pausePresses, 2);
    EXPECT_FALSE(input->button("Jump"));

    // A tap on the on-screen jump button, down and up within one frame, jumps once.
    EXPECT_TRUE(ui->pointerDown(1100, 720 - 150));
    ui->pointerUp(1100, 720 - 150);
    EXPECT_TRUE(jumpsWithin(10));
    // A held press jumps once and holds the virtual button.
    ui->pointerDown(1100, 720 - 150);
    frames(2);
    EXPECT_TRUE(jumpButton->held());
    EXPECT_TRUE(input->button("Jump"));
    EXPECT_TRUE(jumpsWithin(10));
    EXPECT_FALSE(jumpsWithin(30));
    // The release reaches the input service with the next frame's input.
    ui->pointerUp(1100, 720 - 150);
    frames(2);
    EXPECT_FALSE(input->button("Jump"));

    // The space bar still jumps.
    input->setKey("Space", true);
    EXPECT_TRUE(jumpsWithin(10));
    input->setKey("Space", false);
    EXPECT_EQ(pausePresses, 2);
}

TEST_F(JumpPresses, TheJumpButtonLetsGoWhenHiddenOrSwitchedOffWhileHeld) {
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "switched off");
        ui->pointerDown(1100, 720 - 150);
        frames(2);
        ASSERT_TRUE(input->button("Jump"));
        if (hide) jumpButton->gameObject()->setActive(false);
        else jumpButton->setEnabled(false);
        frames(1);
        EXPECT_FALSE(input->button("Jump"));
        EXPECT_FALSE(jumpButton->held());
        ui->pointerUp(1100, 720 - 150);
        frames(60);
        EXPECT_FALSE(input->button("Jump"));
        jumpButton->gameObject()->setActive(true);
        jumpButton->setEnabled(true);
        frames(1);
    }
}

}  // namespace
}  // namespace bf::test
