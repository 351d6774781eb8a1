/*
 * Gives each test its own engine with the animation system added before the empty scene loads, and
 * empties the log so logged() counts only that test's messages.
 */
#include "tests/animation/AnimationTestSupport.h"

#include "platform/engine/Log.h"

namespace bf::test {

void AnimationFixture::SetUp() {
    Log::setEcho(false);
    Log::clearEntries();
    EngineConfig cfg;
    cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/tests/animation/assets";
    engine = std::make_unique<Engine>(cfg);
    animation = engine->addSystem(std::make_unique<AnimationSystem>());
    engine->loadEmptyScene();
}

void AnimationFixture::TearDown() {
    // The engine goes first, so messages from its shutdown are not echoed either.
    engine.reset();
    Log::setEcho(true);
}

void AnimationFixture::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->runFrame(dt);
}

int AnimationFixture::logged(const std::string& text) {
    int n = 0;
    for (const auto& e : Log::entries())
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace bf::test
