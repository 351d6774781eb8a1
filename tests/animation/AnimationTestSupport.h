#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/engine/Engine.h"

namespace bf::test {

/// A fresh engine with the animation service, assets from tests/animation/assets.
class AnimationFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n frames of dt seconds.
    void frames(int n, float dt = 1.0f / 60.0f);
    /// How many logged messages contain the text.
    static int logged(const std::string& text);

    std::unique_ptr<Engine> engine;
    AnimationSystem* animation = nullptr;
};

}  // namespace bf::test
