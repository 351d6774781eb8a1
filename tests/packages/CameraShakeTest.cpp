// The camera shake: a jolt that dies away when the camera comes on, on top of a following camera
// that goes on following as if nothing shook.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/packages/CameraShake.h"
#include "platform/packages/FollowCamera.h"

namespace bf {

TEST(CameraShake, ShakesWhenSwitchedOnDiesAwayAndLeavesTheFollowingCameraWhereItWouldBe) {
    Log::setEcho(false);
    auto engine = std::make_unique<Engine>();
    engine->loadEmptyScene();
    GameObject* target = engine->createObject("Player");
    // Two cameras following the same target, one of them shaking, both off at first.
    auto camera = [&](const std::string& name, bool shake) {
        GameObject* cam = engine->createObject(name);
        cam->setActive(false);
        auto* f = cam->addComponent<FollowCamera>();
        f->target = Handle<Transform>(target->transform());
        f->offset = {0, 5, -6};
        f->smoothTime = 0.2f;
        if (shake) {
            auto* s = cam->addComponent<CameraShake>();
            s->amplitude = 0.5f;
            s->duration = 0.5f;
        }
        return cam;
    };
    GameObject* plain = camera("Plain", false);
    GameObject* shaky = camera("Shaky", true);
    auto frame = [&] { engine->runFrame(1.0f / 60.0f); };
    frame();
    plain->setActive(true);
    shaky->setActive(true);
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // The target walks away meanwhile: both cameras follow it.
        target->transform()->setPosition({0, 0, 0.05f * static_cast<float>(i)});
        frame();
        const float off = Vector3::distance(plain->transform()->position(), shaky->transform()->position());
        if (i < 6) largest = std::max(largest, off);
        EXPECT_LE(off, 0.5f * 1.8f + 1e-4f) << "frame " << i << ": within the amplitude on every axis";
        if (i >= 31) {
            EXPECT_LT(off, 1e-4f) << "frame " << i << ": died away after half a second";
        }
    }
    EXPECT_GT(largest, 0.1f) << "a clear jolt at the start";
    EXPECT_FALSE(shaky->getComponent<CameraShake>()->shaking());
    // Switched on again, it shakes again.
    shaky->setActive(false);
    shaky->setActive(true);
    EXPECT_TRUE(shaky->getComponent<CameraShake>()->shaking());
}

}  // namespace bf
