#pragma once
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflect.h"

namespace bf {

class GameManagerGlassBridge;

/// One glass tile of the bridge: tells the round manager about every contact that begins on it
/// (the manager breaks it when it is the breaking tile of its row).
class GlassTile : public Behaviour {
    BF_COMPONENT(GlassTile)
public:
    /// The round manager (taken before the first frame).
    Handle<GameManagerGlassBridge> gameManager;

    /// Lists the settings (none).
    static void reflect(TypeBuilder<GlassTile>& t);
    /// Takes the manager's instance.
    void start() override;
    /// Hands the touching object and this tile to the manager.
    void onCollisionEnter(const Collision& c) override;
};

}  // namespace bf
