/*
 * Forwards contacts that begin on a tile to the round manager, which start() takes from the static
 * instance; without a live manager they are ignored.
 */
#include "minigames/glass_bridge/GlassTile.h"

#include "minigames/glass_bridge/GameManagerGlassBridge.h"
#include "platform/physics/Collision.h"

namespace bf {

void GlassTile::reflect(TypeBuilder<GlassTile>&) {}
BF_REGISTER_COMPONENT(GlassTile)

void GlassTile::start() { gameManager = GameManagerGlassBridge::instance; }

void GlassTile::onCollisionEnter(const Collision& c) {
    if (GameManagerGlassBridge* m = gameManager.get()) m->HandleTileCollision(c.gameObject.get(), gameObject());
}

}  // namespace bf
