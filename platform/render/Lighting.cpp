/*
 * Looks the settings up afresh on each call, giving nullptr when no engine is current.
 */
#include "platform/render/Lighting.h"

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"

namespace bf {

RenderSettings* Lighting::Settings() {
    Engine* e = Engine::current();
    return e ? e->findObjectOfType<RenderSettings>(true) : nullptr;
}

}  // namespace bf
