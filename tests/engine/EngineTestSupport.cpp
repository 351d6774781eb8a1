/*
 * Supplies the engine tests with a component that writes "label:moment" to one shared journal from
 * its callbacks, and with a fixture that builds a fresh engine for each test. Tests set a
 * Recorder's fields, run frames and read the journal to see which callbacks ran and in what order.
 */
#include <gtest/gtest.h>

#include "tests/engine/EngineTestSupport.h"

namespace bf::test {

// Created on first use and handed out by reference, so it outlives each engine; SetUp empties it
// between tests.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void Recorder::reflect(TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label)
        .field("number", &Recorder::number)
        .field("speed", &Recorder::speed)
        .field("flag", &Recorder::flag)
        .field("list", &Recorder::list)
        .field("offset", &Recorder::offset)
        .field("target", &Recorder::target)
        .field("peer", &Recorder::peer)
        .field("deactivateSelfOnEnable", &Recorder::deactivateSelfOnEnable)
        .field("spawnCopyOnStart", &Recorder::spawnCopyOnStart)
        .field("destroySelfOnAwake", &Recorder::destroySelfOnAwake)
        .op<&Recorder::Ping>("Ping");
}
BF_REGISTER_COMPONENT(Recorder)

void Recorder::note(const std::string& moment) { journal().push_back(label + ":" + moment); }
void Recorder::Ping() {
    ++pings;
    note("Ping");
}
void Recorder::awake() {
    note("awake");
    if (destroySelfOnAwake) {
        // Queued before the destroy, so the journal shows whether a pending call still reaches a
        // destroyed object.
        invoke("Ping", 0.0f);
        Engine::get().destroy(gameObject());
    }
}
void Recorder::onEnable() {
    note("onEnable");
    if (deactivateSelfOnEnable) gameObject()->setActive(false);
}
void Recorder::start() {
    note("start");
    if (spawnCopyOnStart) {
        // Cleared before copying, because the copy takes over the flag and would otherwise spawn
        // another copy from its own start, without end.
        spawnCopyOnStart = false;
        GameObject* copy = Engine::get().instantiate(gameObject());
        copy->getComponent<Recorder>()->label = label + "copy";
    }
}
void Recorder::fixedUpdate() { note("fixedUpdate"); }
void Recorder::update() { note("update"); }
void Recorder::lateUpdate() { note("lateUpdate"); }
void Recorder::onDisable() { note("onDisable"); }
void Recorder::onDestroy() { note("onDestroy"); }
void Recorder::onApplicationQuit() { note("quit"); }

void EngineFixture::SetUp() {
    journal().clear();
    Recorder::staticType();  // the test scenes and templates name it
    EngineConfig cfg;
    cfg.assetsDir = std::string(BF_SOURCE_DIR) + "/tests/data/assets";
    engine = std::make_unique<Engine>(cfg);
}

void EngineFixture::TearDown() { engine.reset(); }

void EngineFixture::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) engine->runFrame(dt);
}

}  // namespace bf::test
