#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Reflect.h"

namespace bf::test {

/// Every moment a Recorder saw, as "name:moment".
std::vector<std::string>& journal();

/// A behaviour that writes each of its moments to the journal.
class Recorder : public Behaviour {
    BF_COMPONENT(Recorder)
public:
    std::string label = "r";
    int number = 0;
    float speed = 1.5f;
    bool flag = false;
    std::vector<int> list;
    Vector3 offset;
    Handle<GameObject> target;
    Handle<Recorder> peer;
    /// Deactivates its own object from inside its enabled moment.
    bool deactivateSelfOnEnable = false;
    /// Creates a copy of this object in its first frame moment.
    bool spawnCopyOnStart = false;
    /// Schedules Ping and destroys its own object at creation.
    bool destroySelfOnAwake = false;

    static void reflect(TypeBuilder<Recorder>& t);
    void Ping();
    void awake() override;
    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationQuit() override;
    int pings = 0;

private:
    void note(const std::string& moment);
};

/// A fresh engine per test, with assets from the tests' data folder.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void frames(int n, float dt = 1.0f / 60.0f);
    std::unique_ptr<Engine> engine;
};

}  // namespace bf::test
