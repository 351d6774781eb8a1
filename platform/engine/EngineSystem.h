#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>

namespace bf {

/// A platform service that takes part in the frame (physics, navigation, input, drawing...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Lower runs first within each hook.
    virtual int order() const { return 0; }
    /// Frame step 1: input, UI presses, SDK results.
    virtual void frameStart() {}
    /// Frame step 3, once per fixed step, after the physics-step moments.
    virtual void physicsStep(float /*dt*/) {}
    /// After the every-frame moments (agents, animation).
    virtual void afterUpdate(float /*dt*/) {}
    /// After the after-every-frame moments, before drawing (layout).
    virtual void beforeDraw() {}
    /// Frame step 8.
    virtual void draw() {}
    /// After a scene's objects have come to life, before its first frame.
    virtual void sceneLoaded() {}
    /// Before a scene's objects are destroyed by a load.
    virtual void sceneUnloading() {}
    /// The application was paused (true) or resumed (false).
    virtual void applicationPause(bool /*paused*/) {}
    /// Adds this service's part of the state dump.
    virtual void dumpState(nlohmann::json& /*out*/) {}

private:
    friend class Engine;
    // Where the engine lists it as a service, and as what (its own class's pointer).
    size_t serviceSlot_ = static_cast<size_t>(-1);
    void* serviceEntry_ = nullptr;
};

}  // namespace bf
